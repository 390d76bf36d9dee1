// The worker threads' start routine and the releases at process exit.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "core/processor.h"
#include "host/display.h"
#include "host/keyboard.h"
#include "host/rti_timer.h"
#include "host/shell.h"
#include "monitor/monitor.h"

DWORD WINAPI threadStart(LPVOID parameter) {
    switch (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parameter))) {
    case THREAD_CPU:
        processorCore.cpuThreadMain();
    case THREAD_RTI:
        rtiTimer.run();
    case THREAD_MONITOR:
        monitor.run();
    default:
        showMessageBox(nullptr, "invalid thread No.", "ERROR", MB_OK);
        exit(-1);
    }
}

namespace {

// Stops the processor, then suspends every worker thread but the calling
// one and waits until each suspension has taken hold. The threads never
// resume: they end with the process.
void stopWorkerThreads() {
    processorCore.clearFlags(PROCESSOR_ACTIVE | SINGLE_STEP);
    // As the Stop command does: the instruction under way finishes and the
    // processor thread goes back to its idle poll.
    Sleep(10);
    const DWORD self = GetCurrentThreadId();
    bool suspended[THREAD_COUNT] = {};
    for (uint32_t i = 0; i < THREAD_COUNT; ++i) {
        HANDLE thread = threadHandles[i];
        if (thread != nullptr && GetThreadId(thread) != self)
            suspended[i] = SuspendThread(thread) != static_cast<DWORD>(-1);
    }
    // SuspendThread only asks; reading the context returns once the thread
    // has really stopped.
    for (uint32_t i = 0; i < THREAD_COUNT; ++i) {
        if (!suspended[i]) continue;
        alignas(16) CONTEXT context{};
        context.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(threadHandles[i], &context);
    }
}

void releaseDisplay() { display.release(); }

void releaseKeyboard() {
    stopWorkerThreads();
    keyboard.release();
}

}  // namespace

void registerExitReleases() {
    atexit(releaseDisplay);
    atexit(releaseKeyboard);
}
