// A child program for the exit and thread-start tests: each scenario sets up
// the shell's globals, then leaves the process in the way the program does
// and writes what it saw to stdout. exit_order_win32_test.cpp runs it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/devices.h"
#include "core/log_stream.h"
#include "core/processor.h"
#include "host/display.h"
#include "host/keyboard.h"
#include "host/rti_timer.h"
#include "host/shell.h"

namespace {

// ---- fake COM objects: every method records the object it was called on ----

enum class Owner { keyboard, display };

struct FakeObject {
    void** vtable;
    Owner owner;
};

constexpr int MAX_EVENTS = 64;
constexpr int WORKER_COUNT = 3;

std::string events;  // 'K' for a call on a keyboard object, 'D' for a display object
bool blocksIntactAtEveryCall = true;
bool processorStoppedAtFirstCall = false;
uint64_t countersAtFirstCall[WORKER_COUNT];

std::atomic<uint64_t> workerCounters[WORKER_COUNT];
HANDLE monitorPipeWrite;

struct Marker {
    MemoryBlock* block;
    uint8_t first;
    uint8_t last;
};
Marker markers[] = {
    {&mainRam, 0x11, 0x12}, {&memoryC00000, 0x21, 0x22}, {&memoryED0000, 0x31, 0x32},
    {&cgRom, 0x41, 0x42},   {&bootRom, 0x51, 0x52},
};

void writeMarkers() {
    for (Marker& m : markers) {
        m.block->data[0] = m.first;
        m.block->data[m.block->size - 1] = m.last;
    }
}

bool markersIntact() {
    for (const Marker& m : markers)
        if (m.block->data == nullptr || m.block->data[0] != m.first || m.block->data[m.block->size - 1] != m.last)
            return false;
    return true;
}

uint64_t counter(int i) { return workerCounters[i].load(std::memory_order_relaxed); }

// Any method: on x64 the caller cleans up, so one body serves every signature.
HRESULT STDMETHODCALLTYPE fakeMethod(FakeObject* self) {
    if (events.empty()) {
        processorStoppedAtFirstCall = (processorCore.flags() & (PROCESSOR_ACTIVE | SINGLE_STEP)) == 0;
        for (int i = 0; i < WORKER_COUNT; ++i) countersAtFirstCall[i] = counter(i);
    }
    if (events.size() < MAX_EVENTS) events += self->owner == Owner::keyboard ? 'K' : 'D';
    if (!markersIntact()) blocksIntactAtEveryCall = false;
    return 0;
}

void* fakeVtable[64];

FakeObject keyboardDevice{fakeVtable, Owner::keyboard};
FakeObject directInput{fakeVtable, Owner::keyboard};
FakeObject directDraw{fakeVtable, Owner::display};
FakeObject primarySurface{fakeVtable, Owner::display};
FakeObject frontSurface{fakeVtable, Owner::display};
FakeObject workSurface{fakeVtable, Owner::display};
FakeObject clipper{fakeVtable, Owner::display};

void installFakes() {
    for (void*& entry : fakeVtable) entry = reinterpret_cast<void*>(fakeMethod);
    keyboard.keyboardDevice = reinterpret_cast<IDirectInputDevice8A*>(&keyboardDevice);
    keyboard.directInput = reinterpret_cast<IDirectInput8A*>(&directInput);
    display.directDraw = reinterpret_cast<IDirectDraw7*>(&directDraw);
    display.primarySurface = reinterpret_cast<IDirectDrawSurface7*>(&primarySurface);
    display.frontSurface = reinterpret_cast<IDirectDrawSurface7*>(&frontSurface);
    display.workSurface = reinterpret_cast<IDirectDrawSurface7*>(&workSurface);
    display.clipper = reinterpret_cast<IDirectDrawClipper*>(&clipper);
}

bool keyboardThenDisplay() {
    size_t firstDisplay = events.find('D');
    return !events.empty() && events[0] == 'K' && firstDisplay != std::string::npos &&
           events.find('K', firstDisplay) == std::string::npos;
}

void fail(const char* what) {
    std::printf("%s (calls %s)\n", what, events.c_str());
    std::fflush(stdout);
    _exit(1);
}

// ---- worker threads standing in for the processor, timing and monitor threads ----

// Writes emulated memory for as long as it runs, as a running processor does.
DWORD WINAPI processorWorker(LPVOID) {
    for (uint64_t n = 0;; ++n) {
        mainRam.data[0x100 + (n & 0xFF)] = static_cast<uint8_t>(n);
        workerCounters[0].fetch_add(1, std::memory_order_relaxed);
    }
}

DWORD WINAPI timingWorker(LPVOID) {
    for (;;) {
        workerCounters[1].fetch_add(1, std::memory_order_relaxed);
        Sleep(0);
    }
}

// Blocked in ReadFile, as the monitor waits for a console line.
DWORD WINAPI monitorWorker(LPVOID parameter) {
    HANDLE input = static_cast<HANDLE>(parameter);
    for (;;) {
        char buffer[16];
        DWORD count = 0;
        if (!ReadFile(input, buffer, sizeof buffer, &count, nullptr)) Sleep(1);
        workerCounters[2].fetch_add(1, std::memory_order_relaxed);
    }
}

void startWorkers() {
    HANDLE pipeRead = nullptr;
    CreatePipe(&pipeRead, &monitorPipeWrite, nullptr, 0);
    LPTHREAD_START_ROUTINE bodies[WORKER_COUNT] = {processorWorker, timingWorker, monitorWorker};
    for (int i = 0; i < WORKER_COUNT; ++i)
        threadHandles[i] = CreateThread(nullptr, 0, bodies[i], pipeRead, 0, &threadIds[i]);
    // Every worker is under way before the process starts to exit.
    for (int i = 0; i < 2; ++i)
        while (counter(i) == 0) Sleep(1);
}

// Runs after both releases and before the memory blocks' destructors.
void checkReleases() {
    if (!keyboardThenDisplay()) fail("the keyboard was not released before the display");
    if (!processorStoppedAtFirstCall) fail("the processor was still active when the releases began");
    if (!blocksIntactAtEveryCall || !markersIntact()) fail("a memory block was not intact during the releases");
    // A worker that still ran would move its counter in this time; the monitor's
    // read is answered now and must not return to it.
    DWORD written = 0;
    WriteFile(monitorPipeWrite, "x\n", 2, &written, nullptr);
    Sleep(50);
    for (int i = 0; i < WORKER_COUNT; ++i)
        if (counter(i) != countersAtFirstCall[i]) fail("a worker thread ran after the releases began");
    std::printf("keyboard released, then display; worker threads stopped; memory blocks intact\n");
    std::fflush(stdout);
}

int releasesScenario() {
    writeMarkers();
    installFakes();
    startWorkers();
    processorCore.setFlags(PROCESSOR_ACTIVE | SINGLE_STEP);
    atexit(checkReleases);
    registerExitReleases();
    return 0;
}

// ---- a thread start with a role outside 0-2 ----

int WINAPI recordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::printf("message box: owner %s, caption \"%s\", text \"%s\", type %u\n", owner ? "a window" : "none",
                caption, text, type);
    return IDOK;
}

void checkExitReleasesRan() {
    std::printf(keyboardThenDisplay() ? "exit releases ran\n" : "exit releases did not run\n");
    std::fflush(stdout);
}

int fourthStartScenario() {
    showMessageBox = recordBox;
    installFakes();
    atexit(checkExitReleasesRan);
    registerExitReleases();
    HANDLE thread = CreateThread(nullptr, 0, threadStart, reinterpret_cast<LPVOID>(uintptr_t{THREAD_COUNT}), 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    std::printf("threadStart returned\n");
    return 0;
}

// ---- roles 0-2: each runs its own body ----

template <typename Condition>
bool waitFor(Condition condition) {
    for (int i = 0; i < 10000; ++i) {
        if (condition()) return true;
        Sleep(1);
    }
    return false;
}

void startRole(uint32_t role) {
    CreateThread(nullptr, 0, threadStart, reinterpret_cast<LPVOID>(uintptr_t{role}), 0, nullptr);
}

int processorRoleScenario() {
    buildMemoryMap();
    processorCore.controlFlags().store(0);
    startRole(THREAD_CPU);
    if (!waitFor([] { return processorCore.flags() == INITIAL_CONTROL_FLAGS; })) {
        std::printf("role 0 did not start the processor thread\n");
        return 1;
    }
    std::printf("role 0 runs the processor thread\n");
    return 0;
}

int timingRoleScenario() {
    // No settings file: the timing thread takes its defaults.
    std::snprintf(settingsPath, sizeof settingsPath, "%s", "quelm_no_such_settings_file.ini");
    startRole(THREAD_RTI);
    if (!waitFor([] { return std::atomic_ref<uint64_t>(rtiTimer.clockRate).load() == BASE_CLOCK_RATE; })) {
        std::printf("role 1 did not start the timing thread\n");
        return 1;
    }
    std::printf("role 1 runs the timing thread\n");
    return 0;
}

int monitorRoleScenario() {
    HANDLE outputRead = nullptr;
    HANDLE outputWrite = nullptr;
    HANDLE inputRead = nullptr;
    HANDLE inputWrite = nullptr;
    CreatePipe(&outputRead, &outputWrite, nullptr, 0);
    CreatePipe(&inputRead, &inputWrite, nullptr, 0);
    logStream.consoleOutput = outputWrite;
    logStream.consoleInput = inputRead;
    startRole(THREAD_MONITOR);
    // The monitor's first output is its prompt.
    char text[6] = {};
    DWORD count = 0;
    DWORD total = 0;
    while (total < 5 && ReadFile(outputRead, text + total, 5 - total, &count, nullptr)) total += count;
    if (std::strcmp(text, "M68K>") != 0) {
        std::printf("role 2 wrote \"%s\"\n", text);
        return 1;
    }
    std::printf("role 2 runs the monitor\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The parent compares the text byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string scenario = argc > 1 ? argv[1] : "";
    if (scenario == "releases") return releasesScenario();
    if (scenario == "fourth-start") return fourthStartScenario();
    if (scenario == "role0") return processorRoleScenario();
    if (scenario == "role1") return timingRoleScenario();
    if (scenario == "role2") return monitorRoleScenario();
    std::printf("unknown scenario \"%s\"\n", scenario.c_str());
    return 2;
}
