// Records every single write that reaches the console output, one entry per
// write call: the console handle is pointed at a datagram socket, so the
// pieces of a multi-part text stay apart. POSIX only.
#pragma once

#ifndef _WIN32

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/log_stream.h"

class WriteRecorder {
public:
    WriteRecorder() : savedOutput(logStream.consoleOutput), savedMode(logStream.mode.load()) {
        if (socketpair(AF_UNIX, SOCK_DGRAM, 0, fds) != 0) fds[0] = fds[1] = -1;
        logStream.consoleOutput = reinterpret_cast<os::Handle>(static_cast<intptr_t>(fds[0]));
        logStream.mode.store(LOG_CONSOLE);
    }
    ~WriteRecorder() {
        logStream.consoleOutput = savedOutput;
        logStream.mode.store(savedMode);
        close(fds[0]);
        close(fds[1]);
    }
    WriteRecorder(const WriteRecorder&) = delete;
    WriteRecorder& operator=(const WriteRecorder&) = delete;

    bool ready() const { return fds[0] >= 0; }

    // The writes received so far, in order.
    std::vector<std::string> take() {
        std::vector<std::string> writes;
        char buffer[65536];
        for (;;) {
            ssize_t n = recv(fds[1], buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            writes.emplace_back(buffer, static_cast<size_t>(n));
        }
        return writes;
    }

private:
    int fds[2];
    os::Handle savedOutput;
    uint32_t savedMode;
};

#endif
