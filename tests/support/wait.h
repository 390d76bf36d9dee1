// Waiting on another thread by polling.
#pragma once

#include <functional>

// Polls every millisecond until the condition holds; false after a generous
// deadline.
bool waitUntil(const std::function<bool()>& condition);
