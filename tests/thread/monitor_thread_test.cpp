// The monitor's thread loop for real, reading its lines from a pipe, steering
// the real processor thread: every line is written once the previous
// command's pass has ended (its next prompt is out).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "core/log_stream.h"
#include "core/processor.h"
#include "monitor/monitor.h"
#include "support/console_capture.h"
#include "thread/processor_thread.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

// Nothing here ends the program.
void endProgram() {}

namespace {

ProcessorCore& cpu = processorCore;
constexpr const char* PROMPT = "M68K>";

size_t countOf(const std::string& text, const char* what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

struct MonitorThread {
    std::string consolePath;
    int inputFd = -1;
};

// The monitor thread, started once, reading its console lines from a pipe.
MonitorThread& monitorThread() {
    static MonitorThread* thread = [] {
        auto* t = new MonitorThread;
        t->consolePath = sharedProcessorConsole();
        int fds[2] = {-1, -1};
#ifdef _WIN32
        if (_pipe(fds, 4096, _O_BINARY) != 0) return t;
        logStream.consoleInput = reinterpret_cast<os::Handle>(_get_osfhandle(fds[0]));
#else
        if (pipe(fds) != 0) return t;
        logStream.consoleInput = reinterpret_cast<os::Handle>(static_cast<intptr_t>(fds[0]));
#endif
        t->inputFd = fds[1];
        std::thread([] { monitor.run(); }).detach();
        // the first pass only selects the processor; the second prompts
        waitUntil([&] { return countOf(readFile(t->consolePath), PROMPT) >= 1; });
        return t;
    }();
    return *thread;
}

class MonitorThreadTest : public ::testing::Test {
protected:
    MonitorThread& thread = monitorThread();
    size_t consumed = 0;

    void SetUp() override {
        ASSERT_NE(thread.inputFd, -1);
        ASSERT_EQ(cpu.flags(), INITIAL_CONTROL_FLAGS);
        consumed = readFile(thread.consolePath).size();
    }
    void TearDown() override {
        // leave the processor stopped, as the other thread tests expect it
        cpu.clearFlags(PROCESSOR_ACTIVE);
        waitUntil([] { return !cpu.flagSet(SINGLE_STEP); });
        cpu.controlFlags().store(INITIAL_CONTROL_FLAGS);
        for (auto& b : cpu.breakpoints) b.store(0);
        for (auto& r : cpu.interruptRequests) r.store(0);
    }

    // Types one line; returns what came out on the console until the
    // monitor's next prompt, without it.
    std::string enter(const std::string& line) {
        const std::string typed = line + "\r\n";
        std::string text;
        const size_t prompts = countOf(readFile(thread.consolePath), PROMPT);
#ifdef _WIN32
        EXPECT_EQ(_write(thread.inputFd, typed.data(), unsigned(typed.size())), int(typed.size()));
#else
        EXPECT_EQ(write(thread.inputFd, typed.data(), typed.size()), ssize_t(typed.size()));
#endif
        EXPECT_TRUE(waitUntil([&] {
            const std::string all = readFile(thread.consolePath);
            if (countOf(all, PROMPT) <= prompts) return false;
            text = all.substr(consumed);
            return true;
        })) << "no prompt after " << line;
        consumed += text.size();
        const size_t prompt = text.rfind(PROMPT);
        return prompt == std::string::npos ? text : text.erase(prompt, std::strlen(PROMPT));
    }
    // Where the console stands now.
    size_t here() { return readFile(thread.consolePath).size(); }
    // The console text from a place on, once it holds `what`.
    std::string waitFor(const std::string& what, size_t from) {
        std::string text;
        EXPECT_TRUE(waitUntil([&] {
            text = readFile(thread.consolePath).substr(from);
            return text.find(what) != std::string::npos;
        })) << "no " << what;
        consumed = std::max(consumed, from + text.size());
        return text;
    }
    uint64_t count() { return cpu.instructionCount.load(); }
};

// The processor thread tests use memory below $10000; these tests above it.
TEST_F(MonitorThreadTest, StepThenGoStopsAtTheBreakpoint) {
    // MOVEQ #1,D0 ... #4,D3 at $13000, an illegal opcode after them
    EXPECT_EQ(enter("el 13000 70017202"), "00013000 00000000 -> 70017202\n");
    EXPECT_EQ(enter("el 13004 74037604"), "00013004 00000000 -> 74037604\n");
    EXPECT_EQ(enter("es 13008 A000"), "00013008 0000 -> A000\n");
    EXPECT_EQ(enter("r pc 13000"), "");
    EXPECT_EQ(enter("bs 13006"), "set break point No.0 = 00013006\n");
    // the first instruction as a single step
    const uint64_t before = count();
    EXPECT_EQ(enter("t"), "");
    ASSERT_TRUE(waitUntil([&] { return count() == before + 1 && !cpu.flagSet(SINGLE_STEP); }));
    // the bit clears once the step is done: its results are there already
    EXPECT_EQ(reg(REG_PC), 0x13002u);
    EXPECT_EQ(reg(REG_D0), 1u);
    // run mode until the breakpoint (its first instruction as a step, when
    // the processor thread looked at the flags within the monitor's pause)
    const size_t from = here();
    enter("g");
    std::string text = waitFor("Break @ 00013006\n", from);
    if (const size_t prompt = text.find(PROMPT); prompt != std::string::npos) text.erase(prompt, std::strlen(PROMPT));
    EXPECT_EQ(text, "Break @ 00013006\n");
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE | SINGLE_STEP); }));
    EXPECT_EQ(reg(REG_D0 + 1), 2u);
    EXPECT_EQ(reg(REG_D0 + 2), 3u);
}

TEST_F(MonitorThreadTest, GoStepsOffABreakpointAtTheStart) {
    EXPECT_EQ(enter("el 13100 70017202"), "00013100 00000000 -> 70017202\n");
    EXPECT_EQ(enter("es 13104 A000"), "00013104 0000 -> A000\n");
    EXPECT_EQ(enter("r pc 13100"), "");
    EXPECT_EQ(enter("bs 13100"), "set break point No.0 = 00013100\n");
    const uint64_t before = count();
    const size_t from = here();
    enter("g");
    // no break at the start: the illegal opcode stops the run
    waitFor("<MC68K>\tgic addr=00013104 code=A000\n", from);
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE | SINGLE_STEP); }));
    EXPECT_GE(count(), before + 3);
    EXPECT_EQ(reg(REG_PC), 0x13104u);
    EXPECT_EQ(reg(REG_D0 + 1), 2u);
}

TEST_F(MonitorThreadTest, StopEndsARunningLoopAndDumpReadsItMeanwhile) {
    EXPECT_EQ(enter("es 14000 60FE"), "00014000 0000 -> 60FE\n");  // BRA.S to itself
    EXPECT_EQ(enter("r pc 14000"), "");
    enter("g");
    ASSERT_TRUE(cpu.flagSet(PROCESSOR_ACTIVE));
    const uint64_t running = count();
    ASSERT_TRUE(waitUntil([&] { return count() > running + 1000; }));
    // a dump while it runs
    const std::string dump = enter("d 14000");
    EXPECT_EQ(dump.substr(0, dump.find('\n') + 1),
              "00014000 +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n");
    EXPECT_NE(dump.find("\n00014000 60 FE 00 00 00 00 00 00 00 00 00 00 00 00 00 00 `...............\n"),
              std::string::npos)
        << dump;
    EXPECT_EQ(enter("p"), "");
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE); }));
    EXPECT_EQ(reg(REG_PC), 0x14000u);
    EXPECT_EQ(enter("x"), "MC68K\n\tDISP_ENABLE_INTRPT\n\tDISP_ENABLE_BRKPOINT\n\tDISP_DEVICE_ACCESS\n");
}

TEST_F(MonitorThreadTest, BreakpointTestFollowsTheToggle) {
    // a loop of two instructions: MOVEQ #5,D5; BRA.S back
    EXPECT_EQ(enter("el 14100 7A0560FC"), "00014100 00000000 -> 7A0560FC\n");
    EXPECT_EQ(enter("r pc 14100"), "");
    EXPECT_EQ(enter("bs 14102"), "set break point No.0 = 00014102\n");
    EXPECT_EQ(enter("xb"), "");
    EXPECT_FALSE(cpu.flagSet(DISP_ENABLE_BRKPOINT));
    enter("g");
    const uint64_t running = count();
    ASSERT_TRUE(waitUntil([&] { return count() > running + 1000; }));
    EXPECT_TRUE(cpu.flagSet(PROCESSOR_ACTIVE));
    // with the test enabled again the loop stops at the breakpoint
    const size_t from = here();
    enter("xb");
    waitFor("Break @ 00014102\n", from);
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE); }));
    EXPECT_EQ(reg(REG_PC), 0x14102u);
    EXPECT_EQ(reg(REG_D0 + 5), 5u);
}

TEST_F(MonitorThreadTest, ByteEditIsWhatTheNextStepExecutes) {
    EXPECT_EQ(enter("es 15000 7000"), "00015000 0000 -> 7000\n");  // MOVEQ #0,D0
    EXPECT_EQ(enter("ec 15001 42"), "00015001 00 -> 42\n");      // now MOVEQ #$42,D0
    EXPECT_EQ(enter("r pc 15000"), "");
    EXPECT_EQ(enter("r d0 FFFFFFFF"), "");
    const uint64_t before = count();
    enter("t");
    ASSERT_TRUE(waitUntil([&] { return count() == before + 1 && !cpu.flagSet(SINGLE_STEP); }));
    EXPECT_EQ(reg(REG_PC), 0x15002u);
    EXPECT_EQ(reg(REG_D0), 0x42u);
}

TEST_F(MonitorThreadTest, RequestIsTakenAtTheNextStepWithRegisterDump) {
    EXPECT_EQ(enter("el 74 16000"), "00000074 00000000 -> 00016000\n");  // vector 29
    EXPECT_EQ(enter("es 16000 7E07"), "00016000 0000 -> 7E07\n");        // MOVEQ #7,D7
    EXPECT_EQ(enter("es 12000 4E71"), "00012000 0000 -> 4E71\n");
    EXPECT_EQ(enter("r sr 2000"), "");
    EXPECT_EQ(enter("r a7 17000"), "");
    EXPECT_EQ(enter("r d7 0"), "");
    EXPECT_EQ(enter("r pc 12000"), "");
    EXPECT_EQ(enter("i 1D"), "");
    EXPECT_EQ(cpu.interruptRequests[29].load(), IRQ_PENDING);
    EXPECT_EQ(enter("xr"), "");
    const size_t from = here();
    enter("t");
    const std::string text = waitFor("VSR =", from);
    // the dump after the step shows the step's bit already clear
    const std::string flagsLine = waitFor("\n", from + text.find("VSR ="));
    EXPECT_EQ(flagsLine.substr(0, flagsLine.find('\n') + 1), "VSR =300C\n");
    EXPECT_EQ(text.substr(0, 14), "<M68K INT>\t1D\n");
    EXPECT_NE(text.find("PC =00016002\n"), std::string::npos) << text;
    EXPECT_NE(text.find("D7 =00000007\n"), std::string::npos) << text;
    ASSERT_TRUE(waitUntil([] { return reg(REG_PC) == 0x16002; }));
    EXPECT_EQ(cpu.interruptRequests[29].load(), 0);
    EXPECT_EQ(reg(REG_A0 + 7), 0x17000u - 6);
    EXPECT_EQ(enter("xr"), "");
    EXPECT_FALSE(cpu.flagSet(DISP_REGISTER));
}

}  // namespace
