/*
 * Implements the services on file descriptors, each carried inside the pointer-sized handle as an
 * integer. Calls that a signal interrupts are resumed, so callers do not see EINTR from reads,
 * writes or sleeps.
 */
#include "core/os.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace os {
namespace {

int fdOf(Handle handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }
// Descriptor 0 becomes a null handle, so null means standard input here and failure is -1.
Handle handleOf(int fd) { return reinterpret_cast<Handle>(static_cast<intptr_t>(fd)); }

}  // namespace

Handle invalidHandle() { return handleOf(-1); }

void allocConsole() {}
Handle standardInput() { return handleOf(STDIN_FILENO); }
Handle standardOutput() { return handleOf(STDOUT_FILENO); }

bool writeFile(Handle handle, const void* data, uint32_t length, uint32_t* written) {
    const char* p = static_cast<const char*>(data);
    uint32_t done = 0;
    while (done < length) {
        // A short write continues from where it stopped: if 4 of 10 bytes went out, the next call
        // offers the other 6. Other errors end the loop with the partial count.
        ssize_t n = ::write(fdOf(handle), p + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    *written = done;
    return done == length;
}

void writeDebugger(const char* text) {
    // No debugger channel natively: stderr stands in for it.
    std::fputs(text, stderr);
}

Handle createFile(const char* name) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? invalidHandle() : handleOf(fd);
}

void closeHandle(Handle handle) { ::close(fdOf(handle)); }

uint32_t readConsole(Handle handle, char* buffer, uint32_t size) {
    for (;;) {
        ssize_t n = ::read(fdOf(handle), buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }
}

void sleepMs(uint32_t milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep puts the unslept time back into ts, so a retry sleeps only the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace os
