// Command ids of the main window's context menu.
#pragma once

#include <cstdint>

// Each priority group is a run of consecutive ids, first id plus menu index: 16 + 3 = 19 is Normal
// in the RTI group.
enum MenuCommand : uint32_t {
    IDM_EXIT = 0,
    IDM_VERSION = 1,
    IDM_ZLIB_LINK = 4,
    IDM_HARD_RESET = 5,
    IDM_SOFT_RESET = 6,
    IDM_RUN = 7,
    IDM_STOP = 8,
    IDM_PRIORITY_MC68K = 9,   // 9-15, one per priority item
    IDM_PRIORITY_RTI = 16,    // 16-22
    IDM_MAXIMIZE = 23,
    IDM_MINIMIZE = 24,
    IDM_GFX_SIZE = 25,
    IDM_WIN_SIZE = 26,
    IDM_FLIP_V = 27,
    IDM_FLIP_H = 28,
    IDM_ROTATE_000 = 29,
    IDM_ROTATE_090 = 30,
    IDM_ROTATE_180 = 31,
    IDM_ROTATE_270 = 32,
    IDM_VI_NULL = 33,
    IDM_VI_MEMV = 34,
    IDM_VI_TEST_COLOR = 35,
    IDM_VI_TEST_ALPHA = 36,
};

// A group's last id is its first plus 7 - 1: 15 and 22.
constexpr uint32_t PRIORITY_ITEM_COUNT = 7;
