/*
 * Checks the condition on the calling thread, at least once, and gives up if it still fails after
 * 30 seconds.
 */
#include "support/wait.h"

#include <chrono>
#include <thread>

bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
