// What the thread tests of this program share: the one processor thread and
// polling waits on it.
#pragma once

#include <cstdint>
#include <string>

#include "support/wait.h"

// Starts the processor thread once (for the rest of the process) and returns
// the file its console writes to.
std::string sharedProcessorConsole();

// A register written by the processor thread, read from the test thread.
uint32_t reg(uint8_t index);
