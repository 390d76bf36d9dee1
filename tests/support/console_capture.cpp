/*
 * Points the log stream's console handle at a temporary file, so tests can read back what was
 * logged, and restores the saved handle and mode on destruction.
 */
#include "support/console_capture.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <process.h>
#define QUELM_GETPID _getpid
#else
#include <unistd.h>
#define QUELM_GETPID getpid
#endif

std::string temporaryPath(const char* stem) {
    static std::atomic<int> counter{0};
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id separates test processes running at once, the counter calls within one:
    // quelm_console_4120_0, then quelm_console_4120_1.
    std::string name = std::string("quelm_") + stem + "_" + std::to_string(QUELM_GETPID()) + "_" +
                       std::to_string(counter.fetch_add(1));
    return (dir / name).string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The old handle and mode must be saved before start() overwrites the handle.
ConsoleCapture::ConsoleCapture()
    : path(temporaryPath("console")), savedOutput(logStream.consoleOutput), savedMode(logStream.mode.load()) {
    logStream.mode.store(LOG_CONSOLE);
    start();
}

ConsoleCapture::~ConsoleCapture() {
    os::closeHandle(logStream.consoleOutput);
    std::remove(path.c_str());
    logStream.consoleOutput = savedOutput;
    logStream.mode.store(savedMode);
}

void ConsoleCapture::start() { logStream.consoleOutput = os::createFile(path.c_str()); }

std::string ConsoleCapture::take() {
    os::closeHandle(logStream.consoleOutput);
    std::string text = readFile(path);
    // Reopens the same path; text already taken stays out of the next take() only if
    // os::createFile empties an existing file.
    start();
    return text;
}
