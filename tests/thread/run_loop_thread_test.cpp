// The processor thread for real: cpuThreadMain runs on a thread of its own
// (for the rest of the process) and the tests steer it through the control
// flags, breakpoints and requests as the monitor does, waiting by polling.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "core/log_stream.h"
#include "core/processor.h"
#include "support/console_capture.h"
#include "thread/processor_thread.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <io.h>
#endif

namespace {

constexpr uint32_t RESET_STACK = 0x00080000;
constexpr uint32_t RESET_PC = 0x00001000;
constexpr uint16_t ILLEGAL_A = 0xA000;
constexpr uint16_t ILLEGAL_F = 0xF000;

ProcessorCore& cpu = processorCore;

// The console of these tests is a file the tests read while the processor
// thread writes it, so it is opened by the C runtime, which shares reading.
os::Handle openSharedConsole(const std::string& path) {
    // The FILE stays open because closing it would also close the handle returned here.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return os::invalidHandle();
#ifdef _WIN32
    return reinterpret_cast<os::Handle>(_get_osfhandle(_fileno(file)));
#else
    return reinterpret_cast<os::Handle>(static_cast<intptr_t>(fileno(file)));
#endif
}

struct ProcessorThread {
    std::string consolePath;
    size_t consumed = 0;
    // What the thread showed right after it started.
    uint32_t startFlags = 0, startPc = 0, startStack = 0, startSr = 0;
    uint64_t startCount = 0;
};

// The static initializer runs the set-up once, whichever test asks first. RAM, the two vectors and
// the console are ready before the thread is created, so the reset it performs already sees them.
ProcessorThread& processorThread() {
    static ProcessorThread* thread = [] {
        auto* t = new ProcessorThread;
        buildMemoryMap();
        std::memset(mainRam.data, 0, mainRam.size);
        // The 68000 takes its first stack pointer from address 0 and its first pc from address 4.
        cpu.writeLong(0, RESET_STACK);
        cpu.writeLong(4, RESET_PC);
        t->consolePath = temporaryPath("thread_console");
        logStream.consoleOutput = openSharedConsole(t->consolePath);
        logStream.mode.store(LOG_CONSOLE);
        // An atexit handler cannot capture t, so the path is copied to a static. Being constructed
        // before the handler is registered, it is destroyed only after the handler has run.
        static std::string pathAtExit = t->consolePath;
        std::atexit([] { std::remove(pathAtExit.c_str()); });

        // Detached because destroying a joinable std::thread would terminate the program.
        std::thread([] { processorCore.cpuThreadMain(); }).detach();
        // Non-zero flags are the sign that the thread has come up. After a timeout the start
        // values stay 0 and StartsStoppedAfterAReset fails on them.
        if (waitUntil([] { return cpu.flags() != 0; })) {
            t->startFlags = cpu.flags();
            t->startPc = reg(REG_PC);
            t->startStack = reg(REG_A0 + 7);
            t->startSr = reg(REG_SR);
            t->startCount = cpu.instructionCount.load();
        }
        return t;
    }();
    return *thread;
}

class ProcessorThreadTest : public ::testing::Test {
protected:
    ProcessorThread& thread = processorThread();

    void SetUp() override {
        ASSERT_EQ(cpu.flags() & (PROCESSOR_ACTIVE | SINGLE_STEP), 0u) << "processor left running";
        for (auto& b : cpu.breakpoints) b.store(0);
        for (auto& r : cpu.interruptRequests) r.store(0);
        newConsole(0);
    }

    // The console text written since the last call, once it holds at least
    // the given number of bytes.
    std::string newConsole(size_t atLeast) {
        std::string text;
        // Rereads the file from the consumed mark on each poll. With atLeast 0 it does not wait;
        // on a timeout the shorter text is returned, so the caller's comparison shows what did
        // arrive.
        waitUntil([&] {
            text = readFile(thread.consolePath).substr(thread.consumed);
            return text.size() >= atLeast;
        });
        thread.consumed += text.size();
        return text;
    }

    void program(uint32_t address, std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) {
            cpu.writeWord(address, w);
            address += 2;
        }
    }
    // n MOVEQ #(i+1),D(i&7) from address on.
    void moveqs(uint32_t address, int n) {
        // For i = 2 this gives 0x7000 | 0x0400 | 3 = 0x7403, MOVEQ #3,D2; i = 8 is back at D0 with
        // 9. i + 1 must stay below 128 for a positive value, since MOVEQ sign-extends its byte.
        for (int i = 0; i < n; i++) cpu.writeWord(address + 2 * uint32_t(i), uint16_t(0x7000 | ((i & 7) << 9) | (i + 1)));
    }

    uint64_t count() { return cpu.instructionCount.load(); }

    // One step as the monitor's step command takes it.
    void singleStep() {
        const uint64_t before = count();
        cpu.setFlags(SINGLE_STEP);
        ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(SINGLE_STEP); }));
        // A step that ran two instructions would leave the count past before + 1, and the wait
        // would then time out.
        ASSERT_TRUE(waitUntil([&] { return count() == before + 1; }));
    }
};

TEST_F(ProcessorThreadTest, StartsStoppedAfterAReset) {
    EXPECT_EQ(thread.startFlags, 0x200Cu);
    EXPECT_EQ(thread.startPc, RESET_PC);
    EXPECT_EQ(thread.startStack, RESET_STACK);
    EXPECT_EQ(thread.startSr, 0x2000u);
    EXPECT_EQ(thread.startCount, 0u);
}

TEST_F(ProcessorThreadTest, SingleStepExecutesExactlyOneInstruction) {
    program(0x2000, {0x7011, 0x7222, 0x7433});  // MOVEQ #$11,D0; #$22,D1; #$33,D2
    cpu.d(0) = cpu.d(1) = cpu.d(2) = 0;
    cpu.pc() = 0x2000;
    singleStep();
    ASSERT_TRUE(waitUntil([] { return reg(REG_PC) == 0x2002; }));
    EXPECT_EQ(reg(REG_D0), 0x11u);
    EXPECT_EQ(reg(REG_D0 + 1), 0u);
    singleStep();
    ASSERT_TRUE(waitUntil([] { return reg(REG_PC) == 0x2004; }));
    EXPECT_EQ(reg(REG_D0 + 1), 0x22u);
    EXPECT_EQ(reg(REG_D0 + 2), 0u);
    EXPECT_EQ(newConsole(0), "");
}

TEST_F(ProcessorThreadTest, GoStepsOffTheBreakpointAndStopsAtTheNext) {
    moveqs(0x3000, 8);
    program(0x3010, {ILLEGAL_A});
    cpu.pc() = 0x3000;
    // Set on the starting pc, so the test covers leaving a breakpoint; the illegal opcode at
    // 0x3010 ends the run if the breakpoint at 0x3008 is missed.
    cpu.breakpoints[0].store(0x3000);
    cpu.breakpoints[1].store(0x3008);
    const uint64_t before = count();
    // The monitor's go: a step first, then run mode.
    cpu.setFlags(SINGLE_STEP);
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(SINGLE_STEP); }));
    cpu.setFlags(PROCESSOR_ACTIVE);
    EXPECT_EQ(newConsole(17), "Break @ 00003008\n");
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE); }));
    EXPECT_EQ(reg(REG_PC), 0x3008u);
    // One instruction by the step, then those at 0x3002, 0x3004 and 0x3006; the one at 0x3008 has
    // not run.
    EXPECT_EQ(count(), before + 4);
    EXPECT_EQ(cpu.flags(), INITIAL_CONTROL_FLAGS);
}

TEST_F(ProcessorThreadTest, IllegalInstructionStopsTheRunEveryTime) {
    moveqs(0x4000, 3);
    program(0x4006, {ILLEGAL_F});
    cpu.pc() = 0x4000;
    const uint64_t before = count();
    const std::string report = "<MC68K>\tgic addr=00004006 code=F000\n";
    cpu.setFlags(PROCESSOR_ACTIVE);
    EXPECT_EQ(newConsole(report.size()), report);
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE); }));
    EXPECT_EQ(reg(REG_PC), 0x4006u);
    // Three MOVEQs plus the illegal opcode, which is counted although pc stays on it. That is why
    // the second run adds just one.
    EXPECT_EQ(count(), before + 4);
    cpu.setFlags(PROCESSOR_ACTIVE);
    EXPECT_EQ(newConsole(report.size()), report);
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE); }));
    EXPECT_EQ(count(), before + 5);
    EXPECT_EQ(reg(REG_PC), 0x4006u);
}

TEST_F(ProcessorThreadTest, PendingStepRunsOneMoreInstructionAfterABreakpoint) {
    moveqs(0x5000, 8);
    cpu.pc() = 0x5000;
    cpu.breakpoints[3].store(0x5004);
    const uint64_t before = count();
    // With both bits set the run executes 0x5000 and 0x5002 and stops at 0x5004; the step still
    // pending then executes that instruction, giving three in all and pc 0x5006.
    cpu.setFlags(PROCESSOR_ACTIVE | SINGLE_STEP);
    EXPECT_EQ(newConsole(17), "Break @ 00005004\n");
    ASSERT_TRUE(waitUntil([] { return (cpu.flags() & (PROCESSOR_ACTIVE | SINGLE_STEP)) == 0; }));
    ASSERT_TRUE(waitUntil([] { return reg(REG_PC) == 0x5006; }));
    EXPECT_EQ(count(), before + 3);
    // Nothing else ran: one more step takes exactly the next instruction.
    singleStep();
    ASSERT_TRUE(waitUntil([] { return reg(REG_PC) == 0x5008; }));
    EXPECT_EQ(count(), before + 4);
}

TEST_F(ProcessorThreadTest, RequestIsTakenBeforeASingleStep) {
    moveqs(0x2000, 2);
    program(0x6000, {0x7E07});  // MOVEQ #7,D7
    cpu.writeLong(30 * 4, 0x6000);
    cpu.sr() = SR_S;
    cpu.stackPointer() = 0x7000;
    cpu.pc() = 0x2000;
    cpu.d(7) = 0;
    cpu.interruptRequests[30].fetch_or(IRQ_PENDING);
    singleStep();
    EXPECT_EQ(newConsole(14), "<M68K INT>\t1E\n");
    ASSERT_TRUE(waitUntil([] { return reg(REG_PC) == 0x6002; }));
    EXPECT_EQ(reg(REG_D0 + 7), 7u);
    // The exception frame is six bytes: sr at 0x6FFA and the return pc at 0x6FFC. The saved pc is
    // 0x2000 because the request was taken before the instruction there ran.
    EXPECT_EQ(reg(REG_A0 + 7), 0x7000u - 6);
    EXPECT_EQ(cpu.readWord(0x7000 - 6), 0x2000);
    EXPECT_EQ(cpu.readLong(0x7000 - 4), 0x2000u);
    EXPECT_EQ(cpu.interruptRequests[30].load(), 0);
}

TEST_F(ProcessorThreadTest, RunModeTakesARequestWithin32Instructions) {
    moveqs(0x8000, 64);
    program(0x8080, {ILLEGAL_A});
    moveqs(0x6000, 1);
    cpu.writeLong(30 * 4, 0x6000);
    cpu.sr() = SR_S;
    cpu.stackPointer() = 0x7000;
    cpu.pc() = 0x8000;
    // Stops the run after the handler's single instruction, so the return address on the stack can
    // be inspected.
    cpu.breakpoints[0].store(0x6002);
    cpu.interruptRequests[30].fetch_or(IRQ_PENDING);
    cpu.setFlags(PROCESSOR_ACTIVE);
    EXPECT_EQ(newConsole(31), "<M68K INT>\t1E\nBreak @ 00006002\n");
    ASSERT_TRUE(waitUntil([] { return !cpu.flagSet(PROCESSOR_ACTIVE); }));
    EXPECT_EQ(reg(REG_PC), 0x6002u);
    const uint32_t returnAddress = cpu.readLong(0x7000 - 4);
    EXPECT_GE(returnAddress, 0x8000u);
    // Each MOVEQ is two bytes, so the largest address allowed is 0x803E, reached after 31
    // instructions.
    EXPECT_LT(returnAddress, 0x8000u + 2 * 32);
}

TEST_F(ProcessorThreadTest, RegisterDumpFollowsAStepUnderDispRegister) {
    program(0x2000, {0x7001});  // MOVEQ #1,D0
    for (unsigned i = 0; i < 8; i++) cpu.d(i) = i * 0x11111111u;
    // Stops at A6; A7 is set through stackPointer, to a value unlike usp and ssp so that a mix-up
    // of the three would show in the dump.
    for (unsigned i = 0; i < 7; i++) cpu.a(i) = 0xA0 + i;
    cpu.stackPointer() = 0x7000;
    cpu.usp() = 0x1234;
    cpu.ssp() = 0x5678;
    cpu.sr() = 0x2700;
    cpu.pc() = 0x2000;
    cpu.setFlags(DISP_REGISTER);
    singleStep();
    // Only D0 and pc change. VSR differs from the starting flags 0x200C just by the bit 0x1000
    // that DISP_REGISTER adds, so the step's bit is already clear when the dump is printed.
    const std::string expected =
        "D0 =00000001 D1 =11111111 D2 =22222222 D3 =33333333 PC =00002002\n"
        "D4 =44444444 D5 =55555555 D6 =66666666 D7 =77777777\n"
        "A0 =000000A0 A1 =000000A1 A2 =000000A2 A3 =000000A3 SSP=00005678\n"
        "A4 =000000A4 A5 =000000A5 A6 =000000A6 A7 =00007000 USP=00001234\n"
        "         T S  <I>   XNZVC\nSR =2700 0010011100000000          VSR =300C\n";
    EXPECT_EQ(newConsole(expected.size()), expected);
    // SetUp does not reset this flag, so later tests would find register dumps in their console
    // text.
    cpu.clearFlags(DISP_REGISTER);
}

}  // namespace

std::string sharedProcessorConsole() { return processorThread().consolePath; }

uint32_t reg(uint8_t index) {
    // The relaxed load gives a whole value but orders no other memory, so a caller should wait
    // until the step or run has ended before relying on the result.
    return std::atomic_ref<uint32_t>(processorCore.registerFile[index]).load(std::memory_order_relaxed);
}
