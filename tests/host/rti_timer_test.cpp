// The timing object's clock rates as it derives them from the settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/rti_timer.h"

namespace {

// The expected values are written out as numbers instead of being recomputed, so a changed formula
// cannot agree with itself.
struct RateCase {
    const char* name;
    uint32_t rateOfTime;
    uint64_t clockRate;
    uint64_t clockPerMs;
};

class RtiRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RtiRateTest, DerivesClockRateAndPerMillisecondValue) {
    const RateCase& c = GetParam();
    RtiTimer timer;
    // The two sync rates are the same in each case, because the expected values depend on
    // rateOfTime alone.
    timer.setRates(c.rateOfTime, 16, 150);
    EXPECT_EQ(timer.rateOfTime, c.rateOfTime);
    EXPECT_EQ(timer.clockRate, c.clockRate);
    EXPECT_EQ(timer.clockPerMs, c.clockPerMs);
}

// A rate r gives r * 29360128 / 100, and that over 1000 per millisecond, both truncated: rate 1
// gives 293601.28, so 293601 and then 293. Dividing before multiplying would turn the default into
// 29360100.
INSTANTIATE_TEST_SUITE_P(
    Rates, RtiRateTest,
    ::testing::Values(RateCase{"Default", 100, 29360128, 29360},
                      RateCase{"Half", 50, 14680064, 14680},
                      RateCase{"Double", 200, 58720256, 58720},
                      RateCase{"Zero", 0, 0, 0},
                      RateCase{"One", 1, 293601, 293},
                      // -1 in the file is taken as 4,294,967,295: the product needs all 64 bits' room.
                      RateCase{"MinusOne", 0xFFFFFFFFu, 1261007895370137ull, 1261007895370ull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtiTimerTest, StoresTheSyncRatesUnchanged) {
    RtiTimer timer;
    timer.setRates(100, 0xFFFFFFF0u, 7);
    EXPECT_EQ(timer.rateOfVsync, 0xFFFFFFF0u);
    EXPECT_EQ(timer.rateOfHsync, 7u);
}

}  // namespace
