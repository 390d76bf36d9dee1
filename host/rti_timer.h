// The timing thread: clock rates from the settings, then a copy of the
// processor's instruction count while it runs.
#pragma once

#include <atomic>
#include <cstdint>

constexpr uint64_t BASE_CLOCK_RATE = 0x1C00000;

class RtiTimer {
public:
    // Every field starts zero with no start-up code: the object is constinit.
    // The snapshot is written by the timing thread and may be looked at from another.
    std::atomic<uint64_t> instructionSnapshot{0};
    uint64_t clockRate = 0;
    uint64_t clockPerMs = 0;
    uint32_t rateOfTime = 0;
    uint32_t rateOfVsync = 0;
    uint32_t rateOfHsync = 0;

    [[noreturn]] void run();   // rti_timer_win32.cpp: reads the [rti] settings
    [[noreturn]] void loop();

    // Stores the three rates and derives clockRate and clockPerMs.
    void setRates(uint32_t time, uint32_t vsync, uint32_t hsync);
};

extern constinit RtiTimer rtiTimer;
