// Captures everything written through the log stream while it lives.
#pragma once

#include <string>

#include "core/log_stream.h"

class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // The text written since the capture started or since the last take().
    std::string take();

private:
    void start();
    std::string path;
    os::Handle savedOutput;
    uint32_t savedMode;
};

// Reads a whole file; empty if it does not exist.
std::string readFile(const std::string& path);
// A file name unique to this process and call, in the temporary directory.
std::string temporaryPath(const char* stem);
