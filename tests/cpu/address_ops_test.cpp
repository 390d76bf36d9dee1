// LEA, PEA, EXG, SWAP, EXT, CLR, LINK and UNLK: one instruction from a
// prepared state, with its registers, sr, memory, pc and trace line.
#include <vector>

#include "support/instruction_case.h"

namespace {

// Checks address calculation, register exchange, clearing and stack frames by executing one
// instruction from a known state and comparing everything it may change. Most of the work is in a
// table of cases handed to runCases, each row holding the state before, the state after and the
// exact trace line. Separate tests cover what a row cannot: two instructions in sequence, opcodes
// that must be refused, and accesses to unmapped memory, where the console notes reveal each read
// and write.
class AddressOpsTest : public InstructionTest {};

// None of LEA, PEA, EXG, LINK and UNLK touches sr.
const std::vector<Case> ADDRESS_CASES = {
    // ---- LEA ----
    {"LeaIndirect", {0x43D0}, {{A0, 0x3000}}, 0x271F, {},
     {{A1, 0x3000}}, 0x271F, {}, 0x1002,
     "00001000 43D0                     LEA (A0),A1\n"},
    {"LeaNegativeDisplacementSameRegister", {0x43E9, 0xFFFE}, {{A1, 0x3000}}, 0x271F, {},
     {{A1, 0x2FFE}}, 0x271F, {}, 0x1004,
     "00001000 43E9 FFFE                LEA $FFFE(A1),A1\n"},
    {"LeaIndexA7LongNegativeDisplacement", {0x45F0, 0xF880}, {{A0, 0x3000}, {A7, 0x0100}}, 0x2700, {},
     {{A2, 0x3080}}, 0x2700, {}, 0x1004,
     "00001000 45F0 F880                LEA $80(A0,X15),A2\n"},
    {"LeaAbsoluteShortSignExtends", {0x47F8, 0x8000}, {}, 0x2700, {},
     {{A3, 0xFFFF8000}}, 0x2700, {}, 0x1004,
     "00001000 47F8 8000                LEA $8000,A3\n"},
    {"LeaAbsoluteLong", {0x49F9, 0x0012, 0x3456}, {}, 0x2700, {},
     {{A4, 0x00123456}}, 0x2700, {}, 0x1006,
     "00001000 49F9 0012 3456           LEA $00123456,A4\n"},
    {"LeaPcDisplacementZeroIsAddressPlusTwo", {0x4BFA, 0x0000}, {}, 0x271F, {},
     {{A5, 0x1002}}, 0x271F, {}, 0x1004,
     "00001000 4BFA 0000                LEA $00001002 > $0000(PC),A5\n"},
    {"LeaPcDisplacementNegative", {0x4DFA, 0xFFF0}, {}, 0x2700, {},
     {{A6, 0x0FF2}}, 0x2700, {}, 0x1004,
     "00001000 4DFA FFF0                LEA $00000FF2 > $FFF0(PC),A6\n"},
    {"LeaPcIndexWordIndex", {0x4FFB, 0x0004}, {{D0, 0xFFFF0010}}, 0x2700, {},
     {{A7, 0x1016}}, 0x2700, {}, 0x1004,
     "00001000 4FFB 0004                LEA $04(PC,X0),A7\n"},

    // ---- PEA ----
    {"PeaDisplacement", {0x4868, 0x0010}, {{A0, 0x3000}, {A7, 0x4000}}, 0x271F, {},
     {{A7, 0x3FFC}}, 0x271F, {{0x3FFC, 4, 0x00003010}}, 0x1004,
     "00001000 4868 0010                PEA $0010(A0)\n"},
    {"PeaA7UsesA7BeforePush", {0x4857}, {{A7, 0x4000}}, 0x2700, {},
     {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0x00004000}}, 0x1002,
     "00001000 4857                     PEA (A7)\n"},
    {"PeaIndexedOnA7", {0x4877, 0xF004}, {{A7, 0x4000}}, 0x2700, {},
     {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0x00008004}}, 0x1004,
     "00001000 4877 F004                PEA $04(A7,X15)\n"},
    {"PeaAbsoluteShortSignExtends", {0x4878, 0x8000}, {{A7, 0x4000}}, 0x2700, {},
     {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0xFFFF8000}}, 0x1004,
     "00001000 4878 8000                PEA $8000\n"},
    {"PeaAbsoluteLong", {0x4879, 0x0001, 0x2345}, {{A7, 0x4000}}, 0x2700, {},
     {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0x00012345}}, 0x1006,
     "00001000 4879 0001 2345           PEA $00012345\n"},
    {"PeaPcDisplacementPrintsDisplacementOnly", {0x487A, 0x0010}, {{A7, 0x4000}}, 0x2700, {},
     {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0x00001012}}, 0x1004,
     "00001000 487A 0010                PEA $0010(PC)\n"},
    {"PeaPcIndexLongIndex", {0x487B, 0x1802}, {{D1, 0x00010000}, {A7, 0x4000}}, 0x2700, {},
     {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0x00011004}}, 0x1004,
     "00001000 487B 1802                PEA $02(PC,X1)\n"},
    {"PeaOddStack", {0x4850}, {{A0, 0x12345678}, {A7, 0x4001}}, 0x2700, {},
     {{A7, 0x3FFD}}, 0x2700, {{0x3FFD, 4, 0x12345678}}, 0x1002,
     "00001000 4850                     PEA (A0)\n"},

    // ---- EXG ----
    {"ExgDataRegistersPrintsEaRegisterFirst", {0xC141}, {{D0, 0x00000001}, {D1, 0x00000002}}, 0x271F, {},
     {{D0, 0x00000002}, {D1, 0x00000001}}, 0x271F, {}, 0x1002,
     "00001000 C141                     EXG D1,D0\n"},
    {"ExgAddressRegisters", {0xC34C}, {{A1, 0x11111111}, {A4, 0x44444444}}, 0x2700, {},
     {{A1, 0x44444444}, {A4, 0x11111111}}, 0x2700, {}, 0x1002,
     "00001000 C34C                     EXG A4,A1\n"},
    {"ExgDataAndAddressPrintsAddressFirst", {0xC78B}, {{D3, 0x33333333}, {A3, 0xAAAAAAAA}}, 0x2700, {},
     {{D3, 0xAAAAAAAA}, {A3, 0x33333333}}, 0x2700, {}, 0x1002,
     "00001000 C78B                     EXG A3,D3\n"},
    {"ExgDataAndA7", {0xCF8F}, {{D7, 0x00000007}, {A7, 0x00004000}}, 0x2700, {},
     {{D7, 0x00004000}, {A7, 0x00000007}}, 0x2700, {}, 0x1002,
     "00001000 CF8F                     EXG A7,D7\n"},
    {"ExgSameRegisterChangesNothing", {0xC944}, {{D4, 0x12345678}}, 0x2700, {},
     {}, 0x2700, {}, 0x1002,
     "00001000 C944                     EXG D4,D4\n"},

    // ---- SWAP ----
    {"SwapSetsNKeepsX", {0x4840}, {{D0, 0x0000FFFF}}, 0x2713, {},
     {{D0, 0xFFFF0000}}, 0x2718, {}, 0x1002,
     "00001000 4840                     SWAP D0\n"},
    {"SwapZero", {0x4840}, {}, 0x270B, {},
     {}, 0x2704, {}, 0x1002,
     "00001000 4840                     SWAP D0\n"},
    {"SwapD7", {0x4847}, {{D7, 0x12345678}}, 0x2700, {},
     {{D7, 0x56781234}}, 0x2700, {}, 0x1002,
     "00001000 4847                     SWAP D7\n"},

    // ---- EXT ----
    {"ExtWordNegativeKeepsUpperWord", {0x4882}, {{D2, 0x1234AB80}}, 0x2700, {},
     {{D2, 0x1234FF80}}, 0x2708, {}, 0x1002,
     "00001000 4882                     EXT.W D2\n"},
    {"ExtWordZFromLowWordOnly", {0x4882}, {{D2, 0xFFFF0000}}, 0x2708, {},
     {}, 0x2704, {}, 0x1002,
     "00001000 4882                     EXT.W D2\n"},
    {"ExtWordPositiveKeepsX", {0x4885}, {{D5, 0x0000FF7F}}, 0x2719, {},
     {{D5, 0x0000007F}}, 0x2710, {}, 0x1002,
     "00001000 4885                     EXT.W D5\n"},
    {"ExtLongNegative", {0x48C2}, {{D2, 0x0000FFFF}}, 0x2700, {},
     {{D2, 0xFFFFFFFF}}, 0x2708, {}, 0x1002,
     "00001000 48C2                     EXT.L D2\n"},
    {"ExtLongPositive", {0x48C7}, {{D7, 0xFFFF7FFF}}, 0x270F, {},
     {{D7, 0x00007FFF}}, 0x2700, {}, 0x1002,
     "00001000 48C7                     EXT.L D7\n"},
    {"ExtLongZero", {0x48C0}, {{D0, 0xABCD0000}}, 0x2700, {},
     {{D0, 0x00000000}}, 0x2704, {}, 0x1002,
     "00001000 48C0                     EXT.L D0\n"},

    // ---- CLR ----
    {"ClrByteDataKeepsUpperBits", {0x4201}, {{D1, 0x12345678}}, 0x271B, {},
     {{D1, 0x12345600}}, 0x2714, {}, 0x1002,
     "00001000 4201                     CLR.B D1\n"},
    {"ClrWordData", {0x4241}, {{D1, 0x12345678}}, 0x270B, {},
     {{D1, 0x12340000}}, 0x2704, {}, 0x1002,
     "00001000 4241                     CLR.W D1\n"},
    {"ClrLongData", {0x4281}, {{D1, 0x12345678}}, 0x2708, {},
     {{D1, 0x00000000}}, 0x2704, {}, 0x1002,
     "00001000 4281                     CLR.L D1\n"},
    {"ClrByteIndirect", {0x4210}, {{A0, 0x3000}}, 0x2700, {{0x3000, 2, 0xFFFF}},
     {}, 0x2704, {{0x3000, 1, 0x00}}, 0x1002,
     "00001000 4210                     CLR.B (A0)\n"},
    {"ClrBytePostIncrementStepsOne", {0x4218}, {{A0, 0x3000}}, 0x2700, {{0x3000, 2, 0xFFFF}},
     {{A0, 0x3001}}, 0x2704, {{0x3000, 1, 0x00}}, 0x1002,
     "00001000 4218                     CLR.B (A0)+\n"},
    {"ClrBytePreDecrementA7StepsTwo", {0x4227}, {{A7, 0x3002}}, 0x2700, {{0x3000, 2, 0xFFFF}},
     {{A7, 0x3000}}, 0x2704, {{0x3000, 1, 0x00}}, 0x1002,
     "00001000 4227                     CLR.B -(A7)\n"},
    {"ClrWordPostIncrementA7", {0x425F}, {{A7, 0x3000}}, 0x2700, {{0x3000, 4, 0xFFFFFFFF}},
     {{A7, 0x3002}}, 0x2704, {{0x3000, 2, 0x0000}}, 0x1002,
     "00001000 425F                     CLR.W (A7)+\n"},
    {"ClrWordPreDecrementStepsTwo", {0x4260}, {{A0, 0x3002}}, 0x2700, {{0x3000, 4, 0xFFFFFFFF}},
     {{A0, 0x3000}}, 0x2704, {{0x3000, 2, 0x0000}}, 0x1002,
     "00001000 4260                     CLR.W -(A0)\n"},
    {"ClrLongPreDecrementStepsFour", {0x42A0}, {{A0, 0x3004}}, 0x2700, {{0x3000, 4, 0xFFFFFFFF}},
     {{A0, 0x3000}}, 0x2704, {{0x3000, 4, 0x00000000}}, 0x1002,
     "00001000 42A0                     CLR.L -(A0)\n"},
    {"ClrLongDisplacement", {0x42A8, 0x0010}, {{A0, 0x3000}}, 0x2700, {{0x3010, 4, 0x89ABCDEF}},
     {}, 0x2704, {{0x3010, 4, 0x00000000}}, 0x1004,
     "00001000 42A8 0010                CLR.L $0010(A0)\n"},
    {"ClrByteIndexed", {0x4230, 0x1001}, {{A0, 0x3000}, {D1, 0x00000005}}, 0x2700, {{0x3006, 1, 0x80}},
     {}, 0x2704, {{0x3006, 1, 0x00}}, 0x1004,
     "00001000 4230 1001                CLR.B $01(A0,X1)\n"},
    {"ClrWordAbsoluteShortSignExtends", {0x4278, 0x8000}, {}, 0x2700, {{0xFF8000, 2, 0x8000}},
     {}, 0x2704, {{0xFF8000, 2, 0x0000}}, 0x1004,
     "00001000 4278 8000                CLR.W $8000\n"},
    {"ClrLongAbsoluteLong", {0x42B9, 0x0001, 0x2340}, {}, 0x2700, {{0x12340, 4, 0x11111111}},
     {}, 0x2704, {{0x12340, 4, 0x00000000}}, 0x1006,
     "00001000 42B9 0001 2340           CLR.L $00012340\n"},

    // ---- LINK, UNLK ----
    {"LinkReservesFrame", {0x4E56, 0xFFF8}, {{A6, 0x11111111}, {A7, 0x4000}}, 0x271F, {},
     {{A6, 0x3FFC}, {A7, 0x3FF4}}, 0x271F, {{0x3FFC, 4, 0x11111111}}, 0x1004,
     "00001000 4E56 FFF8                LINK A6,#$FFF8\n"},
    {"LinkPositiveDisplacement", {0x4E50, 0x0010}, {{A0, 0x22222222}, {A7, 0x4000}}, 0x2700, {},
     {{A0, 0x3FFC}, {A7, 0x400C}}, 0x2700, {{0x3FFC, 4, 0x22222222}}, 0x1004,
     "00001000 4E50 0010                LINK A0,#$0010\n"},
    {"LinkA7StoresLoweredA7", {0x4E57, 0x0000}, {{A7, 0x4000}}, 0x2700, {},
     {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0x00003FFC}}, 0x1004,
     "00001000 4E57 0000                LINK A7,#$0000\n"},
    {"UnlkRestoresFrame", {0x4E5E}, {{A6, 0x3FFC}, {A7, 0x3FF4}}, 0x271F, {{0x3FFC, 4, 0x11111111}},
     {{A6, 0x11111111}, {A7, 0x4000}}, 0x271F, {}, 0x1002,
     "00001000 4E5E                     UNLK A6\n"},
    {"UnlkA7LoadsThenAddsFour", {0x4E5F}, {{A7, 0x3FFC}}, 0x2700, {{0x3FFC, 4, 0x00005000}},
     {{A7, 0x5004}}, 0x2700, {}, 0x1002,
     "00001000 4E5F                     UNLK A7\n"},
};

// A row reads: name, instruction words, registers, sr and memory before, then registers, sr and
// memory after, pc and trace line. Memory entries are address, size, value, and an empty register
// list after the run means no change. PC-relative forms count from the extension word at 0x1002:
// LeaPcIndexWordIndex takes only the low word of D0, giving 0x1002 + 0x04 + 0x10 = 0x1016. A byte
// step on A7 moves it by 2 to keep the stack even, while A0 moves by 1.
TEST_F(AddressOpsTest, Cases) { runCases(ADDRESS_CASES); }

// LINK then UNLK of the same register leaves the registers as they were.
TEST_F(AddressOpsTest, LinkThenUnlinkRoundTrip) {
    cpu.a(5) = 0x55555555;
    cpu.a(7) = 0x4000;
    // X, Z and C are set so that an instruction which touched the condition codes would be
    // noticed.
    cpu.sr() = 0x2715;
    // LINK A5,#$FF00 followed by UNLK A5. The displacement is signed, so 0xFF00 reserves 256
    // bytes.
    writeWords(CODE, {0x4E55, 0xFF00, 0x4E5D});
    cpu.pc() = CODE;
    step();
    // The old A5 is pushed at 0x4000 - 4 = 0x3FFC and A5 takes that address. A7 then drops by
    // 0x100 to 0x3EFC.
    EXPECT_EQ(cpu.a(5), 0x3FFCu);
    EXPECT_EQ(cpu.a(7), 0x3EFCu);
    // UNLK needs only A5: it sets A7 back to 0x3FFC, loads the saved A5 from there and adds 4. The
    // size of the reserved area does not matter.
    step();
    EXPECT_EQ(cpu.a(5), 0x55555555u);
    EXPECT_EQ(cpu.a(7), 0x4000u);
    EXPECT_EQ(cpu.sr(), 0x2715u);
    // Four bytes for LINK with its displacement and two for UNLK.
    EXPECT_EQ(cpu.pc(), CODE + 6);
}

// LEA and PEA need an operand with an address that can be computed without stepping a register, so
// register, (An)+, -(An) and immediate forms are out. CLR writes its operand, which rules out
// address registers, PC-relative and immediate forms. The last entry looks like EXG, but opmode 6
// is an exchange only with mode 1, as in 0xC188.
TEST_F(AddressOpsTest, UndefinedModesAreIllegalWithPcUnchanged) {
    const uint16_t opcodes[] = {
        0x41C0,  // LEA D0,A0
        0x41C8,  // LEA A0,A0
        0x41D8,  // LEA (A0)+,A0
        0x41E0,  // LEA -(A0),A0
        0x41FC,  // LEA #imm,A0
        0x41FD,  // LEA mode 7 register 5
        0x4848,  // PEA A0
        0x4858,  // PEA (A0)+
        0x4860,  // PEA -(A0)
        0x487C,  // PEA #imm
        0x4248,  // CLR.W A0
        0x427A,  // CLR.W d16(PC)
        0x423B,  // CLR.B d8(PC,Xn)
        0x423C,  // CLR.B #imm
        0x42C0,  // CLR size 11
        0xC180,  // line 12 opmode 6 with mode 0: no EXG form
    };
    for (uint16_t op : opcodes) {
        // The opcode is streamed as a number, so a failure shows it in decimal: 0x41C0 appears as
        // 16832.
        SCOPED_TRACE(op);
        // Every opcode starts from the same state, so a change made by one cannot hide or cause a
        // failure in the next.
        clearProcessorState();
        cpu.d(0) = 0x11111111;
        // A0 and A7 hold even, ordinary addresses, so a refusal comes from the addressing mode and
        // not from where it points.
        cpu.a(0) = 0x3000;
        cpu.a(7) = 0x4000;
        cpu.sr() = 0x2700;
        // The two words after the opcode are there for a form that would take an extension, such
        // as an immediate; pc must not move over them.
        expectIllegal({op, 0x0001, 0x0002}, true);
    }
}

// CLR never reads its operand: on an unmapped page only the write is noted.
class ClrUnmappedTest : public MachineMapTest {};

TEST_F(ClrUnmappedTest, OnlyTheWriteIsNoted) {
    // CLR.L $00200000, an address with nothing mapped behind it. The single W4 note shows one long
    // write; a read of the operand would add a note ahead of it.
    cpu.writeWord(0x1000, 0x42B9);
    cpu.writeWord(0x1002, 0x0020);
    cpu.writeWord(0x1004, 0x0000);
    cpu.sr() = 0x2709;
    cpu.pc() = 0x1000;
    cpu.executeInstruction();
    EXPECT_EQ(console.take(), "<DEVICE>\tW4\t00200000 < 00000000\n");
    // N and C were set in 0x2709. CLR clears N, V and C and sets Z, even though the write reached
    // no memory.
    EXPECT_EQ(cpu.sr(), 0x2704u);
    EXPECT_EQ(cpu.pc(), 0x1006u);

    cpu.setFlags(DISP_CODE);
    // The same instruction again, now traced. The trace line is complete before the instruction
    // executes, so the write note comes after it and not inside it.
    cpu.pc() = 0x1000;
    cpu.executeInstruction();
    EXPECT_EQ(console.take(),
              "00001000 42B9 0020 0000           CLR.L $00200000\n"
              "<DEVICE>\tW4\t00200000 < 00000000\n");
}

// LINK in the last word of RAM: its displacement lies on an unmapped page, and
// each re-read is noted inside the piece it belongs to.
TEST_F(ClrUnmappedTest, LinkNotesEachReadInItsPiece) {
    cpu.writeWord(0x0FFFFE, 0x4E50);
    cpu.sr() = 0x2700;
    // The stack lies in mapped RAM, so the push adds no note and the ones below come from the
    // displacement alone.
    cpu.a(7) = 0x8000;
    cpu.setFlags(DISP_CODE);
    cpu.pc() = 0x0FFFFE;
    cpu.executeInstruction();
    // The displacement word at 0x00100000 is read three times: for the column of instruction
    // words, for the operand text and for execution. The first two notes therefore split the trace
    // line, and the third follows its end.
    EXPECT_EQ(console.take(),
              "000FFFFE <DEVICE>\tR2\t00100000\n"
              "4E50 FFFF                <DEVICE>\tR2\t00100000\n"
              "LINK A0,#$FFFF\n"
              "<DEVICE>\tR2\t00100000\n");
    // The push lowers A7 from 0x8000 to 0x7FFC, which goes into A0. The unmapped word reads as
    // 0xFFFF, that is -1, so A7 ends one byte lower at 0x7FFB.
    EXPECT_EQ(cpu.a(0), 0x7FFCu);
    EXPECT_EQ(cpu.a(7), 0x7FFBu);
}

}  // namespace
