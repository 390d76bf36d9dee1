// The timing thread for real: RtiTimer::run on a thread of its own for the
// rest of the process, reading a settings file of the test's, then copying
// the instruction count as the tests start and stop the processor through
// the control flags. Nothing else runs the processor here.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/os.h"
#include "core/processor.h"
#include "host/rti_timer.h"
#include "host/shell.h"
#include "support/console_capture.h"
#include "support/wait.h"

namespace {

uint64_t snapshot() { return rtiTimer.instructionSnapshot.load(std::memory_order_relaxed); }
void setCount(uint64_t count) { processorCore.instructionCount.store(count, std::memory_order_relaxed); }

// Long enough for several passes of the stopped loop, which sleeps 100 ms a pass.
constexpr uint32_t SEVERAL_STOPPED_PASSES_MS = 350;
constexpr uint64_t COUNT_AT_START = 0x0000000500000007ull;

struct TimingThread {
    uint64_t snapshotBeforeFirstRun = ~0ull;
    bool started = false;
};

TimingThread& timingThread() {
    static TimingThread* thread = [] {
        auto* t = new TimingThread;
        // rate_of_Vsync is missing and takes its default.
        const std::string path = temporaryPath("rti_settings") + ".ini";
        std::ofstream(path) << "[rti]\r\nrate_of_time=-1\r\nrate_of_Hsync=75\r\n";
        char savedPath[sizeof settingsPath];
        std::memcpy(savedPath, settingsPath, sizeof settingsPath);
        std::snprintf(settingsPath, sizeof settingsPath, "%s", path.c_str());

        processorCore.clearFlags(PROCESSOR_ACTIVE | SINGLE_STEP);
        setCount(COUNT_AT_START);
        std::thread([] { rtiTimer.run(); }).detach();
        os::sleepMs(SEVERAL_STOPPED_PASSES_MS);
        t->snapshotBeforeFirstRun = snapshot();
        // The first copy also tells that the rates have been read.
        processorCore.setFlags(PROCESSOR_ACTIVE);
        t->started = waitUntil([] { return snapshot() == COUNT_AT_START; });
        processorCore.clearFlags(PROCESSOR_ACTIVE);

        std::memcpy(settingsPath, savedPath, sizeof settingsPath);
        std::remove(path.c_str());
        return t;
    }();
    return *thread;
}

class RtiTimerThreadTest : public ::testing::Test {
protected:
    TimingThread& thread = timingThread();

    void SetUp() override { ASSERT_TRUE(thread.started) << "the timing thread never copied the count"; }
    void TearDown() override { processorCore.clearFlags(PROCESSOR_ACTIVE); }
};

TEST_F(RtiTimerThreadTest, ReadsItsRatesFromTheSettingsFileWhenItStarts) {
    EXPECT_EQ(rtiTimer.rateOfTime, 0xFFFFFFFFu);
    EXPECT_EQ(rtiTimer.rateOfVsync, 16u);
    EXPECT_EQ(rtiTimer.rateOfHsync, 75u);
    EXPECT_EQ(rtiTimer.clockRate, 1261007895370137ull);
    EXPECT_EQ(rtiTimer.clockPerMs, 1261007895370ull);
}

TEST_F(RtiTimerThreadTest, SnapshotStaysZeroUntilTheProcessorFirstRuns) {
    EXPECT_EQ(thread.snapshotBeforeFirstRun, 0u);
}

TEST_F(RtiTimerThreadTest, FollowsTheInstructionCountWhileTheProcessorRuns) {
    processorCore.setFlags(PROCESSOR_ACTIVE);
    for (uint64_t count : {1ull, 0xFFFFFFFFull, 0x100000000ull, 0x123456789ABCDEF0ull, 2ull}) {
        setCount(count);
        EXPECT_TRUE(waitUntil([&] { return snapshot() == count; })) << std::hex << count;
    }
}

TEST_F(RtiTimerThreadTest, KeepsItsSnapshotWhileTheProcessorIsStopped) {
    processorCore.setFlags(PROCESSOR_ACTIVE);
    setCount(1000);
    ASSERT_TRUE(waitUntil([] { return snapshot() == 1000; }));
    processorCore.clearFlags(PROCESSOR_ACTIVE);
    os::sleepMs(50);   // the loop sees the flag cleared at its next pass
    setCount(2000);
    os::sleepMs(SEVERAL_STOPPED_PASSES_MS);
    EXPECT_EQ(snapshot(), 1000u);
    // Still alive: running again picks the count up.
    processorCore.setFlags(PROCESSOR_ACTIVE);
    EXPECT_TRUE(waitUntil([] { return snapshot() == 2000; }));
}

TEST_F(RtiTimerThreadTest, OtherControlFlagsDoNotStartTheCopy) {
    processorCore.setFlags(PROCESSOR_ACTIVE);
    setCount(3000);
    ASSERT_TRUE(waitUntil([] { return snapshot() == 3000; }));
    processorCore.clearFlags(PROCESSOR_ACTIVE);
    const uint32_t others = SINGLE_STEP | DISP_ENABLE_INTRPT | DISP_ENABLE_BRKPOINT | DISP_REGISTER |
                            DISP_DEVICE_ACCESS | DISP_CODE | DISP_JUMP_CODE;
    processorCore.setFlags(others);
    os::sleepMs(50);
    setCount(4000);
    os::sleepMs(SEVERAL_STOPPED_PASSES_MS);
    processorCore.clearFlags(others);
    EXPECT_EQ(snapshot(), 3000u);
}

}  // namespace
