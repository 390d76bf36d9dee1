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
    uint32_t bytesWritten;
    os::Handle consoleOutput;
    os::Handle logFile;
    uint32_t savedMode;
    os::Handle consoleInput;
    std::atomic<uint32_t> mode;

    void open();
    void write(const char* text);
    // printf-style convenience: formats into a 4096-byte buffer, then write().
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void openLogFile(const char* argument);
    void closeLogFile();
};

extern LogStream logStream;
