// One pass of the processor thread's run loop, interrupt acceptance and the
// illegal-instruction report, driven pass by pass on the test's own thread.
#include <cstdio>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace {

// Drives cpu one step at a time over short instruction streams written to memory, and checks pc,
// flags, the instruction count, the request bytes and the exact console text. The run-loop cases
// choose run mode or single step through the control flags and then call runLoopPass. The
// interrupt cases call acceptInterrupts directly, so the pass counter plays no part there, and the
// last group feeds in opcodes that have to be reported. Console text piles up until it is taken,
// so a case that compares text must take it at the right moment.
constexpr uint16_t MOVEQ_1_D0 = 0x7001;
constexpr uint16_t ILLEGAL_A = 0xA000;
constexpr uint16_t ILLEGAL_F = 0xF000;

class RunLoopTest : public FlatMachineTest {
protected:
    // n MOVEQ #i,D(i&7) from address on.
    void writeMoveqs(uint32_t address, int n) {
        // The index gives both register and operand: i = 9 makes 0x7000 | 0x0200 | 0x09 = 0x7209,
        // MOVEQ #9,D1. Each instruction is one word, so n passes move pc by 2n.
        for (int i = 0; i < n; i++)
            writeWords(address + 2 * uint32_t(i), {uint16_t(0x7000 | ((i & 7) << 9) | (i & 0xFF))});
    }
    // Runs passes until PROCESSOR_ACTIVE drops or the limit is reached; returns the passes made.
    int runUntilStopped(int limit) {
        int passes = 0;
        // The limit turns a processor that fails to stop into a wrong pass count instead of a
        // hang.
        while (cpu.flagSet(PROCESSOR_ACTIVE) && passes < limit) {
            cpu.runLoopPass();
            passes++;
        }
        return passes;
    }
    // Prints the registers afresh, to be compared with what a pass printed. The caller must take
    // the pass's output first, because waiting text fails the check on before, and must not change
    // cpu in between.
    std::string dumpText() {
        std::string before = console.take();
        cpu.dumpRegisters();
        std::string dump = console.take();
        EXPECT_EQ(before, "");
        return dump;
    }
};

TEST_F(RunLoopTest, IdlePassDoesNothing) {
    cpu.pc() = 0x1000;
    writeMoveqs(0x1000, 1);
    // The display flags are on so that a pass which executes nothing is also seen to print
    // nothing.
    cpu.setFlags(INITIAL_CONTROL_FLAGS | DISP_REGISTER | DISP_CODE);
    EXPECT_FALSE(cpu.runLoopPass());
    EXPECT_EQ(cpu.pc(), 0x1000u);
    EXPECT_EQ(cpu.instructionCount.load(), 0u);
    EXPECT_EQ(console.take(), "");
}

TEST_F(RunLoopTest, SingleStepExecutesOneInstructionAndClearsTheRequest) {
    writeMoveqs(0x1000, 4);
    cpu.pc() = 0x1000;
    cpu.setFlags(SINGLE_STEP | DISP_ENABLE_BRKPOINT);
    // The step ends on exactly this address, so a breakpoint test would show up as a Break line.
    cpu.breakpoints[0].store(0x1002);
    EXPECT_TRUE(cpu.runLoopPass());
    // Comparing the whole flag word shows two things: SINGLE_STEP is gone and the breakpoint
    // enable is untouched.
    EXPECT_EQ(cpu.flags(), DISP_ENABLE_BRKPOINT);
    EXPECT_EQ(cpu.pc(), 0x1002u);
    EXPECT_EQ(cpu.d(0), 0u);
    EXPECT_EQ(cpu.instructionCount.load(), 1u);
    // No breakpoint test after a single step.
    EXPECT_EQ(console.take(), "");
    // The first pass used up the request, so this one is idle and pc stays.
    EXPECT_FALSE(cpu.runLoopPass());
    EXPECT_EQ(cpu.pc(), 0x1002u);
}

TEST_F(RunLoopTest, SingleStepDumpsRegistersUnderDispRegister) {
    writeMoveqs(0x1000, 2);
    cpu.pc() = 0x1000;
    cpu.setFlags(SINGLE_STEP | DISP_REGISTER);
    cpu.runLoopPass();
    std::string stepOutput = console.take();
    // The pass dumps after executing, so its text must equal a dump made now, with pc already at
    // 0x1002.
    EXPECT_EQ(stepOutput, dumpText());
    EXPECT_NE(stepOutput.find("PC =00001002\n"), std::string::npos);
}

TEST_F(RunLoopTest, RunModeExecutesUntilStopped) {
    writeMoveqs(0x1000, 40);
    cpu.pc() = 0x1000;
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_BRKPOINT | DISP_ENABLE_INTRPT);
    // Forty passes are more than the 32 between two looks at the interrupt requests, so at least
    // one look falls in this run and must change nothing.
    for (int i = 0; i < 40; i++) EXPECT_TRUE(cpu.runLoopPass());
    EXPECT_EQ(cpu.pc(), 0x1000u + 80);
    EXPECT_EQ(cpu.instructionCount.load(), 40u);
    EXPECT_TRUE(cpu.flagSet(PROCESSOR_ACTIVE));
    cpu.clearFlags(PROCESSOR_ACTIVE);
    EXPECT_FALSE(cpu.runLoopPass());
    EXPECT_EQ(console.take(), "");
}

TEST_F(RunLoopTest, RunModeDumpsRegistersAfterEachInstruction) {
    writeMoveqs(0x1000, 2);
    cpu.pc() = 0x1000;
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_REGISTER);
    cpu.runLoopPass();
    // Taken after each pass, since two dumps run together would not equal the single one from
    // dumpText.
    std::string first = console.take();
    EXPECT_EQ(first, dumpText());
    cpu.runLoopPass();
    std::string second = console.take();
    EXPECT_EQ(second, dumpText());
    EXPECT_NE(second.find("PC =00001004\n"), std::string::npos);
}

TEST_F(RunLoopTest, BreakpointStopsWithPcOnIt) {
    writeMoveqs(0x1000, 10);
    cpu.pc() = 0x1000;
    cpu.breakpoints[2].store(0x1006);
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_BRKPOINT);
    // The slots are compared after the instruction. Those at 0x1000, 0x1002 and 0x1004 run, the
    // third leaves pc at 0x1006, and that pass drops PROCESSOR_ACTIVE before the instruction at
    // 0x1006 has run.
    EXPECT_EQ(runUntilStopped(100), 3);
    EXPECT_EQ(cpu.pc(), 0x1006u);
    EXPECT_EQ(cpu.instructionCount.load(), 3u);
    EXPECT_EQ(cpu.flags(), DISP_ENABLE_BRKPOINT);
    EXPECT_EQ(console.take(), "Break @ 00001006\n");
    // Running again executes the instruction at the breakpoint and goes on.
    cpu.breakpoints[0].store(0x100A);
    // setFlags only adds bits, so breakpoints are still enabled. Slot 2 still holds 0x1006, but
    // the next compare already sees 0x1008 and the one after it stops at 0x100A.
    cpu.setFlags(PROCESSOR_ACTIVE);
    EXPECT_EQ(runUntilStopped(100), 2);
    EXPECT_EQ(cpu.pc(), 0x100Au);
    EXPECT_EQ(console.take(), "Break @ 0000100A\n");
}

TEST_F(RunLoopTest, TwoEqualSlotsGiveTwoLinesAndOneStop) {
    writeMoveqs(0x1000, 10);
    cpu.pc() = 0x1000;
    cpu.breakpoints[1].store(0x1004);
    cpu.breakpoints[3].store(0x1004);
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_BRKPOINT);
    // A match does not end the scan of the slots: the second pass reaches 0x1004 and prints for
    // slot 1 and again for slot 3.
    EXPECT_EQ(runUntilStopped(100), 2);
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(console.take(), "Break @ 00001004\nBreak @ 00001004\n");
    EXPECT_FALSE(cpu.runLoopPass());
}

TEST_F(RunLoopTest, BreakpointsAreIgnoredWhileDisabled) {
    writeMoveqs(0x1000, 10);
    cpu.pc() = 0x1000;
    cpu.breakpoints[0].store(0x1002);
    cpu.setFlags(PROCESSOR_ACTIVE);
    for (int i = 0; i < 5; i++) cpu.runLoopPass();
    EXPECT_TRUE(cpu.flagSet(PROCESSOR_ACTIVE));
    EXPECT_EQ(cpu.pc(), 0x100Au);
    EXPECT_EQ(console.take(), "");
}

TEST_F(RunLoopTest, PcZeroWithEmptySlotsDoesNotStop) {
    // A MOVEQ at $FFFFFFFE leaves pc at 0.
    writeWords(0xFFFFFE, {MOVEQ_1_D0});
    writeMoveqs(0x000000, 2);
    // pc keeps 32 bits while memory sees the low 24, so this fetch reads the word written at
    // 0xFFFFFE. Adding 2 wraps pc to 0, which must not match a slot that was left unset.
    cpu.pc() = 0xFFFFFFFE;
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_BRKPOINT);
    cpu.runLoopPass();
    EXPECT_EQ(cpu.pc(), 0u);
    EXPECT_TRUE(cpu.flagSet(PROCESSOR_ACTIVE));
    cpu.runLoopPass();
    EXPECT_EQ(cpu.pc(), 2u);
    EXPECT_EQ(console.take(), "");
}

TEST_F(RunLoopTest, PendingSingleStepRunsOneInstructionAfterABreakpoint) {
    writeMoveqs(0x1000, 10);
    cpu.pc() = 0x1000;
    cpu.breakpoints[0].store(0x1004);
    // With both bits set the pass follows run mode and leaves the step request alone. Once the
    // breakpoint drops PROCESSOR_ACTIVE, the request still standing lets one more instruction run.
    cpu.setFlags(PROCESSOR_ACTIVE | SINGLE_STEP | DISP_ENABLE_BRKPOINT);
    EXPECT_EQ(runUntilStopped(100), 2);
    EXPECT_TRUE(cpu.flagSet(SINGLE_STEP));  // run mode left it pending
    EXPECT_EQ(console.take(), "Break @ 00001004\n");
    EXPECT_TRUE(cpu.runLoopPass());
    EXPECT_EQ(cpu.pc(), 0x1006u);
    EXPECT_EQ(cpu.instructionCount.load(), 3u);
    EXPECT_FALSE(cpu.runLoopPass());
    EXPECT_EQ(cpu.instructionCount.load(), 3u);
    EXPECT_EQ(cpu.flags(), DISP_ENABLE_BRKPOINT);
    EXPECT_EQ(console.take(), "");
}

TEST_F(RunLoopTest, IllegalInstructionStopsRunMode) {
    writeMoveqs(0x1000, 2);
    writeWords(0x1004, {ILLEGAL_A});
    cpu.pc() = 0x1000;
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_BRKPOINT);
    // Two MOVEQs and the illegal opcode make three passes. The illegal one is counted too,
    // although pc stays on it.
    EXPECT_EQ(runUntilStopped(100), 3);
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(cpu.instructionCount.load(), 3u);
    EXPECT_EQ(console.take(), "<MC68K>\tgic addr=00001004 code=A000\n");
    // Running again executes the same opcode and stops again.
    cpu.setFlags(PROCESSOR_ACTIVE);
    EXPECT_EQ(runUntilStopped(100), 1);
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(cpu.instructionCount.load(), 4u);
    EXPECT_EQ(console.take(), "<MC68K>\tgic addr=00001004 code=A000\n");
}

TEST_F(RunLoopTest, InterruptsAreLookedAtEvery32ndRunPass) {
    writeMoveqs(0x1000, 200);
    // Vector 30 lies at 30 * 4 = 0x78. Pointing it at the start of the MOVEQs sends pc back to
    // 0x1000 on each acceptance, so 0x1002 after a pass marks a request just taken.
    writeLongAt(30 * 4, 0x1000);
    cpu.stackPointer() = 0x8000;
    cpu.sr() = SR_S;
    cpu.pc() = 0x1000;
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_INTRPT);
    // The pass counter lives on between tests: find where it stands.
    cpu.interruptRequests[30].store(IRQ_PENDING);
    int passes = 0;
    // The loop also aligns the count: it ends on a pass that looked at the requests, so the next
    // look is 32 passes away. The assertion ends the test if 32 passes go by without an
    // acceptance.
    while (cpu.interruptRequests[30].load() & IRQ_PENDING) {
        ASSERT_LT(passes, 32);
        cpu.runLoopPass();
        passes++;
    }
    // The request was taken right before that pass's instruction, which ran
    // at the vector's address.
    EXPECT_EQ(cpu.pc(), 0x1002u);
    cpu.interruptRequests[30].store(IRQ_PENDING);
    // The 31 passes up to the next look must leave the request pending; the pass after them takes
    // it.
    for (int i = 0; i < 31; i++) {
        cpu.runLoopPass();
        ASSERT_TRUE(cpu.interruptRequests[30].load() & IRQ_PENDING) << "pass " << i;
    }
    cpu.runLoopPass();
    EXPECT_FALSE(cpu.interruptRequests[30].load() & IRQ_PENDING);
    EXPECT_EQ(cpu.pc(), 0x1002u);
    // Two acceptances, each pushing 6 bytes: 2 for sr and 4 for pc.
    EXPECT_EQ(cpu.stackPointer(), 0x8000u - 12);
    EXPECT_EQ(console.take(), "");  // DISP_DEVICE_ACCESS is clear
}

TEST_F(RunLoopTest, RunModeIgnoresRequestsWithInterruptsDisabled) {
    writeMoveqs(0x1000, 40);
    writeLongAt(30 * 4, 0x3000);
    cpu.pc() = 0x1000;
    cpu.setFlags(PROCESSOR_ACTIVE);
    cpu.interruptRequests[30].store(IRQ_PENDING);
    // Forty passes include a 32nd one wherever the pass counter stands, so a look made in spite of
    // the clear enable flag would be caught.
    for (int i = 0; i < 40; i++) cpu.runLoopPass();
    EXPECT_EQ(cpu.interruptRequests[30].load(), IRQ_PENDING);
    EXPECT_EQ(cpu.pc(), 0x1000u + 80);
}

TEST_F(RunLoopTest, SingleStepTakesARequestFirst) {
    writeMoveqs(0x1000, 2);
    writeMoveqs(0x3000, 2);
    writeLongAt(30 * 4, 0x3000);
    cpu.stackPointer() = 0x8000;
    cpu.sr() = SR_S;
    cpu.pc() = 0x1000;
    cpu.interruptRequests[30].store(IRQ_PENDING);
    cpu.setFlags(SINGLE_STEP | DISP_ENABLE_INTRPT | DISP_DEVICE_ACCESS);
    // A single step looks at the requests at once, without waiting for a 32nd pass. It accepts
    // slot 30, printed in hex as 1E, then executes the instruction at 0x3000 in the same pass.
    // Acceptance itself is not counted as an instruction.
    cpu.runLoopPass();
    EXPECT_EQ(console.take(), "<M68K INT>\t1E\n");
    EXPECT_EQ(cpu.pc(), 0x3002u);
    // The saved pc is the address of the instruction that did not get to run.
    EXPECT_EQ(longAt(0x7FFC), 0x1000u);
    EXPECT_EQ(cpu.instructionCount.load(), 1u);
}

TEST_F(RunLoopTest, SingleStepLeavesRequestsWithInterruptsDisabled) {
    writeMoveqs(0x1000, 2);
    writeLongAt(30 * 4, 0x3000);
    cpu.pc() = 0x1000;
    cpu.interruptRequests[30].store(IRQ_PENDING);
    cpu.setFlags(SINGLE_STEP | DISP_DEVICE_ACCESS);
    cpu.runLoopPass();
    EXPECT_EQ(cpu.pc(), 0x1002u);
    EXPECT_EQ(cpu.interruptRequests[30].load(), IRQ_PENDING);
    EXPECT_EQ(console.take(), "");
}

// ---- interrupt acceptance ----

class InterruptTest : public FlatMachineTest {
protected:
    // The base set-up must come first, as this adds to the machine it prepares. Each vector gets
    // its own handler address, so pc after a call tells which slot was taken: slot 30 leads to
    // 0x10000 + 0x1E0 = 0x101E0. handlerOf must use the same formula.
    void SetUp() override {
        FlatMachineTest::SetUp();
        for (uint32_t v = 0; v < 256; v++) writeLongAt(v * 4, 0x10000 + v * 0x10);
        cpu.sr() = SR_S;
        cpu.stackPointer() = 0x8000;
        cpu.pc() = 0x1234;
    }
    // Writes the whole byte, pending bit and level together, replacing what the slot held.
    void post(uint32_t slot, uint8_t level = 0) {
        cpu.interruptRequests[slot].store(uint8_t(IRQ_PENDING | level));
    }
    bool pending(uint32_t slot) { return (cpu.interruptRequests[slot].load() & IRQ_PENDING) != 0; }
    uint32_t handlerOf(uint32_t slot) { return 0x10000 + slot * 0x10; }
};

struct Request {
    uint32_t slot;
    uint8_t level;
};

// The state before a single acceptInterrupts call and what that call must leave behind.
struct AcceptanceCase {
    const char* name;
    uint32_t mask;
    std::vector<Request> requests;
    int taken;  // slot taken by one call, -1 for none
    // The taken request's level, 7 after an NMI, or the old mask when nothing is taken.
    uint32_t newMask;
};

// Slot 11, the NMI, goes first whatever the mask is. Otherwise slots 24 to 31 compete: a level
// must be at least the mask, the highest level wins, and a tie goes to the highest slot. With mask
// 2 and levels 1, 2, 1 in slots 24, 25, 26, only slot 25 qualifies.
const AcceptanceCase ACCEPTANCE_CASES[] = {
    {"single level-0 request", 0, {{30, 0}}, 30, 0},
    {"highest slot among equal levels", 0, {{25, 0}, {31, 0}}, 31, 0},
    {"highest slot among equal levels, any order", 0, {{31, 3}, {24, 3}, {27, 3}}, 31, 3},
    {"highest level wins", 0, {{24, 5}, {26, 2}, {31, 1}}, 24, 5},
    {"level equal to the mask is accepted", 3, {{28, 3}}, 28, 3},
    {"level below the mask waits", 4, {{28, 3}}, -1, 4},
    {"mask 1 blocks level 0", 1, {{30, 0}}, -1, 1},
    {"mask 7 blocks level 0", 7, {{24, 0}, {31, 0}}, -1, 7},
    {"only the request above the mask", 2, {{24, 1}, {25, 2}, {26, 1}}, 25, 2},
    {"NMI first", 0, {{30, 0}, {11, 0}, {31, 6}}, 11, 7},
    {"NMI ignores the mask", 7, {{11, 0}}, 11, 7},
    {"slots outside 24-31 are never taken", 0, {{5, 0}, {200, 0}, {23, 0}, {32, 0}, {0, 0}}, -1, 0},
};

TEST_F(InterruptTest, OneCallTakesTheRightRequest) {
    for (const AcceptanceCase& t : ACCEPTANCE_CASES) {
        SCOPED_TRACE(t.name);
        // Requests left waiting by the row before would compete in this one.
        for (auto& r : cpu.interruptRequests) r.store(0);
        // The mask sits in bits 8 to 10 of sr, so mask 3 becomes 0x0300.
        cpu.sr() = SR_S | (t.mask << 8);
        cpu.stackPointer() = 0x8000;
        cpu.pc() = 0x1234;
        for (const Request& r : t.requests) post(r.slot, r.level);
        cpu.acceptInterrupts();
        EXPECT_EQ((cpu.sr() & SR_INTERRUPT_MASK) >> 8, t.newMask);
        // Checks both sides at once: the taken slot has lost its pending bit and the others have
        // kept theirs. With taken at -1 no slot matches, so all must still be pending.
        for (const Request& r : t.requests)
            EXPECT_EQ(pending(r.slot), int(r.slot) != t.taken) << "slot " << r.slot;
        if (t.taken < 0) {
            EXPECT_EQ(cpu.pc(), 0x1234u);
            EXPECT_EQ(cpu.stackPointer(), 0x8000u);
        } else {
            EXPECT_EQ(cpu.pc(), handlerOf(uint32_t(t.taken)));
            EXPECT_EQ(cpu.stackPointer(), 0x7FFAu);
        }
    }
    console.take();
}

TEST_F(InterruptTest, FrameHoldsOldSrAndPc) {
    // Several bits are set so that one lost from the pushed word or from the new sr would show.
    cpu.sr() = SR_S | SR_T | SR_X | SR_N | SR_C;
    post(30);
    cpu.acceptInterrupts();
    EXPECT_EQ(cpu.stackPointer(), 0x7FFAu);
    // The frame lies below 0x8000 with the pc long at 0x7FFC and the sr word under it at 0x7FFA.
    EXPECT_EQ(wordAt(0x7FFA), SR_S | SR_T | SR_X | SR_N | SR_C);
    EXPECT_EQ(longAt(0x7FFC), 0x1234u);
    EXPECT_EQ(cpu.pc(), handlerOf(30));
    // T and the condition codes stay; S is set, the mask is the request's level.
    EXPECT_EQ(cpu.sr(), SR_S | SR_T | SR_X | SR_N | SR_C);
    // Only the pending bit of the request goes.
    EXPECT_EQ(cpu.interruptRequests[30].load(), 0);
}

TEST_F(InterruptTest, TakenRequestKeepsItsLevelBits) {
    cpu.sr() = SR_S | 0x0200;
    post(29, 5);
    // Level 5 passes mask 2. The new sr carries mask 5, while the frame keeps the old mask 2 for
    // the return.
    cpu.acceptInterrupts();
    EXPECT_EQ(cpu.interruptRequests[29].load(), 5);
    EXPECT_EQ(cpu.sr(), SR_S | 0x0500u);
    EXPECT_EQ(wordAt(0x7FFA), SR_S | 0x0200u);
}

TEST_F(InterruptTest, UserStateRequestUsesTheSupervisorStack) {
    cpu.sr() = 0x0000;
    cpu.stackPointer() = 0x3000;  // user stack
    cpu.ssp() = 0x9000;
    post(30);
    // Leaving user state saves the active stack pointer in usp and loads it from ssp before
    // anything is pushed.
    cpu.acceptInterrupts();
    EXPECT_EQ(cpu.usp(), 0x3000u);
    EXPECT_EQ(cpu.stackPointer(), 0x9000u - 6);
    EXPECT_EQ(wordAt(0x9000 - 6), 0x0000);  // pushed with S clear
    EXPECT_EQ(longAt(0x9000 - 4), 0x1234u);
    EXPECT_EQ(cpu.sr(), SR_S);
    EXPECT_EQ(wordAt(0x3000 - 6), 0);  // nothing on the user stack
    EXPECT_EQ(longAt(0x3000 - 4), 0u);
}

TEST_F(InterruptTest, SupervisorStateRequestLeavesTheStoredSlotsAlone) {
    cpu.usp() = 0x1111;
    cpu.ssp() = 0x2222;
    post(24);
    // No stack switch is needed in supervisor state. The frame moves only the active stack
    // pointer; ssp does not follow it.
    cpu.acceptInterrupts();
    EXPECT_EQ(cpu.usp(), 0x1111u);
    EXPECT_EQ(cpu.ssp(), 0x2222u);
}

TEST_F(InterruptTest, NmiComesAloneAndRaisesTheMask) {
    post(11);
    post(30);
    post(25);
    cpu.setFlags(DISP_CODE | DISP_DEVICE_ACCESS);
    cpu.acceptInterrupts();
    EXPECT_EQ(console.take(), "<INT>\tNMI\n");
    EXPECT_EQ(cpu.pc(), handlerOf(11));
    EXPECT_EQ(cpu.sr(), SR_S | 0x0700u);
    EXPECT_EQ(wordAt(0x7FFA), SR_S);
    EXPECT_FALSE(pending(11));
    EXPECT_TRUE(pending(30));
    // The level-0 requests wait while the mask is 7.
    cpu.acceptInterrupts();
    EXPECT_TRUE(pending(30));
    EXPECT_TRUE(pending(25));
    // Once the mask is lowered they come one per call, highest slot first.
    cpu.sr() = SR_S;
    cpu.acceptInterrupts();
    // This text also shows that the call made under mask 7 printed nothing.
    EXPECT_EQ(console.take(), "<M68K INT>\t1E\n");
    cpu.acceptInterrupts();
    EXPECT_EQ(console.take(), "<M68K INT>\t19\n");
    EXPECT_EQ(cpu.pc(), handlerOf(25));
    // Three frames of 6 bytes: the NMI, slot 30 and slot 25.
    EXPECT_EQ(cpu.stackPointer(), 0x8000u - 18);
}

TEST_F(InterruptTest, NotesFollowTheirFlags) {
    struct {
        uint32_t slot;
        uint32_t flags;
        const char* text;
    } cases[] = {
        {30, DISP_DEVICE_ACCESS, "<M68K INT>\t1E\n"},
        {24, DISP_DEVICE_ACCESS | DISP_CODE, "<M68K INT>\t18\n"},
        {31, DISP_CODE, ""},
        {30, 0, ""},
        {11, DISP_CODE, "<INT>\tNMI\n"},
        {11, DISP_DEVICE_ACCESS, ""},
        {11, 0, ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        // An NMI leaves the mask at 7, which would hold back a level-0 request in a later row.
        cpu.sr() = SR_S;
        // setFlags adds to what is set, so the flags of the row before have to go first. The NMI
        // note hangs on DISP_CODE, the note for slots 24 to 31 on DISP_DEVICE_ACCESS.
        cpu.clearFlags(0xFFFFFFFF);
        cpu.setFlags(t.flags);
        post(t.slot);
        cpu.acceptInterrupts();
        EXPECT_FALSE(pending(t.slot));
        EXPECT_EQ(console.take(), t.text);
    }
}

TEST_F(InterruptTest, NoRequestChangesNothing) {
    cpu.setFlags(DISP_CODE | DISP_DEVICE_ACCESS);
    cpu.acceptInterrupts();
    EXPECT_EQ(cpu.pc(), 0x1234u);
    EXPECT_EQ(cpu.sr(), SR_S);
    EXPECT_EQ(cpu.stackPointer(), 0x8000u);
    EXPECT_EQ(console.take(), "");
}

// ---- the illegal-instruction report ----

class IllegalTest : public FlatMachineTest {};

TEST_F(IllegalTest, ReportStopsWithPcOnTheOpcode) {
    const uint16_t opcodes[] = {ILLEGAL_A, ILLEGAL_F, 0x4AFC, 0xAFFF, 0xFFFF};
    for (uint16_t op : opcodes) {
        SCOPED_TRACE(testing::Message() << std::hex << op);
        // Set again for each opcode, because the report clears PROCESSOR_ACTIVE.
        cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_BRKPOINT);
        uint64_t count = cpu.instructionCount.load();
        runAt(0x2000, {op});
        char expected[64];
        std::snprintf(expected, sizeof expected, "<MC68K>\tgic addr=00002000 code=%04X\n", op);
        EXPECT_EQ(console.take(), expected);
        EXPECT_EQ(cpu.pc(), 0x2000u);
        EXPECT_EQ(cpu.flags(), DISP_ENABLE_BRKPOINT);
        EXPECT_EQ(cpu.instructionCount.load(), count + 1);
    }
}

TEST_F(IllegalTest, TracePieceComesRightBeforeTheReport) {
    cpu.setFlags(DISP_CODE);
    runAt(0x00ABCDEE, {ILLEGAL_F});
    // The address piece is printed before the opcode is found illegal, so the report continues on
    // the same line, with no opcode column or mnemonic.
    EXPECT_EQ(console.take(), "00ABCDEE <MC68K>\tgic addr=00ABCDEE code=F000\n");
}

TEST_F(IllegalTest, InstructionCountGrowsByOnePerCall) {
    const uint16_t program[] = {MOVEQ_1_D0, ILLEGAL_A, 0x7203, ILLEGAL_F, 0x4AFC, 0x7405};
    uint64_t expected = 0;
    uint32_t address = 0x4000;
    for (uint16_t op : program) {
        runAt(address, {op});
        EXPECT_EQ(cpu.instructionCount.load(), ++expected) << std::hex << op;
        // Enough for the opcodes in this program only: lines A and F, and 0x4AFC. These leave pc
        // in place, while each MOVEQ moves it by 2.
        bool illegal = (op >> 12) == 0xA || (op >> 12) == 0xF || op == 0x4AFC;
        EXPECT_EQ(cpu.pc(), illegal ? address : address + 2) << std::hex << op;
        address += 2;
    }
    EXPECT_EQ(cpu.d(0), 1u);
    EXPECT_EQ(cpu.d(1), 3u);
    EXPECT_EQ(cpu.d(2), 5u);
    console.take();
}

TEST_F(IllegalTest, CountIs64Bits) {
    // One more instruction carries past 32 bits; a 32-bit count would wrap to 0.
    cpu.instructionCount.store(0xFFFFFFFFull);
    runAt(0x1000, {MOVEQ_1_D0});
    EXPECT_EQ(cpu.instructionCount.load(), 0x100000000ull);
}

class UnmappedFetchTest : public MachineMapTest {};

TEST_F(UnmappedFetchTest, UnmappedPcFetchesFFFFAndStops) {
    cpu.pc() = 0x00100000;
    cpu.setFlags(PROCESSOR_ACTIVE);
    // An unmapped word reads as FFFF, itself a line-F opcode, so running off mapped memory ends in
    // the illegal report. The two R2 notes show that the word is read twice.
    cpu.executeInstruction();
    EXPECT_EQ(console.take(),
              "<DEVICE>\tR2\t00100000\n"
              "<DEVICE>\tR2\t00100000\n"
              "<MC68K>\tgic addr=00100000 code=FFFF\n");
    EXPECT_FALSE(cpu.flagSet(PROCESSOR_ACTIVE));
    EXPECT_EQ(cpu.pc(), 0x00100000u);
}

}  // namespace
