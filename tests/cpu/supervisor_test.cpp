// TRAP, TRAPV, RTE, STOP, RESET, NOP, MOVE USP and the status-register
// moves: one instruction from a prepared state; the user-state traps of the
// privileged instructions; an interrupt taken by the run loop.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/instruction_case.h"

namespace {

// The trace texts and the stacked return addresses in the tables (0x1002, the word after it)
// depend on this value.
constexpr uint32_t AT = 0x1000;

// A start state, one instruction and the state it must leave. StateTest loads the first half, runs
// the instruction once with the trace on and compares the second half.
struct StateCase {
    const char* name;
    std::vector<uint16_t> words;  // the instruction at 0x1000
    // usp and ssp are the stored stack pointers, while the one in use is A7 in registers. The
    // stored value of the current state is not kept up to date: A7 goes there when the state
    // changes, and the other stored value is then loaded into A7. That is why
    // TrapInSupervisorStateKeepsStacks can leave 0x1234 in ssp untouched.
    uint32_t sr, usp, ssp;
    std::vector<std::pair<unsigned, uint32_t>> registers;  // before
    // Long values such as vectors are given as two words, high word first.
    std::vector<std::pair<uint32_t, uint16_t>> memory;     // words before (vectors, frames, operands)
    // after
    uint32_t pc, srAfter, uspAfter, sspAfter;
    // Left empty when the instruction must not alter a register. A7 belongs here whenever the
    // stack moves or the state changes.
    std::vector<std::pair<unsigned, uint32_t>> registersAfter;  // the registers that change
    // Only the listed words are compared; a write elsewhere goes unnoticed by this test.
    std::vector<std::pair<uint32_t, uint16_t>> wordsAfter;      // words written
    const char* trace;
};

// The first row in numbers: TRAP #15 reads its vector at 0x80 + 4 * 15 = 0xBC. From user state A7
// (0x5000) goes to usp, and the frame is built from ssp 0x8000 downwards: six bytes, the old SR at
// 0x7FFA and the return address 0x1002 at 0x7FFC. SR gains the S bit, 0x0004 to 0x2004. RTE undoes
// this: it takes SR and PC from the frame, raises A7 by 6 and, when the new SR has S clear, stores
// A7 in ssp and loads usp.
const StateCase STATE_CASES[] = {
    // TRAP
    {"TrapInUserStateSwitchesStacks", {0x4E4F}, 0x0004, 0, 0x8000, {{A7, 0x5000}}, {{0xBC, 0x0000}, {0xBE, 0x3000}},
     0x3000, 0x2004, 0x5000, 0x8000, {{A7, 0x7FFA}}, {{0x7FFA, 0x0004}, {0x7FFC, 0x0000}, {0x7FFE, 0x1002}},
     "00001000 4E4F                     TRAP #F\n"},
    {"TrapInSupervisorStateKeepsStacks", {0x4E40}, 0x2700, 0x5000, 0x1234, {{A7, 0x8000}},
     {{0x80, 0x0001}, {0x82, 0x0000}}, 0x10000, 0x2700, 0x5000, 0x1234, {{A7, 0x7FFA}},
     {{0x7FFA, 0x2700}, {0x7FFC, 0x0000}, {0x7FFE, 0x1002}}, "00001000 4E40                     TRAP #0\n"},
    {"TrapKeepsTraceBitAndMask", {0x4E45}, 0x8300, 0, 0x8000, {{A7, 0x5000}}, {{0x94, 0x0000}, {0x96, 0x3000}},
     0x3000, 0xA300, 0x5000, 0x8000, {{A7, 0x7FFA}}, {{0x7FFA, 0x8300}, {0x7FFE, 0x1002}},
     "00001000 4E45                     TRAP #5\n"},
    // TRAPV
    {"TrapvWithV", {0x4E76}, 0x2002, 0, 0, {{A7, 0x8000}}, {{0x98, 0x0000}, {0x9A, 0x3000}}, 0x3000, 0x2002, 0, 0,
     {{A7, 0x7FFA}}, {{0x7FFA, 0x2002}, {0x7FFE, 0x1002}}, "00001000 4E76                     TRAPV\n"},
    {"TrapvWithoutV", {0x4E76}, 0x001D, 0, 0, {{A7, 0x8000}}, {}, 0x1002, 0x001D, 0, 0, {}, {},
     "00001000 4E76                     TRAPV\n"},
    // RTE
    {"RteToUserState", {0x4E73}, 0x2000, 0x5000, 0, {{A7, 0x7FFA}}, {{0x7FFA, 0x0011}, {0x7FFC, 0x0000}, {0x7FFE, 0x4000}},
     0x4000, 0x0011, 0x5000, 0x8000, {{A7, 0x5000}}, {}, "00001000 4E73                     RTE\n"},
    {"RteStayingInSupervisorState", {0x4E73}, 0x2000, 0x5000, 0, {{A7, 0x7FFA}},
     {{0x7FFA, 0x2700}, {0x7FFC, 0x0012}, {0x7FFE, 0x3456}}, 0x123456, 0x2700, 0x5000, 0, {{A7, 0x8000}}, {},
     "00001000 4E73                     RTE\n"},
    // STOP does not halt
    {"StopKeepsSupervisorState", {0x4E72, 0x2000}, 0x2700, 0x5000, 0, {{A7, 0x8000}}, {}, 0x1004, 0x2000, 0x5000, 0,
     {}, {}, "00001000 4E72 2000                STOP #$2000\n"},
    {"StopToUserState", {0x4E72, 0x0000}, 0x2700, 0x5000, 0, {{A7, 0x8000}}, {}, 0x1004, 0x0000, 0x5000, 0x8000,
     {{A7, 0x5000}}, {}, "00001000 4E72 0000                STOP #$0000\n"},
    // RESET and NOP change nothing else
    {"Reset", {0x4E70}, 0x271F, 0x5000, 0, {{A7, 0x8000}, {D0, 0x1234}}, {}, 0x1002, 0x271F, 0x5000, 0, {}, {},
     "00001000 4E70                     RESET\n"},
    {"Nop", {0x4E71}, 0x001F, 0, 0x8000, {{A7, 0x5000}}, {}, 0x1002, 0x001F, 0, 0x8000, {}, {},
     "00001000 4E71                     NOP\n"},
    // MOVE USP
    {"MoveToUsp", {0x4E63}, 0x2000, 0x5000, 0, {{A3, 0x12345678}, {A7, 0x8000}}, {}, 0x1002, 0x2000, 0x12345678, 0,
     {}, {}, "00001000 4E63                     MOVE A3,USP\n"},
    {"MoveFromUspToA7", {0x4E6F}, 0x2000, 0x5000, 0, {{A7, 0x8000}}, {}, 0x1002, 0x2000, 0x5000, 0, {{A7, 0x5000}},
     {}, "00001000 4E6F                     MOVE USP,A7\n"},
    {"MoveFromUspToA2", {0x4E6A}, 0x2000, 0x5000, 0, {{A7, 0x8000}}, {}, 0x1002, 0x2000, 0x5000, 0, {{A2, 0x5000}},
     {}, "00001000 4E6A                     MOVE USP,A2\n"},
    // MOVE from SR, in either state
    {"MoveFromSrToDnKeepsUpperWord", {0x40C0}, 0x2704, 0, 0, {{D0, 0x12345678}}, {}, 0x1002, 0x2704, 0, 0,
     {{D0, 0x12342704}}, {}, "00001000 40C0                     MOVE SR,D0\n"},
    {"MoveFromSrPreDecA7InUserState", {0x40E7}, 0x0015, 0, 0x8000, {{A7, 0x5000}}, {}, 0x1002, 0x0015, 0, 0x8000,
     {{A7, 0x4FFE}}, {{0x4FFE, 0x0015}}, "00001000 40E7                     MOVE SR,-(A7)\n"},
    {"MoveFromSrPostInc", {0x40D8}, 0x2000, 0, 0, {{A0, 0x6000}}, {}, 0x1002, 0x2000, 0, 0, {{A0, 0x6002}},
     {{0x6000, 0x2000}}, "00001000 40D8                     MOVE SR,(A0)+\n"},
    {"MoveFromSrDisp", {0x40E9, 0x0010}, 0x2701, 0, 0, {{A1, 0x6000}}, {}, 0x1004, 0x2701, 0, 0, {},
     {{0x6010, 0x2701}}, "00001000 40E9 0010                MOVE SR,$0010(A1)\n"},
    {"MoveFromSrAbsL", {0x40F9, 0x0000, 0x6000}, 0x2008, 0, 0, {}, {}, 0x1006, 0x2008, 0, 0, {}, {{0x6000, 0x2008}},
     "00001000 40F9 0000 6000           MOVE SR,$00006000\n"},
    // MOVE to SR in supervisor state
    {"MoveImmToSrKeepsStacks", {0x46FC, 0x2700}, 0x2000, 0x5000, 0, {{A7, 0x8000}}, {}, 0x1004, 0x2700, 0x5000, 0,
     {}, {}, "00001000 46FC 2700                MOVE #$2700,SR\n"},
    {"MoveImmToSrEntersUserState", {0x46FC, 0x0000}, 0x2000, 0x5000, 0, {{A7, 0x8000}}, {}, 0x1004, 0x0000, 0x5000,
     0x8000, {{A7, 0x5000}}, {}, "00001000 46FC 0000                MOVE #$0000,SR\n"},
    {"MoveDnToSr", {0x46C3}, 0x2000, 0, 0, {{D3, 0xFFFF271F}}, {}, 0x1002, 0x271F, 0, 0, {}, {},
     "00001000 46C3                     MOVE D3,SR\n"},
    {"MoveDispToSr", {0x46E9, 0xFFFE}, 0x2000, 0, 0, {{A1, 0x6002}}, {{0x6000, 0x2304}}, 0x1004, 0x2304, 0, 0, {}, {},
     "00001000 46E9 FFFE                MOVE $FFFE(A1),SR\n"},
    {"MovePostIncToSrSteps", {0x46D8}, 0x2000, 0, 0, {{A0, 0x6000}}, {{0x6000, 0x2001}}, 0x1002, 0x2001, 0, 0,
     {{A0, 0x6002}}, {}, "00001000 46D8                     MOVE (A0)+,SR\n"},
    // MOVE to CCR takes only the low byte
    {"MoveImmToCcr", {0x44FC, 0xFF1F}, 0x2700, 0, 0, {}, {}, 0x1004, 0x271F, 0, 0, {}, {},
     "00001000 44FC FF1F                MOVE #$FF1F,CCR\n"},
    {"MoveDnToCcr", {0x44C1}, 0x2713, 0, 0, {{D1, 0xFFFF0004}}, {}, 0x1002, 0x2704, 0, 0, {}, {},
     "00001000 44C1                     MOVE D1,CCR\n"},
    {"MovePcDispToCcr", {0x44FA, 0x0004}, 0x2000, 0, 0, {}, {{0x1006, 0x12E0}}, 0x1004, 0x20E0, 0, 0, {}, {},
     "00001000 44FA 0004                MOVE $0004(PC),CCR\n"},
    {"MovePostIncToCcrInUserState", {0x44D8}, 0x0000, 0, 0x8000, {{A0, 0x6000}}, {{0x6000, 0x0015}}, 0x1002, 0x0015,
     0, 0x8000, {{A0, 0x6002}}, {}, "00001000 44D8                     MOVE (A0)+,CCR\n"},
    {"MoveAbsLToCcr", {0x44F9, 0x0000, 0x6000}, 0x2010, 0, 0, {}, {{0x6000, 0x0003}}, 0x1006, 0x2003, 0, 0, {}, {},
     "00001000 44F9 0000 6000           MOVE $00006000,CCR\n"},
};

// GoogleTest finds this by argument lookup and prints the name for a parameter instead of its raw
// bytes. It has to stay in the namespace of StateCase to be found.
void PrintTo(const StateCase& k, std::ostream* os) { *os << k.name; }

class StateTest : public FlatMachineTest, public ::testing::WithParamInterface<StateCase> {};

// The setup writes the stored stack pointers and A7 separately, so a row can start with values
// that disagree and show which of them the instruction used.
TEST_P(StateTest, ExecutesAndTraces) {
    const StateCase& k = GetParam();
    cpu.sr() = k.sr;
    cpu.usp() = k.usp;
    cpu.ssp() = k.ssp;
    // A7 in this list is the stack pointer of the state chosen by sr, and sits beside usp and ssp
    // rather than replacing either.
    for (auto [reg, value] : k.registers) cpu.generalRegister(reg) = value;
    for (auto [address, value] : k.memory) writeWords(address, {value});
    // The returned registers are the base of the comparison below, so registers without an entry
    // in registersAfter need no expected value in the table.
    auto before = runTracedAt(AT, k.words);

    EXPECT_EQ(console.take(), k.trace);
    EXPECT_EQ(cpu.pc(), k.pc);
    EXPECT_EQ(cpu.sr(), k.srAfter);
    EXPECT_EQ(cpu.usp(), k.uspAfter);
    EXPECT_EQ(cpu.ssp(), k.sspAfter);
    expectGeneralRegisters(before, k.registersAfter);
    // The address is added to a failure, as the values alone do not tell which word of a frame is
    // wrong.
    for (auto [address, value] : k.wordsAfter) EXPECT_EQ(wordAt(address), value) << std::hex << address;
}

// The row name becomes part of the test name, so it must be unique in the table and consist of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(State, StateTest, ::testing::ValuesIn(STATE_CASES),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// ---- privileged instructions in user state ----

struct UserStateCase {
    // The row keeps two texts because these instructions write to the console even with the trace
    // off.
    const char* name;
    std::vector<uint16_t> words;
    // Address of the vector that the trap reads. In these rows it is 0x80 + 4 * the low four bits
    // of the opcode: 0x46DA ends in A, so 0x80 + 40 = 0xA8.
    uint32_t vector;
    const char* withoutTrace;  // DISP_CODE clear
    const char* withTrace;     // DISP_CODE set
};

// The texts come in two forms. MOVE to SR writes its instruction line only with the trace on and
// puts the trap note on a line of its own. The others write their instruction text in both cases,
// with the note on the same line, and only the leading address depends on the trace.
const UserStateCase USER_STATE_CASES[] = {
    {"MoveDnToSr", {0x46C3}, 0x8C, "<User State! TRAP!>\n",
     "00001000 46C3                     MOVE D3,SR\n<User State! TRAP!>\n"},
    {"MovePostIncToSr", {0x46DA}, 0xA8, "<User State! TRAP!>\n",
     "00001000 46DA                     MOVE (A2)+,SR\n<User State! TRAP!>\n"},
    {"MovePreDecToSr", {0x46E2}, 0x88, "<User State! TRAP!>\n",
     "00001000 46E2                     MOVE -(A2),SR\n<User State! TRAP!>\n"},
    {"MoveImmToSr", {0x46FC, 0x2700}, 0xB0, "<User State! TRAP!>\n",
     "00001000 46FC 2700                MOVE #$2700,SR\n<User State! TRAP!>\n"},
    {"MoveAbsLToSr", {0x46F9, 0x0000, 0x6000}, 0xA4, "<User State! TRAP!>\n",
     "00001000 46F9 0000 6000           MOVE $00006000,SR\n<User State! TRAP!>\n"},
    {"MoveToUsp", {0x4E63}, 0x8C, "4E63                     MOVE A3,USP <User State! TRAP!>\n",
     "00001000 4E63                     MOVE A3,USP <User State! TRAP!>\n"},
    {"MoveFromUsp", {0x4E6A}, 0xA8, "4E6A                     MOVE USP,A2 <User State! TRAP!>\n",
     "00001000 4E6A                     MOVE USP,A2 <User State! TRAP!>\n"},
    {"Reset", {0x4E70}, 0x80, "4E70                     RESET <User State! TRAP!>\n",
     "00001000 4E70                     RESET <User State! TRAP!>\n"},
    {"Stop", {0x4E72, 0x2700}, 0x88, "4E72 2700                STOP #$2700 <User State! TRAP!>\n",
     "00001000 4E72 2700                STOP #$2700 <User State! TRAP!>\n"},
    {"Rte", {0x4E73}, 0x8C, "4E73                     RTE <User State! TRAP!>\n",
     "00001000 4E73                     RTE <User State! TRAP!>\n"},
};

void PrintTo(const UserStateCase& k, std::ostream* os) { *os << k.name; }

class UserStateTest : public FlatMachineTest, public ::testing::WithParamInterface<UserStateCase> {};

// Runs each instruction in user state, first without and then with the trace. The trap must come
// before any effect of the instruction: SR, USP, A2 and A3 start with values that would give away
// a partial execution.
TEST_P(UserStateTest, WritesItsTextAndTraps) {
    const UserStateCase& k = GetParam();
    for (bool trace : {false, true}) {
        SCOPED_TRACE(trace ? "DISP_CODE set" : "DISP_CODE clear");
        clearProcessorState();
        if (trace) cpu.setFlags(DISP_CODE);
        // User state with X, V and C set. The trap must stack exactly this value and then add only
        // the S bit, which gives 0x2013.
        cpu.sr() = 0x0013;
        cpu.stackPointer() = 0x5000;
        cpu.ssp() = 0x8000;
        cpu.a(2) = 0x6000;
        cpu.a(3) = 0x12345678;
        // A stale value that the trap has to replace with the live A7. If MOVE USP,A2 were carried
        // out, A2 would receive this 0x4444; if MOVE A3,USP were, USP would become 0x12345678.
        cpu.usp() = 0x4444;
        // The handler address contains the vector's own address, 0x308C for 0x8C, so the PC check
        // also tells which vector was read.
        writeLongAt(k.vector, 0x3000 + k.vector);
        // Clears the six bytes from 0x7FFA to 0x7FFF where the frame will go, so what is found
        // there afterwards was stacked by this pass.
        writeLongAt(0x7FFA, 0);
        writeWords(0x7FFE, {0});
        for (size_t i = 0; i < k.words.size(); i++) writeWords(AT + 2 * uint32_t(i), {k.words[i]});
        cpu.pc() = AT;
        step();

        EXPECT_EQ(console.take(), trace ? k.withTrace : k.withoutTrace);
        EXPECT_EQ(cpu.pc(), 0x3000 + k.vector);
        EXPECT_EQ(cpu.sr(), 0x2013u);
        EXPECT_EQ(cpu.usp(), 0x5000u);  // the user A7, not the instruction's operand
        EXPECT_EQ(cpu.stackPointer(), 0x7FFAu);
        EXPECT_EQ(wordAt(0x7FFA), 0x0013u);
        EXPECT_EQ(longAt(0x7FFC), 0x1002u);  // the address + 2, whatever the length
        EXPECT_EQ(cpu.a(2), 0x6000u);        // no operand step
        EXPECT_EQ(cpu.a(3), 0x12345678u);
        // The second pass, with the trace on, starts without the program, vector and frame of the
        // first.
        memory().wipeWritten();
    }
}

INSTANTIATE_TEST_SUITE_P(UserState, UserStateTest, ::testing::ValuesIn(USER_STATE_CASES),
                         [](const ::testing::TestParamInfo<UserStateCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- decode holes ----

class SupervisorTest : public InstructionTest {};

// These opcodes lie among the valid forms tested above, so a decoder that matches too broadly
// would run them as one of those moves.
TEST_F(SupervisorTest, FormsWithoutAHandlerAreIllegal) {
    // MOVE An,SR / An,CCR / SR,An; MOVE SR,d16(PC); MOVE to SR with mode 7 register 5; 0x4E74
    for (uint16_t op : {0x46C8, 0x44C9, 0x40CA, 0x40FA, 0x40FC, 0x46FD, 0x44FF, 0x4E74}) {
        // Set for each opcode; in supervisor state the user-state trap plays no part in the
        // outcome.
        cpu.sr() = 0x2000;
        expectIllegal({op}, false);
    }
}

// The counterpart of the user-state cases, where some of these same instructions write text even
// without the trace.
TEST_F(SupervisorTest, NoTextWithoutTraceInSupervisorState) {
    cpu.sr() = 0x2000;
    cpu.stackPointer() = 0x8000;
    // Vector of TRAP #0. No code is needed at 0x2000, since the test ends once the trap has loaded
    // the PC.
    writeLongAt(0x80, 0x2000);
    runAt(AT, {0x4E71});                 // NOP
    runAt(AT, {0x4E70});                 // RESET
    runAt(AT, {0x4E63});                 // MOVE A3,USP
    runAt(AT, {0x46FC, 0x2700});         // MOVE #$2700,SR
    runAt(AT, {0x4E40});                 // TRAP #0
    EXPECT_EQ(console.take(), "");
    // Shows that the TRAP really ran; an empty console alone would also fit a processor that did
    // nothing.
    EXPECT_EQ(cpu.pc(), 0x2000u);
}

// TRAP in user state, then RTE back to the instruction after it.
TEST_F(SupervisorTest, TrapAndRteRoundTrip) {
    // N is set so that the return can be checked: MOVEQ #1 in the handler clears it, and only the
    // SR from the frame can bring it back.
    cpu.sr() = 0x0008;
    cpu.stackPointer() = 0x5000;
    cpu.ssp() = 0x8000;
    // TRAP #3 reads its vector at 0x80 + 4 * 3 = 0x8C.
    writeLongAt(0x8C, 0x3000);
    writeWords(AT, {0x4E43, 0x4E71});  // TRAP #3; NOP
    writeWords(0x3000, {0x7001, 0x4E73});  // MOVEQ #1,D0; RTE
    cpu.pc() = AT;
    // Four steps: TRAP, MOVEQ, RTE and the NOP after the trap, which leaves the PC at 0x1004.
    for (int i = 0; i < 4; i++) step();
    EXPECT_EQ(cpu.d(0), 1u);
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(cpu.sr(), 0x0008u);
    EXPECT_EQ(cpu.stackPointer(), 0x5000u);
    // The frame is gone: ssp went down to 0x7FFA for the handler and is back where it started.
    EXPECT_EQ(cpu.ssp(), 0x8000u);
    // Stored by the TRAP when it left user state; the return loads it into A7 without clearing it.
    EXPECT_EQ(cpu.usp(), 0x5000u);
}

// STOP in user state in the last word of RAM: the note of the immediate's
// re-read falls after the column, inside the text it belongs to.
class UserStateUnmappedTest : public MachineMapTest {};

// The opcode fills the last RAM word, so its immediate lies at 0x100000, where nothing is mapped.
// The read gives FFFF and a device note. It happens twice, once for the hex column and once for
// the text, so the first note comes before the column and the second splits the line.
TEST_F(UserStateUnmappedTest, StopNotesTheTextReadAfterTheColumn) {
    for (bool trace : {false, true}) {
        SCOPED_TRACE(trace ? "DISP_CODE set" : "DISP_CODE clear");
        clearProcessorState();
        if (trace) cpu.setFlags(DISP_CODE);
        cpu.writeWord(0x0FFFFE, 0x4E72);
        // The vector for opcode 0x4E72, 0x80 + 4 * 2, written as two words to point at 0x3000.
        cpu.writeWord(0x88, 0x0000);
        cpu.writeWord(0x8A, 0x3000);
        cpu.sr() = 0x0000;
        cpu.stackPointer() = 0x5000;
        cpu.ssp() = 0x8000;
        cpu.pc() = 0x0FFFFE;
        cpu.executeInstruction();
        // Turning the trace on adds only the address in front; both notes and the instruction text
        // appear either way.
        EXPECT_EQ(console.take(), std::string(trace ? "000FFFFE " : "") +
                                      "<DEVICE>\tR2\t00100000\n"
                                      "4E72 FFFF                <DEVICE>\tR2\t00100000\n"
                                      "STOP #$FFFF <User State! TRAP!>\n");
        EXPECT_EQ(cpu.pc(), 0x3000u);
        // The trap sets S on the old SR of 0. The FFFF read as the immediate must not reach SR.
        EXPECT_EQ(cpu.sr(), 0x2000u);
    }
}

// ---- interrupts taken by the run loop and left with RTE ----

class InterruptTest : public FlatMachineTest {
protected:
    static constexpr uint32_t HANDLER = 0x3000;
    // Index into interruptRequests and also the vector number: the handler address is stored at 30
    // * 4 = 0x78.
    static constexpr uint32_t SLOT = 30;

    // STOP #$0000 (to user state, mask 0) then BRA to itself; the handler
    // sets D0 and returns.
    void SetUp() override {
        // The base class goes first, so that its own setup cannot undo the program and registers
        // written below.
        FlatMachineTest::SetUp();
        // STOP takes two words, which puts the BRA at 0x1004. That is the address the interrupt
        // must stack and the RTE must return to.
        writeWords(AT, {0x4E72, 0x0000, 0x60FE});
        writeWords(HANDLER, {0x7001, 0x4E73});
        writeLongAt(SLOT * 4, HANDLER);
        // Starts in supervisor state, because STOP traps in user state. Its immediate 0 then
        // lowers the mask from 7 to 0 and switches A7 from 0x8000 to the user stack at 0x5000.
        cpu.sr() = 0x2700;
        cpu.stackPointer() = 0x8000;
        cpu.usp() = 0x5000;
        cpu.pc() = AT;
    }
};

// Follows one request pass by pass, so that the state can be checked inside the handler as well as
// after it. SINGLE_STEP is set again before each pass.
TEST_F(InterruptTest, SingleStepsTakeTheRequestAndReturn) {
    cpu.setFlags(DISP_ENABLE_INTRPT);
    cpu.setFlags(SINGLE_STEP);
    ASSERT_TRUE(cpu.runLoopPass());  // STOP #$0000
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(cpu.sr(), 0x0000u);
    EXPECT_EQ(cpu.stackPointer(), 0x5000u);
    EXPECT_EQ(cpu.ssp(), 0x8000u);

    // Raised only after the STOP, when the mask is 0 and the program is in user state, so the
    // interrupt has to switch stacks.
    cpu.interruptRequests[SLOT].store(IRQ_PENDING);
    cpu.setFlags(SINGLE_STEP);
    ASSERT_TRUE(cpu.runLoopPass());  // the request, then the handler's MOVEQ
    // Taking the request also empties its slot; if it stayed pending, the handler could be entered
    // again after the RTE.
    EXPECT_EQ(cpu.interruptRequests[SLOT].load(), 0u);
    EXPECT_EQ(cpu.d(0), 1u);
    // Accepting the request does not use up the pass: the first instruction of the handler has
    // already run, so the PC is one word past its start.
    EXPECT_EQ(cpu.pc(), HANDLER + 2);
    EXPECT_EQ(cpu.sr(), 0x2000u);
    EXPECT_EQ(cpu.usp(), 0x5000u);
    // The frame is built from 0x8000 down to 0x7FFA: SR first, then the long return address at
    // 0x7FFC.
    EXPECT_EQ(cpu.stackPointer(), 0x7FFAu);
    EXPECT_EQ(wordAt(0x7FFA), 0x0000u);
    EXPECT_EQ(longAt(0x7FFC), 0x1004u);

    cpu.setFlags(SINGLE_STEP);
    ASSERT_TRUE(cpu.runLoopPass());  // RTE
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(cpu.sr(), 0x0000u);
    EXPECT_EQ(cpu.stackPointer(), 0x5000u);
    EXPECT_EQ(cpu.ssp(), 0x8000u);
    // The interrupt line expected in the next test must not appear here, where DISP_DEVICE_ACCESS
    // is not set.
    EXPECT_EQ(console.take(), "");
}

// The same round trip without stopping in between. It is not fixed in which pass the request is
// taken, so only the final state is checked, and that is the same for any number of BRAs before
// and after the handler.
TEST_F(InterruptTest, RunModeTakesTheRequestAndReturns) {
    cpu.setFlags(SINGLE_STEP);
    // The STOP is run as a single step before the request exists, so the free-running part starts
    // at the BRA in user state.
    ASSERT_TRUE(cpu.runLoopPass());  // STOP #$0000
    cpu.interruptRequests[SLOT].store(IRQ_PENDING);
    cpu.setFlags(PROCESSOR_ACTIVE | DISP_ENABLE_INTRPT | DISP_DEVICE_ACCESS);
    // Twice the longest wait, which leaves room for the two handler instructions and the return to
    // the BRA.
    for (int i = 0; i < 64; i++) cpu.runLoopPass();  // within 32 passes the request is looked at

    // 1E is slot 30 in hex. A single line shows that the request was taken once.
    EXPECT_EQ(console.take(), "<M68K INT>\t1E\n");
    EXPECT_EQ(cpu.interruptRequests[SLOT].load(), 0u);
    EXPECT_EQ(cpu.d(0), 1u);
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(cpu.sr(), 0x0000u);
    EXPECT_EQ(cpu.stackPointer(), 0x5000u);
    EXPECT_EQ(cpu.ssp(), 0x8000u);
    // One STOP and 64 passes of one instruction each; taking the interrupt does not count as an
    // instruction.
    EXPECT_EQ(cpu.instructionCount.load(), 65u);
}

}  // namespace
