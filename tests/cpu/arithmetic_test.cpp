// ADD, ADDA, ADDI, ADDQ, ADDX, SUB, SUBA, SUBI, SUBQ and SUBX: one
// instruction from a prepared state, with its registers, sr, memory, pc and
// trace line.
#include <vector>

#include "support/instruction_case.h"

namespace {

// One instruction per row: name, opcode words, then registers, sr and memory before, then
// registers, sr, memory, pc and trace text after. A memory entry is address, size in bytes and
// value. The opcode sits at 0x1000, so the expected pc is 0x1000 plus two bytes per word: five
// words give 0x100A. Memory a row leaves out has to start as zero: SubiLongAbsoluteLongFiveWords
// lists no long at 0x12340 and expects 0 - 1 = 0xFFFFFFFF there. A pc displacement counts from its
// extension word, so AddWordPcDisplacement reads 0x1002 + 0x10 = 0x1012.
const std::vector<Case> CASES = {
    // ---- ADD <ea>,Dn ----
    {"AddByteRegisterCarry", {0xD001}, {{D0, 0x12345678}, {D1, 0x000000FF}}, 0x2700, {},
     {{D0, 0x12345677}}, 0x2711, {}, 0x1002,
     "00001000 D001                     ADD.B D1,D0\n"},
    {"AddWordOverflowClearsX", {0xD041}, {{D0, 0xABCD7FFF}, {D1, 0x00000001}}, 0x2710, {},
     {{D0, 0xABCD8000}}, 0x270A, {}, 0x1002,
     "00001000 D041                     ADD.W D1,D0\n"},
    {"AddLongAddressSourceZeroOverflowCarry", {0xD489}, {{D2, 0x80000000}, {A1, 0x80000000}}, 0x2000, {},
     {{D2, 0x00000000}}, 0x2017, {}, 0x1002,
     "00001000 D489                     ADD.L A1,D2\n"},
    {"AddWordAddressSourceUsesLowWord", {0xD04A}, {{D0, 0x00000001}, {A2, 0x1234FFFE}}, 0x2700, {},
     {{D0, 0x0000FFFF}}, 0x2708, {}, 0x1002,
     "00001000 D04A                     ADD.W A2,D0\n"},
    {"AddBytePostIncrementA7StepsTwo", {0xD61F}, {{D3, 0x00000001}, {A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x05}},
     {{D3, 0x00000006}, {A7, 0x3002}}, 0x2700, {}, 0x1002,
     "00001000 D61F                     ADD.B (A7)+,D3\n"},
    {"AddWordPreDecrement", {0xD262}, {{D1, 0x00010001}, {A2, 0x3002}}, 0x2700, {{0x3000, 2, 0x1234}},
     {{D1, 0x00011235}, {A2, 0x3000}}, 0x2700, {}, 0x1002,
     "00001000 D262                     ADD.W -(A2),D1\n"},
    {"AddLongDisplacement", {0xD0A8, 0x0010}, {{D0, 0x22222222}, {A0, 0x3000}}, 0x2700,
     {{0x3000, 4, 0x99999999}, {0x3010, 4, 0x11111111}},
     {{D0, 0x33333333}}, 0x2700, {}, 0x1004,
     "00001000 D0A8 0010                ADD.L $0010(A0),D0\n"},
    {"AddWordIndexLong", {0xD671, 0x2804}, {{D2, 0x00000100}, {D3, 0x0000FFFF}, {A1, 0x3000}}, 0x2700,
     {{0x3104, 2, 0x0001}},
     {{D3, 0x00000000}}, 0x2715, {}, 0x1004,
     "00001000 D671 2804                ADD.W $04(A1,X2),D3\n"},
    {"AddWordAbsoluteShortSignExtends", {0xD078, 0x8000}, {{D0, 0x00000003}}, 0x2700, {{0xFF8000, 2, 0x0002}},
     {{D0, 0x00000005}}, 0x2700, {}, 0x1004,
     "00001000 D078 8000                ADD.W $8000,D0\n"},
    {"AddLongAbsoluteLongOverflow", {0xD2B9, 0x0001, 0x2340}, {{D1, 0x00000001}}, 0x2700,
     {{0x12340, 4, 0x7FFFFFFF}},
     {{D1, 0x80000000}}, 0x270A, {}, 0x1006,
     "00001000 D2B9 0001 2340           ADD.L $00012340,D1\n"},
    {"AddWordPcDisplacement", {0xD47A, 0x0010}, {{D2, 0x00000100}}, 0x2700, {{0x1012, 2, 0x0100}},
     {{D2, 0x00000200}}, 0x2700, {}, 0x1004,
     "00001000 D47A 0010                ADD.W $0010(PC),D2\n"},
    {"AddBytePcIndexAddressWordNegativeDisplacement", {0xD03B, 0x80FE}, {{D0, 0x00000080}, {A0, 0xFFFF0010}},
     0x2700, {{0x1010, 1, 0x80}},
     {{D0, 0x00000000}}, 0x2717, {}, 0x1004,
     "00001000 D03B 80FE                ADD.B $FE(PC,X8),D0\n"},
    {"AddByteImmediateUsesLowByte", {0xD03C, 0x12AB}, {{D0, 0x00000001}}, 0x2700, {},
     {{D0, 0x000000AC}}, 0x2708, {}, 0x1004,
     "00001000 D03C 12AB                ADD.B #$AB,D0\n"},
    {"AddLongImmediate", {0xDEBC, 0x0001, 0x0000}, {{D7, 0xFFFF0000}}, 0x2700, {},
     {{D7, 0x00000000}}, 0x2715, {}, 0x1006,
     "00001000 DEBC 0001 0000           ADD.L #$00010000,D7\n"},

    // ---- ADD Dn,<ea> ----
    {"AddByteToIndexedMemory", {0xD130, 0x1810}, {{D0, 0x00000001}, {D1, 0x00000020}, {A0, 0x3000}}, 0x2700,
     {{0x3030, 1, 0x7F}},
     {}, 0x270A, {{0x3030, 1, 0x80}}, 0x1004,
     "00001000 D130 1810                ADD.B D0,$10(A0,X1)\n"},
    {"AddWordToPostIncrement", {0xD35A}, {{D1, 0x00000002}, {A2, 0x3000}}, 0x2700, {{0x3000, 2, 0xFFFF}},
     {{A2, 0x3002}}, 0x2711, {{0x3000, 2, 0x0001}}, 0x1002,
     "00001000 D35A                     ADD.W D1,(A2)+\n"},
    {"AddLongToPreDecrementA7", {0xD5A7}, {{D2, 0xFFFFFFFF}, {A7, 0x3004}}, 0x2700, {{0x3000, 4, 0x00000001}},
     {{A7, 0x3000}}, 0x2715, {{0x3000, 4, 0x00000000}}, 0x1002,
     "00001000 D5A7                     ADD.L D2,-(A7)\n"},
    {"AddByteToPreDecrementA7StepsTwo", {0xD727}, {{D3, 0x00000005}, {A7, 0x3002}}, 0x2700,
     {{0x3000, 1, 0x10}, {0x3001, 1, 0x77}},
     {{A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x15}}, 0x1002,
     "00001000 D727                     ADD.B D3,-(A7)\n"},
    {"AddLongToAbsoluteLong", {0xD1B9, 0x0001, 0x2340}, {{D0, 0x00000001}}, 0x2700, {{0x12340, 4, 0x0000FFFF}},
     {}, 0x2700, {{0x12340, 4, 0x00010000}}, 0x1006,
     "00001000 D1B9 0001 2340           ADD.L D0,$00012340\n"},

    // ---- SUB ----
    {"SubLongBorrowDestinationFirst", {0x9081}, {{D0, 0x00000000}, {D1, 0x00000001}}, 0x2700, {},
     {{D0, 0xFFFFFFFF}}, 0x2719, {}, 0x1002,
     "00001000 9081                     SUB.L D1,D0\n"},
    {"SubByteOverflow", {0x9001}, {{D0, 0xFFFFFF80}, {D1, 0x00000001}}, 0x2700, {},
     {{D0, 0xFFFFFF7F}}, 0x2702, {}, 0x1002,
     "00001000 9001                     SUB.B D1,D0\n"},
    {"SubWordEqualGivesZeroAndClearsX", {0x9441}, {{D1, 0x00000005}, {D2, 0x12340005}}, 0x271B, {},
     {{D2, 0x12340000}}, 0x2704, {}, 0x1002,
     "00001000 9441                     SUB.W D1,D2\n"},
    {"SubWordIndexWordNegative", {0x9671, 0x20F0}, {{D2, 0x0001FFFE}, {D3, 0x00000003}, {A1, 0x3020}}, 0x2700,
     {{0x300E, 2, 0x0005}},
     {{D3, 0x0000FFFE}}, 0x2719, {}, 0x1004,
     "00001000 9671 20F0                SUB.W $F0(A1,X2),D3\n"},
    {"SubLongDisplacementTrace", {0x96AA, 0x0010}, {{D3, 0x00000010}, {A2, 0x3000}}, 0x2700,
     {{0x3010, 4, 0x00000010}},
     {{D3, 0x00000000}}, 0x2704, {}, 0x1004,
     "00001000 96AA 0010                SUB.L $0010(A2),D3\n"},
    {"SubWordFromMemoryDisplacement", {0x9168, 0x0004}, {{D0, 0x00000001}, {A0, 0x3000}}, 0x2700,
     {{0x3004, 2, 0x8000}},
     {}, 0x2702, {{0x3004, 2, 0x7FFF}}, 0x1004,
     "00001000 9168 0004                SUB.W D0,$0004(A0)\n"},
    {"SubBytePcDisplacementReadsOpcodeByte", {0x903A, 0xFFFE}, {{D0, 0x00000090}}, 0x2700, {},
     {{D0, 0x00000000}}, 0x2704, {}, 0x1004,
     "00001000 903A FFFE                SUB.B $FFFE(PC),D0\n"},

    // ---- ADDA, SUBA ----
    {"AddaWordImmediateSignExtends", {0xD0FC, 0x8000}, {{A0, 0x00010000}}, 0x271F, {},
     {{A0, 0x00008000}}, 0x271F, {}, 0x1004,
     "00001000 D0FC 8000                ADDA.W #$8000,A0\n"},
    {"AddaWordDataRegisterSignExtends", {0xD4C1}, {{D1, 0x0001FFFF}, {A2, 0x00000100}}, 0x2700, {},
     {{A2, 0x000000FF}}, 0x2700, {}, 0x1002,
     "00001000 D4C1                     ADDA.W D1,A2\n"},
    {"AddaLongPostIncrement", {0xD3D8}, {{A0, 0x3000}, {A1, 0x00000001}}, 0x2700, {{0x3000, 4, 0x00000100}},
     {{A0, 0x3004}, {A1, 0x00000101}}, 0x2700, {}, 0x1002,
     "00001000 D3D8                     ADDA.L (A0)+,A1\n"},
    {"AddaLongPostIncrementSameRegisterStepsFirst", {0xD1D8}, {{A0, 0x3000}}, 0x2700, {{0x3000, 4, 0x00000100}},
     {{A0, 0x3104}}, 0x2700, {}, 0x1002,
     "00001000 D1D8                     ADDA.L (A0)+,A0\n"},
    {"AddaWordAbsoluteLongCarriesIntoUpperWord", {0xD2F9, 0x0001, 0x2340}, {{A1, 0x0000FFFF}}, 0x2700,
     {{0x12340, 2, 0x0001}},
     {{A1, 0x00010000}}, 0x2700, {}, 0x1006,
     "00001000 D2F9 0001 2340           ADDA.W $00012340,A1\n"},
    {"AddaLongPcIndex", {0xDFFB, 0x1802}, {{D1, 0x00000010}, {A7, 0x00003000}}, 0x2700,
     {{0x1014, 4, 0x00000100}},
     {{A7, 0x00003100}}, 0x2700, {}, 0x1004,
     "00001000 DFFB 1802                ADDA.L $02(PC,X1),A7\n"},
    {"SubaLongPreDecrement", {0x93E0}, {{A0, 0x3004}, {A1, 0x00000100}}, 0x2700, {{0x3000, 4, 0x00000010}},
     {{A0, 0x3000}, {A1, 0x000000F0}}, 0x2700, {}, 0x1002,
     "00001000 93E0                     SUBA.L -(A0),A1\n"},
    {"SubaWordImmediate", {0x92FC, 0x0002}, {{A1, 0x00001000}}, 0x2715, {},
     {{A1, 0x00000FFE}}, 0x2715, {}, 0x1004,
     "00001000 92FC 0002                SUBA.W #$0002,A1\n"},
    {"SubaWordNegativeAddsAcrossZero", {0x90C9}, {{A0, 0x00000001}, {A1, 0x7777FFFF}}, 0x2700, {},
     {{A0, 0x00000002}}, 0x2700, {}, 0x1002,
     "00001000 90C9                     SUBA.W A1,A0\n"},

    // ---- ADDI, SUBI ----
    {"AddiLongDisplacementTouchesOnlyItsLong", {0x06A8, 0x0000, 0x0001, 0x0010}, {{A0, 0x3000}}, 0x2700,
     {{0x3000, 4, 0x55555555}, {0x3010, 4, 0x7FFFFFFF}},
     {}, 0x270A, {{0x3010, 4, 0x80000000}}, 0x1008,
     "00001000 06A8 0000 0001 0010      ADDI.L #$00000001,$0010(A0)\n"},
    {"AddiByteImmediateLowByte", {0x0600, 0x12AB}, {{D0, 0x11111101}}, 0x2700, {},
     {{D0, 0x111111AC}}, 0x2708, {}, 0x1004,
     "00001000 0600 12AB                ADDI.B #$AB,D0\n"},
    {"AddiWordPostIncrement", {0x0658, 0x0001}, {{A0, 0x3000}}, 0x2700, {{0x3000, 2, 0x7FFF}},
     {{A0, 0x3002}}, 0x270A, {{0x3000, 2, 0x8000}}, 0x1004,
     "00001000 0658 0001                ADDI.W #$0001,(A0)+\n"},
    {"AddiByteIndexedAfterImmediate", {0x0630, 0x0001, 0x1004}, {{D1, 0xFFFFFFFF}, {A0, 0x3000}}, 0x2700,
     {{0x3003, 1, 0xFF}},
     {}, 0x2715, {{0x3003, 1, 0x00}}, 0x1006,
     "00001000 0630 0001 1004           ADDI.B #$01,$04(A0,X1)\n"},
    {"SubiLongAbsoluteLongFiveWords", {0x04B9, 0x0000, 0x0001, 0x0001, 0x2340}, {}, 0x2700, {},
     {}, 0x2719, {{0x12340, 4, 0xFFFFFFFF}}, 0x100A,
     "00001000 04B9 0000 0001 0001 2340 SUBI.L #$00000001,$00012340\n"},
    {"SubiWordPreDecrementA7", {0x0467, 0x0001}, {{A7, 0x3002}}, 0x2700, {{0x3000, 2, 0x8000}},
     {{A7, 0x3000}}, 0x2702, {{0x3000, 2, 0x7FFF}}, 0x1004,
     "00001000 0467 0001                SUBI.W #$0001,-(A7)\n"},
    {"SubiByteDataRegister", {0x0403, 0x0080}, {{D3, 0x00000000}}, 0x2700, {},
     {{D3, 0x00000080}}, 0x271B, {}, 0x1004,
     "00001000 0403 0080                SUBI.B #$80,D3\n"},
    {"SubiWordAbsoluteShort", {0x0478, 0x0010, 0x8000}, {}, 0x2700, {{0xFF8000, 2, 0x0030}},
     {}, 0x2700, {{0xFF8000, 2, 0x0020}}, 0x1006,
     "00001000 0478 0010 8000           SUBI.W #$0010,$8000\n"},

    // ---- ADDQ, SUBQ ----
    {"AddqWordFieldZeroAddsEight", {0x5040}, {{D0, 0x1234FFFA}}, 0x2700, {},
     {{D0, 0x12340002}}, 0x2711, {}, 0x1002,
     "00001000 5040                     ADDQ.W #$8,D0\n"},
    {"AddqWordAddressWholeRegisterNoFlags", {0x5248}, {{A0, 0x0000FFFF}}, 0x271F, {},
     {{A0, 0x00010000}}, 0x271F, {}, 0x1002,
     "00001000 5248                     ADDQ.W #$1,A0\n"},
    {"AddqLongEightToA7", {0x508F}, {{A7, 0x3000}}, 0x2700, {},
     {{A7, 0x3008}}, 0x2700, {}, 0x1002,
     "00001000 508F                     ADDQ.L #$8,A7\n"},
    {"AddqLongIndexWord", {0x52B0, 0x1004}, {{D1, 0xFFFF0010}, {A0, 0x3000}}, 0x2700, {{0x3014, 4, 0xFFFFFFFF}},
     {}, 0x2715, {{0x3014, 4, 0x00000000}}, 0x1004,
     "00001000 52B0 1004                ADDQ.L #$1,$04(A0,X1)\n"},
    {"AddqBytePostIncrementA7StepsTwo", {0x521F}, {{A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x7F}},
     {{A7, 0x3002}}, 0x270A, {{0x3000, 1, 0x80}}, 0x1002,
     "00001000 521F                     ADDQ.B #$1,(A7)+\n"},
    {"SubqByteBorrow", {0x5300}, {{D0, 0xAAAAAA00}}, 0x2700, {},
     {{D0, 0xAAAAAAFF}}, 0x2719, {}, 0x1002,
     "00001000 5300                     SUBQ.B #$1,D0\n"},
    {"SubqWordIndirectToZero", {0x5551}, {{A1, 0x3000}}, 0x2700, {{0x3000, 2, 0x0002}},
     {}, 0x2704, {{0x3000, 2, 0x0000}}, 0x1002,
     "00001000 5551                     SUBQ.W #$2,(A1)\n"},
    {"SubqLongAbsoluteLongFieldZero", {0x51B9, 0x0001, 0x2340}, {}, 0x2700, {{0x12340, 4, 0x80000007}},
     {}, 0x2702, {{0x12340, 4, 0x7FFFFFFF}}, 0x1006,
     "00001000 51B9 0001 2340           SUBQ.L #$8,$00012340\n"},

    // ---- ADDX, SUBX ----
    {"AddxByteCarryInClearsZ", {0xD101}, {{D0, 0x00000001}, {D1, 0x000000FF}}, 0x2714, {},
     {{D0, 0x00000001}}, 0x2711, {}, 0x1002,
     "00001000 D101                     ADDX.B D1,D0\n"},
    {"AddxByteZeroKeepsZSet", {0xD101}, {{D0, 0xAAAAAA00}, {D1, 0x55555500}}, 0x270F, {},
     {}, 0x2704, {}, 0x1002,
     "00001000 D101                     ADDX.B D1,D0\n"},
    {"AddxByteZeroKeepsZClear", {0xD101}, {{D0, 0xAAAAAA00}, {D1, 0x55555500}}, 0x270B, {},
     {}, 0x2700, {}, 0x1002,
     "00001000 D101                     ADDX.B D1,D0\n"},
    {"AddxByteCarryOutToZeroKeepsZ", {0xD101}, {{D0, 0x000000FF}, {D1, 0x00000000}}, 0x2714, {},
     {{D0, 0x00000000}}, 0x2715, {}, 0x1002,
     "00001000 D101                     ADDX.B D1,D0\n"},
    {"AddxLongCarryInOverflow", {0xD782}, {{D2, 0x00000000}, {D3, 0x7FFFFFFF}}, 0x2710, {},
     {{D3, 0x80000000}}, 0x270A, {}, 0x1002,
     "00001000 D782                     ADDX.L D2,D3\n"},
    {"AddxWordSameRegisterPredecrementTwice", {0xD349}, {{A1, 0x3004}}, 0x2700,
     {{0x3000, 2, 0x0002}, {0x3002, 2, 0x0001}},
     {{A1, 0x3000}}, 0x2700, {{0x3000, 2, 0x0003}}, 0x1002,
     "00001000 D349                     ADDX.W -(A1),-(A1)\n"},
    {"SubxByteBorrowInClearsZ", {0x9101}, {{D0, 0x00000005}, {D1, 0x00000002}}, 0x2714, {},
     {{D0, 0x00000002}}, 0x2700, {}, 0x1002,
     "00001000 9101                     SUBX.B D1,D0\n"},
    {"SubxByteBorrowInFromZero", {0x9101}, {{D0, 0x00000000}, {D1, 0x00000000}}, 0x2714, {},
     {{D0, 0x000000FF}}, 0x2719, {}, 0x1002,
     "00001000 9101                     SUBX.B D1,D0\n"},
    {"SubxWordOverflow", {0x9342}, {{D1, 0x00008000}, {D2, 0x00000001}}, 0x2700, {},
     {{D1, 0x00007FFF}}, 0x2702, {}, 0x1002,
     "00001000 9342                     SUBX.W D2,D1\n"},
    {"SubxLongMemory", {0x9388}, {{A0, 0x3008}, {A1, 0x3108}}, 0x2710,
     {{0x3004, 4, 0x00000001}, {0x3104, 4, 0x00000001}},
     {{A0, 0x3004}, {A1, 0x3104}}, 0x2719, {{0x3104, 4, 0xFFFFFFFF}}, 0x1002,
     "00001000 9388                     SUBX.L -(A0),-(A1)\n"},
    {"SubxByteA7StepsTwoEach", {0x9F0F}, {{A7, 0x3004}}, 0x2700, {{0x3000, 1, 0x03}, {0x3002, 1, 0x01}},
     {{A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x02}}, 0x1002,
     "00001000 9F0F                     SUBX.B -(A7),-(A7)\n"},
};

// Adds no state or setup to InstructionTest; it gives these tests a suite name of their own.
// GoogleTest builds a new fixture object for each TEST_F, so nothing kept in fixture members
// passes from one test to the next.
class ArithmeticTest : public InstructionTest {};

// The low five bits of sr are X, N, Z, V and C, worth 0x10, 8, 4, 2 and 1. AddWordOverflowClearsX
// adds 1 to 0x7FFF: the word 0x8000 is negative and overflows without a carry, so 0x2710 becomes
// 0x270A, while the upper half 0xABCD stays. With an address register as destination, sr is kept
// and all 32 bits take part: ADDQ.W #1 turns A0 = 0x0000FFFF into 0x00010000. ADDX and SUBX can
// clear Z but not set it, so the same zero sum ends in 0x2704 or 0x2700, depending on the Z it
// started with.
TEST_F(ArithmeticTest, CasesWithTrace) { runCases(CASES, Tracing::On); }

TEST_F(ArithmeticTest, CasesWithoutTraceWriteNothing) { runCases(CASES, Tracing::Off); }

// Checks opcodes that fall inside the bit patterns of this instruction family but must not be
// decoded as one of its members. A decoder that matches only the upper bits and ignores the size
// or address mode would accept them.
TEST_F(ArithmeticTest, HolesAreIllegalInstructions) {
    // Several holes are one field away from an encoding the table accepts. 0xD04A reads A2 as a
    // word, but the byte form 0xD008 is refused; 0x5248 adds to A0 as a word, but the byte form
    // 0x5208 is refused. Mode 7 is used up to register 4, the immediate operand, which is why
    // register 5 appears here for both SUB and ADDA.
    const uint16_t holes[] = {
        0x5348,  // SUBQ.W #1,A0
        0x5388,  // SUBQ.L #1,A0
        0xD008,  // ADD.B A0,D0
        0xD17A,  // ADD.W D0,d16(PC)
        0x9E3D,  // SUB.B mode 7 register 5
        0x0648,  // ADDI.W #,A0
        0x06C0,  // ADDI size 11
        0x047C,  // SUBI.W #,#imm
        0x5208,  // ADDQ.B #1,A0
        0xD1FD,  // ADDA.L mode 7 register 5
    };
    for (uint16_t opcode : holes) {
        // A failure inside the loop then names the opcode that caused it. The value is printed in
        // decimal, so 0x5348 shows as 21320.
        SCOPED_TRACE(opcode);
        // This has to come before the register setup, which it would otherwise undo. It also keeps
        // what one refused opcode did to the processor from reaching the next.
        clearProcessorState();
        // D0 and A0 are the operands most of these opcodes name. Values other than zero make them
        // distinct from registers that were just cleared.
        cpu.d(0) = 0x11111111;
        cpu.a(0) = 0x3000;
        cpu.sr() = 0x2700;
        // The two extra words stand where an immediate or an address would follow. Had 0x047C been
        // decoded as SUBI, 0x0001 would be its immediate and 0x0002 its operand, so the opcode is
        // refused with complete operands behind it and not for lack of them. The last argument is
        // the tracing flag, fixed to on here.
        expectIllegal({opcode, 0x0001, 0x0002}, true);
    }
}

// A 64-bit sum over two longs: ADD.L for the low parts, ADDX.L for the high
// parts; Z survives ADDX only because the whole sum is zero.
TEST_F(ArithmeticTest, MultiPrecisionChainKeepsZeroOnlyWhenEveryPartIsZero) {
    // One row holds only what differs between the two chains; the low longs are the same in both
    // and are set in the loop.
    struct Chain {
        uint32_t high, addend;  // D1 and D3; the low parts always sum to zero with a carry
        // Both are the values after the second instruction: highSum is D1, and sr carries the
        // flags that describe the whole 64-bit sum.
        uint32_t highSum, sr;
    };
    // Both rows add the carry of 1 from the low parts. In the first, 0xFFFFFFFF + 0 + 1 wraps to 0
    // with a carry, so X, Z and C give 0x2715. In the second, 0x7FFFFFFF + 0 + 1 = 0x80000000 is
    // negative and overflows without a carry, so N and V give 0x270A. The second row fails if ADDX
    // leaves Z alone, the first if it clears Z every time.
    const Chain chains[] = {
        {0xFFFFFFFF, 0x00000000, 0x00000000, 0x2715},  // every part zero: Z kept
        {0x7FFFFFFF, 0x00000000, 0x80000000, 0x270A},  // high part non-zero: Z cleared
    };
    for (const Chain& k : chains) {
        clearProcessorState();
        // Both opcodes are one word long and lie next to each other, so the second step finds its
        // instruction where the first one left pc.
        writeWords(CODE, {0xD082, 0xD383});  // ADD.L D2,D0; ADDX.L D3,D1
        cpu.pc() = CODE;
        // 0x00000001 + 0xFFFFFFFF gives 0 and a carry out of bit 31, which leaves both X and Z set
        // for the high parts.
        cpu.d(0) = 0x00000001;
        cpu.d(2) = 0xFFFFFFFF;
        cpu.d(1) = k.high;
        cpu.d(3) = k.addend;
        // X and Z start clear, so the values ADDX works with can only have come from the ADD.L
        // before it.
        cpu.sr() = 0x2700;
        step();
        EXPECT_EQ(cpu.d(0), 0u);
        // Checked between the steps because X and Z are inputs to ADDX. Without X the high sum
        // would be one too small, and without Z the first row could not end with Z set; a fault in
        // ADD.L is thus told apart from one in ADDX.
        EXPECT_EQ(cpu.sr(), 0x2715u);
        // Nothing may write sr between the two steps, since the carry passes from the low to the
        // high parts through X alone.
        step();
        EXPECT_EQ(cpu.d(1), k.highSum);
        EXPECT_EQ(cpu.sr(), k.sr);
        EXPECT_EQ(cpu.pc(), CODE + 4);
    }
}

}  // namespace
