/*
 * Converts between menu indexes and thread priorities through one table, so both directions agree:
 * index 4 gives -1 and -1 gives 4.
 */
#include "host/priority.h"

#include <cstdio>

namespace {

// "Time Critical", "Highest", "High", "Normal", "Low", "Lowest", "Idle".
constexpr int PRIORITY_LEVELS[7] = {15, 2, 1, 0, -1, -2, -15};
constexpr int NORMAL_INDEX = 3;

}  // namespace

int menuIndexToPriority(uint32_t index) {
    if (index >= 7) return 0;
    return PRIORITY_LEVELS[index];
}

int priorityToMenuIndex(int priority) {
    for (int i = 0; i < 7; i++)
        if (PRIORITY_LEVELS[i] == priority) return i;
    // A priority between the levels, such as 5, lands here.
    return NORMAL_INDEX;
}

void formatPriority(int priority, char (&text)[PRIORITY_TEXT_SIZE]) {
    std::snprintf(text, sizeof text, "%2d", priority);
}
