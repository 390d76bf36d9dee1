// The two maps between an item of a priority radio group and a thread priority.
#pragma once

#include <cstdint>

// Menu index 0-6 ("Time Critical" ... "Idle") to the thread priority; any other index gives 0.
int menuIndexToPriority(uint32_t index);
// Thread priority to its menu index; a priority that is none of the seven levels gives 3 ("Normal").
int priorityToMenuIndex(int priority);

constexpr uint32_t PRIORITY_TEXT_SIZE = 256;
// The settings text of a priority: "%2d", so " 0" and "-2".
void formatPriority(int priority, char (&text)[PRIORITY_TEXT_SIZE]);
