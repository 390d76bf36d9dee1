// The one text output channel: console, debugger output, or log file and console.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/os.h"

enum LogMode : uint32_t {
    LOG_CONSOLE = 0,
    LOG_DEBUGGER = 1,
    LOG_FILE_AND_CONSOLE = 2,
};

class LogStream {
public:
    // Every field starts zero with no start-up code: the object is constinit.
    uint32_t bytesWritten = 0;
    os::Handle consoleOutput = nullptr;
    os::Handle logFile = nullptr;
    uint32_t savedMode = 0;
    os::Handle consoleInput = nullptr;
    std::atomic<uint32_t> mode{LOG_CONSOLE};

    void open();
    void write(const char* text);
    // printf-style convenience: formats into a 4096-byte buffer, then write().
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void openLogFile(const char* argument);
    void closeLogFile();
};

extern constinit LogStream logStream;
