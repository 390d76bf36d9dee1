// Bcc, BRA, BSR, DBcc, JMP, JSR, RTS and RTR: one instruction from a
// prepared state, checked in registers, sr, stack, pc and trace line.
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/instruction_case.h"

namespace {

// One row is one run of FlowTest. The fields down to memory set up the machine, the words run as a
// single instruction at 0x1000, and the rest is what must be found afterwards. Fields are filled
// by position, so a new field has to go into every row at the same place.
struct FlowCase {
    const char* name;
    std::vector<uint16_t> words;  // the instruction at 0x1000
    // Loaded as the whole status register. The low five bits are X, N, Z, V and C from bit 4 down,
    // so 0x000A is N with V and 0x0004 is Z alone.
    uint32_t sr;
    // Upper halves are often filled so that the width of an access shows. In JmpIndexWord, D3 =
    // 0x0001FFFF counts as the word -1, and the target is 0x3000 + 4 - 1 = 0x3003; taken as a long
    // it would land 0x20000 higher.
    std::vector<std::pair<unsigned, uint32_t>> registers;       // before
    // A return address needs two entries, high word first: 0x0001 at 0x7FFC and 0x2346 at 0x7FFE
    // make RTS go to 0x00012346.
    std::vector<std::pair<uint32_t, uint16_t>> memory;          // words before
    // Branch displacements count from 0x1002, the address after the opcode word, even when the
    // displacement has a word of its own. The byte 0x80 is -128 and gives 0x0F82; the word 0x1234
    // gives 0x2236. The byte 0xFF is a plain -1, so BraMinusOne ends at the odd address 0x1001,
    // from which nothing is fetched because the run ends there.
    uint32_t pc;                                                // after
    // DBcc rows show that just the low word counts: 0x00010000 becomes 0x0001FFFF, with no borrow
    // from the upper half. A listed register may also keep its value, as D1 = 3 does in
    // DbeqWithZFallsThrough.
    std::vector<std::pair<unsigned, uint32_t>> registersAfter;  // the registers that change
    // Only the listed addresses are read back. For the calls this is the pushed return address,
    // which depends on the instruction length: 0x1002 for BSR.S, 0x1004 for BSR.W and 0x1006 for
    // JSR with a long address.
    std::vector<std::pair<uint32_t, uint32_t>> longsAfter;      // longs written
    // Differs from sr in the two RTR rows alone. A popped 0xFFFF turns 0x2700 into 0x27FF, and a
    // popped 0xA700 turns 0x201F into 0x2000, since the upper byte stays as it was.
    uint32_t srAfter;
    // Compared as a whole, so column spacing, the tab and the final newline all count. Branch rows
    // end with the raw displacement as encoded, $FE and not -2.
    const char* trace;
};

// Targets, return addresses and trace texts in the rows are worked out from this address, so
// moving it means recalculating them all.
constexpr uint32_t AT = 0x1000;

// Calls that use A7 in their target need the value from before the push. JsrPcIndex adds 0x1002,
// the displacement 0xFE as -2 and A7 = 0x8000 to reach 0x9000; with the lowered A7 of 0x7FFC it
// would reach 0x8FFC.
const FlowCase FLOW_CASES[] = {
    // BRA
    {"BraShortForward", {0x6010}, 0x2000, {}, {}, 0x1012, {}, {}, 0x2000,
     "00001000 6010                     BRA $00001012\t($10)\n"},
    {"BraToItself", {0x60FE}, 0x2000, {}, {}, 0x1000, {}, {}, 0x2000,
     "00001000 60FE                     BRA $00001000\t($FE)\n"},
    {"BraMinusOne", {0x60FF}, 0x2000, {}, {}, 0x1001, {}, {}, 0x2000,
     "00001000 60FF                     BRA $00001001\t($FF)\n"},
    {"BraShortMostNegative", {0x6080}, 0x2000, {}, {}, 0x0F82, {}, {}, 0x2000,
     "00001000 6080                     BRA $00000F82\t($80)\n"},
    {"BraWordForward", {0x6000, 0x1234}, 0x2000, {}, {}, 0x2236, {}, {}, 0x2000,
     "00001000 6000 1234                BRA $00002236\t($1234)\n"},
    {"BraWordBackward", {0x6000, 0xF000}, 0x2000, {}, {}, 0x0002, {}, {}, 0x2000,
     "00001000 6000 F000                BRA $00000002\t($F000)\n"},
    {"BraWordZero", {0x6000, 0x0000}, 0x2000, {}, {}, 0x1002, {}, {}, 0x2000,
     "00001000 6000 0000                BRA $00001002\t($0000)\n"},
    // Bcc taken and not taken; the target is printed either way
    {"BeqWordZeroNotTaken", {0x6700, 0x0000}, 0x2000, {}, {}, 0x1004, {}, {}, 0x2000,
     "00001000 6700 0000                BEQ $00001002\t($0000)\n"},
    {"BeqWordTaken", {0x6700, 0xFF00}, 0x2004, {}, {}, 0x0F02, {}, {}, 0x2004,
     "00001000 6700 FF00                BEQ $00000F02\t($FF00)\n"},
    {"BneShortNotTaken", {0x6620}, 0x0004, {}, {}, 0x1002, {}, {}, 0x0004,
     "00001000 6620                     BNE $00001022\t($20)\n"},
    {"BneShortTaken", {0x66E0}, 0x0000, {}, {}, 0x0FE2, {}, {}, 0x0000,
     "00001000 66E0                     BNE $00000FE2\t($E0)\n"},
    {"BgeWithNAndVTaken", {0x6C04}, 0x000A, {}, {}, 0x1006, {}, {}, 0x000A,
     "00001000 6C04                     BGE $00001006\t($04)\n"},
    {"BltWithNAndVNotTaken", {0x6D04}, 0x000A, {}, {}, 0x1002, {}, {}, 0x000A,
     "00001000 6D04                     BLT $00001006\t($04)\n"},
    {"BgtWithZNotTaken", {0x6E04}, 0x0004, {}, {}, 0x1002, {}, {}, 0x0004,
     "00001000 6E04                     BGT $00001006\t($04)\n"},
    {"BleWithZTaken", {0x6F04}, 0x0004, {}, {}, 0x1006, {}, {}, 0x0004,
     "00001000 6F04                     BLE $00001006\t($04)\n"},
    // BSR pushes the address of the next instruction
    {"BsrShort", {0x6106}, 0x2000, {{A7, 0x8000}}, {}, 0x1008, {{A7, 0x7FFC}}, {{0x7FFC, 0x1002}}, 0x2000,
     "00001000 6106                     BSR $00001008\t($06)\n"},
    {"BsrWordBackward", {0x6100, 0xFF00}, 0x0000, {{A7, 0x5000}}, {}, 0x0F02, {{A7, 0x4FFC}}, {{0x4FFC, 0x1004}},
     0x0000, "00001000 6100 FF00                BSR $00000F02\t($FF00)\n"},
    // DBcc
    {"DbfLowWordWraps", {0x51C8, 0xFFFE}, 0x2000, {{D0, 0x00010000}}, {}, 0x1004, {{D0, 0x0001FFFF}}, {}, 0x2000,
     "00001000 51C8 FFFE                DBF D0,$00001000\n"},
    {"DbfOneToZeroBranches", {0x51C8, 0xFFFE}, 0x2000, {{D0, 0x00000001}}, {}, 0x1000, {{D0, 0x00000000}}, {},
     0x2000, "00001000 51C8 FFFE                DBF D0,$00001000\n"},
    {"DbfBackward", {0x51CB, 0xFFFA}, 0x2000, {{D3, 0xABCD0005}}, {}, 0x0FFC, {{D3, 0xABCD0004}}, {}, 0x2000,
     "00001000 51CB FFFA                DBF D3,$00000FFC\n"},
    {"DbfForward", {0x51CA, 0x0100}, 0x2000, {{D2, 0x8000}}, {}, 0x1102, {{D2, 0x7FFF}}, {}, 0x2000,
     "00001000 51CA 0100                DBF D2,$00001102\n"},
    {"DbeqWithZFallsThrough", {0x57C9, 0xFFFE}, 0x0004, {{D1, 3}}, {}, 0x1004, {{D1, 3}}, {}, 0x0004,
     "00001000 57C9 FFFE                DBEQ D1,$00001000\n"},
    {"DbeqWithoutZCounts", {0x57C9, 0xFFFE}, 0x0000, {{D1, 3}}, {}, 0x1000, {{D1, 2}}, {}, 0x0000,
     "00001000 57C9 FFFE                DBEQ D1,$00001000\n"},
    {"DbtNeverCounts", {0x50CA, 0xFFFE}, 0x0000, {{D2, 0}}, {}, 0x1004, {{D2, 0}}, {}, 0x0000,
     "00001000 50CA FFFE                DBT D2,$00001000\n"},
    {"DbccWithCarryCounts", {0x54C8, 0x0010}, 0x0001, {{D0, 0xFFFF0000}}, {}, 0x1004, {{D0, 0xFFFFFFFF}}, {},
     0x0001, "00001000 54C8 0010                DBCC D0,$00001012\n"},
    // JMP: every control mode
    {"JmpInd", {0x4ED0}, 0x2000, {{A0, 0x3000}}, {}, 0x3000, {}, {}, 0x2000,
     "00001000 4ED0                     JMP (A0)\n"},
    {"JmpDisp", {0x4EE9, 0xFFFE}, 0x2000, {{A1, 0x3000}}, {}, 0x2FFE, {}, {}, 0x2000,
     "00001000 4EE9 FFFE                JMP $FFFE(A1)\n"},
    {"JmpIndexWord", {0x4EF2, 0x3004}, 0x2000, {{A2, 0x3000}, {D3, 0x0001FFFF}}, {}, 0x3003, {}, {}, 0x2000,
     "00001000 4EF2 3004                JMP $04(A2,X3)\n"},
    {"JmpIndexLong", {0x4EF2, 0x9A38}, 0x2000, {{A2, 0x3000}, {A1, 0x00010000}}, {}, 0x13038, {}, {}, 0x2000,
     "00001000 4EF2 9A38                JMP $38(A2,X9)\n"},
    {"JmpAbsWSignExtends", {0x4EF8, 0x8000}, 0x2000, {}, {}, 0xFFFF8000, {}, {}, 0x2000,
     "00001000 4EF8 8000                JMP $8000\n"},
    {"JmpAbsL", {0x4EF9, 0x0012, 0x3456}, 0x2000, {}, {}, 0x00123456, {}, {}, 0x2000,
     "00001000 4EF9 0012 3456           JMP $00123456\n"},
    {"JmpPcDisp", {0x4EFA, 0x0100}, 0x2000, {}, {}, 0x1102, {}, {}, 0x2000,
     "00001000 4EFA 0100                JMP $0100(PC)\n"},
    {"JmpPcIndex", {0x4EFB, 0x0006}, 0x2000, {{D0, 0x10}}, {}, 0x1018, {}, {}, 0x2000,
     "00001000 4EFB 0006                JMP $06(PC,X0)\n"},
    // JSR: the target from the registers before the push
    {"JsrIndA7", {0x4E97}, 0x2000, {{A7, 0x8000}}, {}, 0x8000, {{A7, 0x7FFC}}, {{0x7FFC, 0x1002}}, 0x2000,
     "00001000 4E97                     JSR (A7)\n"},
    {"JsrDispA7", {0x4EAF, 0x0004}, 0x2000, {{A7, 0x8000}}, {}, 0x8004, {{A7, 0x7FFC}}, {{0x7FFC, 0x1004}}, 0x2000,
     "00001000 4EAF 0004                JSR $0004(A7)\n"},
    {"JsrIndex", {0x4EB0, 0x1880}, 0x2000, {{A0, 0x3000}, {D1, 0x100}, {A7, 0x8000}}, {}, 0x3080, {{A7, 0x7FFC}},
     {{0x7FFC, 0x1004}}, 0x2000, "00001000 4EB0 1880                JSR $80(A0,X1)\n"},
    {"JsrAbsW", {0x4EB8, 0x2000}, 0x2000, {{A7, 0x8000}}, {}, 0x2000, {{A7, 0x7FFC}}, {{0x7FFC, 0x1004}}, 0x2000,
     "00001000 4EB8 2000                JSR $2000\n"},
    {"JsrAbsL", {0x4EB9, 0x0000, 0x4000}, 0x2000, {{A7, 0x8000}}, {}, 0x4000, {{A7, 0x7FFC}}, {{0x7FFC, 0x1006}},
     0x2000, "00001000 4EB9 0000 4000           JSR $00004000\n"},
    {"JsrPcDispShowsTarget", {0x4EBA, 0xFFF0}, 0x2000, {{A7, 0x8000}}, {}, 0x0FF2, {{A7, 0x7FFC}},
     {{0x7FFC, 0x1004}}, 0x2000, "00001000 4EBA FFF0                JSR $00000FF2 > $FFF0(PC)\n"},
    {"JsrPcIndex", {0x4EBB, 0xF8FE}, 0x2000, {{A7, 0x8000}}, {}, 0x9000, {{A7, 0x7FFC}}, {{0x7FFC, 0x1004}},
     0x2000, "00001000 4EBB F8FE                JSR $FE(PC,X15)\n"},
    // RTS, RTR
    {"Rts", {0x4E75}, 0x2000, {{A7, 0x7FFC}}, {{0x7FFC, 0x0001}, {0x7FFE, 0x2346}}, 0x00012346, {{A7, 0x8000}}, {},
     0x2000, "00001000 4E75                     RTS\n"},
    {"RtrSetsOnlyTheLowByte", {0x4E77}, 0x2700, {{A7, 0x7FFA}}, {{0x7FFA, 0xFFFF}, {0x7FFC, 0x0000}, {0x7FFE, 0x2000}},
     0x2000, {{A7, 0x8000}}, {}, 0x27FF, "00001000 4E77                     RTR\n"},
    {"RtrIgnoresTheUpperByte", {0x4E77}, 0x201F, {{A7, 0x7FFA}}, {{0x7FFA, 0xA700}, {0x7FFC, 0x0000}, {0x7FFE, 0x3000}},
     0x3000, {{A7, 0x8000}}, {}, 0x2000, "00001000 4E77                     RTR\n"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its bytes. It has to stay in the same namespace as FlowCase to be found.
void PrintTo(const FlowCase& k, std::ostream* os) { *os << k.name; }

// Joins the machine fixture to the parameter interface. GoogleTest builds a new fixture object for
// each row, so the body does no cleaning up between rows.
class FlowTest : public FlatMachineTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowTest, ExecutesAndTraces) {
    const FlowCase& k = GetParam();
    cpu.sr() = k.sr;
    for (auto [reg, value] : k.registers) cpu.generalRegister(reg) = value;
    for (auto [address, value] : k.memory) writeWords(address, {value});
    // Keeps what the run returns as the starting point for the register comparison below, so it
    // has to come after the row's registers are set.
    auto before = runTracedAt(AT, k.words);

    EXPECT_EQ(console.take(), k.trace);
    EXPECT_EQ(cpu.pc(), k.pc);
    EXPECT_EQ(cpu.sr(), k.srAfter);
    // Works from the saved state plus the row's list, which is why a row need not spell out
    // registers that stay the same.
    expectGeneralRegisters(before, k.registersAfter);
    for (auto [address, value] : k.longsAfter) EXPECT_EQ(longAt(address), value) << std::hex << address;
    // Pushes and pops act on A7 itself. No row switches between user and supervisor state, so
    // neither saved stack pointer may be touched, whether S is set or clear in sr.
    EXPECT_EQ(cpu.usp(), 0u);
    EXPECT_EQ(cpu.ssp(), 0u);
}

// The lambda makes the row name part of the test name, as in
// Flow/FlowTest.ExecutesAndTraces/BraToItself. Names must therefore be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Flow, FlowTest, ::testing::ValuesIn(FLOW_CASES),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

// ---- the sixteen conditions against every flag combination ----

struct ConditionRow {
    unsigned condition;
    const char* branch;  // line 6 mnemonic
    const char* loop;    // DBcc mnemonic
    // Works out the condition from plain flags, so the expected result doesn't come from the
    // processor code under test. The lambdas in the table capture nothing and so convert to this
    // pointer type.
    bool (*holds)(bool n, bool z, bool v, bool c);
};

// Each even row is the exact opposite of the odd row after it. With N and V both set BGE holds and
// BLT doesn't; setting Z as well leaves BGE true but makes BGT fail and BLE hold.
const ConditionRow CONDITIONS[] = {
    {0, "BRA", "DBT", [](bool, bool, bool, bool) { return true; }},
    {1, "BSR", "DBF", [](bool, bool, bool, bool) { return false; }},
    {2, "BHI", "DBHI", [](bool, bool z, bool, bool c) { return !c && !z; }},
    {3, "BLS", "DBLS", [](bool, bool z, bool, bool c) { return c || z; }},
    {4, "BCC", "DBCC", [](bool, bool, bool, bool c) { return !c; }},
    {5, "BCS", "DBCS", [](bool, bool, bool, bool c) { return c; }},
    {6, "BNE", "DBNE", [](bool, bool z, bool, bool) { return !z; }},
    {7, "BEQ", "DBEQ", [](bool, bool z, bool, bool) { return z; }},
    {8, "BVC", "DBVC", [](bool, bool, bool v, bool) { return !v; }},
    {9, "BVS", "DBVS", [](bool, bool, bool v, bool) { return v; }},
    {10, "BPL", "DBPL", [](bool n, bool, bool, bool) { return !n; }},
    {11, "BMI", "DBMI", [](bool n, bool, bool, bool) { return n; }},
    {12, "BGE", "DBGE", [](bool n, bool, bool v, bool) { return (n && v) || (!n && !v); }},
    {13, "BLT", "DBLT", [](bool n, bool, bool v, bool) { return (n && !v) || (!n && v); }},
    {14, "BGT", "DBGT", [](bool n, bool z, bool v, bool) { return !z && ((n && v) || (!n && !v)); }},
    {15, "BLE", "DBLE", [](bool n, bool z, bool v, bool) { return z || (n && !v) || (!n && v); }},
};

// One fixture object lives through all the loops of a test, so whatever an instruction changes has
// to be set again in each round.
class ConditionTest : public InstructionTest {};

// Runs 16 conditions with 4 base values of sr and 16 flag patterns, 1024 rounds in all, each with
// one Bcc and one DBcc.
TEST_F(ConditionTest, BccAndDbccFollowTheFlags) {
    char want[128];
    for (const ConditionRow& row : CONDITIONS) {
        // X and the upper byte take no part.
        for (uint32_t sr : {0x00u, 0x10u, 0x2700u, 0xA71Fu & 0xFFF0u}) {
            // The base values have their low four bits clear, so the OR below yields exactly the
            // wanted flags: 0xA710 with N and C becomes 0xA719.
            for (uint32_t nzvc = 0; nzvc < 16; nzvc++) {
                bool n = nzvc & 8, z = nzvc & 4, v = nzvc & 2, c = nzvc & 1;
                bool holds = row.holds(n, z, v, c);
                // The status register appears in decimal here, so 0x2709 reads as 9993 in a
                // failure message.
                SCOPED_TRACE(std::string(row.branch) + " sr=" + std::to_string(sr | nzvc));

                // Bcc.S +$10 at 0x1000
                cpu.sr() = sr | nzvc;
                // Row 1 is BSR and pushes four bytes. Without this line the stack would sink
                // further with each of its 64 rounds.
                cpu.stackPointer() = 0x8000;
                cpu.setFlags(DISP_CODE);
                // The shift binds tighter than the OR, so condition 7 gives 0x6010 | 0x0700 =
                // 0x6710.
                runAt(AT, {uint16_t(0x6010 | row.condition << 8)});
                // For row 1, holds is false because the table describes DBF there, yet BSR still
                // goes to its target.
                bool branches = row.condition == 0 || row.condition == 1 || holds;
                EXPECT_EQ(cpu.pc(), branches ? 0x1012u : 0x1002u);
                EXPECT_EQ(cpu.sr(), sr | nzvc);
                std::snprintf(want, sizeof want, "00001000 6%X10                     %s $00001012\t($10)\n",
                              row.condition, row.branch);
                // Taken before DBcc runs, so that each trace line is compared alone.
                EXPECT_EQ(console.take(), want);

                // DBcc D5,-2 with a counter of 2
                cpu.d(5) = 0x00770002;
                // Register 5 is in the low bits of 0x50CD. The displacement counts from the
                // extension word, 0x1002 - 2 = 0x1000, so the loop branches to itself.
                runAt(AT, {uint16_t(0x50CD | row.condition << 8), 0xFFFE});
                // The sense is the reverse of Bcc: a condition that holds ends the loop at 0x1004
                // and leaves the counter alone. Otherwise 2 drops to 1, which is not yet -1, and
                // the branch is taken; the 0x0077 above it must survive.
                EXPECT_EQ(cpu.pc(), holds ? 0x1004u : 0x1000u);
                EXPECT_EQ(cpu.d(5), holds ? 0x00770002u : 0x00770001u);
                EXPECT_EQ(cpu.sr(), sr | nzvc);
                std::snprintf(want, sizeof want, "00001000 5%XCD FFFE                %s D5,$00001000\n",
                              row.condition, row.loop);
                EXPECT_EQ(console.take(), want);
            }
        }
    }
}

// ---- without DISP_CODE nothing is written ----

TEST_F(ConditionTest, NoTextWithoutTrace) {
    // DISP_CODE is not set in this test, and the stack only needs room for the two calls below.
    cpu.stackPointer() = 0x8000;
    runAt(AT, {0x6100, 0x0010});  // BSR.W
    // Pushes 0x2004 below the return address that BSR left, moving A7 from 0x7FFC to 0x7FF8.
    runAt(0x2000, {0x4EBA, 0x0010});  // JSR d16(PC)
    runAt(0x3000, {0x51C8, 0xFFFE});  // DBF
    // Pops the address from the JSR and not the one from the BSR, as the DBF between them leaves
    // the stack alone.
    runAt(0x4000, {0x4E75});  // RTS
    EXPECT_EQ(console.take(), "");
    EXPECT_EQ(cpu.pc(), 0x2004u);
    // Two pushes and one pop leave four bytes in use, the return address of the BSR.
    EXPECT_EQ(cpu.stackPointer(), 0x7FFCu);
}

// ---- decode holes ----

TEST_F(ConditionTest, JumpsWithoutAControlModeAreIllegal) {
    // The same five modes for JMP and then for JSR: Dn, An, (An)+, -(An) and #imm. None of them
    // names an address without side effects that control can go to.
    for (uint16_t op : {0x4EC0, 0x4EC8, 0x4ED8, 0x4EE0, 0x4EFC, 0x4E80, 0x4E88, 0x4E98, 0x4EA0, 0x4EBC})
        expectIllegal({op}, false);
}

// A subroutine call and its return through the stack.
TEST_F(ConditionTest, BsrThenRtsReturnsToTheNextInstruction) {
    cpu.stackPointer() = 0x8000;
    // The displacement counts from 0x1002, so 0x0100 leads to 0x1102, where the RTS has to be.
    writeWords(0x1000, {0x6100, 0x0100});  // BSR.W $1102
    writeWords(0x1102, {0x4E75});          // RTS
    // The program is already in memory, so pc is set by hand and step() follows the flow from
    // there. This way the RTS is fetched from wherever the BSR really went.
    cpu.pc() = 0x1000;
    step();
    EXPECT_EQ(cpu.pc(), 0x1102u);
    step();
    EXPECT_EQ(cpu.pc(), 0x1004u);
    EXPECT_EQ(cpu.stackPointer(), 0x8000u);
}

}  // namespace
