/*
 * Sends text to the console, the debugger, or a log file plus the console, as the current mode
 * selects. Formatted text is built in a local buffer and then takes the same path as plain text.
 * Opening a log file remembers the earlier mode, and closing it brings that mode back.
 */
#include "core/log_stream.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

constinit LogStream logStream;

void LogStream::open() {
    os::allocConsole();
    logFile = nullptr;
    consoleInput = os::standardInput();
    consoleOutput = os::standardOutput();
}

// Every thread writes through the stream: the byte count and the log file
// handle, which the monitor thread replaces, are accessed atomically.
void LogStream::write(const char* text) {
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    uint32_t written = 0;
    switch (mode.load(std::memory_order_relaxed)) {
    case LOG_CONSOLE:
        os::writeFile(consoleOutput, text, length, &written);
        break;
    case LOG_DEBUGGER:
        os::writeDebugger(text);
        // This path leaves bytesWritten as it was.
        return;
    default:
        os::writeFile(std::atomic_ref<os::Handle>(logFile).load(std::memory_order_relaxed), text, length, &written);
        // The second call overwrites written, so the stored count is the console's.
        os::writeFile(consoleOutput, text, length, &written);
        break;
    }
    std::atomic_ref<uint32_t>(bytesWritten).store(written, std::memory_order_relaxed);
}

void LogStream::print(const char* format, ...) {
    char buf[4096];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 4095 characters plus the terminator.
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    write(buf);
}

void LogStream::openLogFile(const char* argument) {
    if (mode.load(std::memory_order_relaxed) == LOG_FILE_AND_CONSOLE) return;
    savedMode = mode.load(std::memory_order_relaxed);

    char name[256] = {};
    // Reading stops at white space, so "run.log extra" opens run.log; a null or blank argument is
    // refused.
    if (argument == nullptr || std::sscanf(argument, "%255s", name) != 1) {
        write("may be invalid filename\n");
        return;
    }
    os::Handle file = os::createFile(name);
    std::atomic_ref<os::Handle>(logFile).store(file, std::memory_order_relaxed);
    if (file == os::invalidHandle()) {
        write("may be invalid filename\n");
        return;
    }
    // The mode changes only once the handle is known to be valid, so a failed open leaves output
    // where it was.
    mode.store(LOG_FILE_AND_CONSOLE, std::memory_order_relaxed);
}

void LogStream::closeLogFile() {
    if (mode.load(std::memory_order_relaxed) != LOG_FILE_AND_CONSOLE) return;
    os::closeHandle(std::atomic_ref<os::Handle>(logFile).load(std::memory_order_relaxed));
    mode.store(savedMode, std::memory_order_relaxed);
}
