#include "host/rti_timer.h"

#include "core/os.h"
#include "core/processor.h"

constinit RtiTimer rtiTimer;

void RtiTimer::setRates(uint32_t time, uint32_t vsync, uint32_t hsync) {
    rateOfTime = time;
    rateOfVsync = vsync;
    rateOfHsync = hsync;
    // The product of two 32-bit factors fits a signed 64-bit number; the
    // divisions are signed and truncate.
    const int64_t product = int64_t(BASE_CLOCK_RATE * uint64_t(rateOfTime));
    clockRate = uint64_t(product / 100);
    clockPerMs = uint64_t(int64_t(clockRate) / 1000);
}

void RtiTimer::loop() {
    for (;;) {
        if (processorCore.flagSet(PROCESSOR_ACTIVE)) {
            // One 64-bit load: the copy never mixes two counts.
            instructionSnapshot.store(processorCore.instructionCount.load(std::memory_order_relaxed),
                                      std::memory_order_relaxed);
            os::sleepMs(0);
        } else {
            os::sleepMs(100);
        }
    }
}
