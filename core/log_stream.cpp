#include "core/log_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

LogStream logStream;

void LogStream::open() {
    os::allocConsole();
    logFile = nullptr;
    consoleInput = os::standardInput();
    consoleOutput = os::standardOutput();
}

void LogStream::write(const char* text) {
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    switch (mode.load(std::memory_order_relaxed)) {
    case LOG_CONSOLE:
        os::writeFile(consoleOutput, text, length, &bytesWritten);
        break;
    case LOG_DEBUGGER:
        os::writeDebugger(text);
        break;
    default:
        os::writeFile(logFile, text, length, &bytesWritten);
        os::writeFile(consoleOutput, text, length, &bytesWritten);
        break;
    }
}

void LogStream::print(const char* format, ...) {
    char buf[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    write(buf);
}

void LogStream::openLogFile(const char* argument) {
    if (mode.load(std::memory_order_relaxed) == LOG_FILE_AND_CONSOLE) return;
    savedMode = mode.load(std::memory_order_relaxed);

    char name[256] = {};
    if (argument == nullptr || std::sscanf(argument, "%255s", name) != 1) {
        write("may be invalid filename\n");
        return;
    }
    logFile = os::createFile(name);
    if (logFile == os::invalidHandle()) {
        write("may be invalid filename\n");
        return;
    }
    mode.store(LOG_FILE_AND_CONSOLE, std::memory_order_relaxed);
}

void LogStream::closeLogFile() {
    if (mode.load(std::memory_order_relaxed) != LOG_FILE_AND_CONSOLE) return;
    os::closeHandle(logFile);
    mode.store(savedMode, std::memory_order_relaxed);
}
