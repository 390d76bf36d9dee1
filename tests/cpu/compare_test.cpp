// CMP, CMPA, CMPI, CMPM, TST and CHK: one instruction from a prepared state,
// with its registers, sr, memory, pc and trace line.
#include <vector>

#include "support/instruction_case.h"

namespace {

// Address, size in bytes and value. The CHK exception is vector 6, at 6 * 4 = 0x18, and sends
// control to 0x5000. Rows that pass carry it too, so an exception taken by mistake shows up as pc
// 0x5000. When it is taken, six bytes go on the supervisor stack: from 0x4000 down to 0x3FFA, with
// sr at 0x3FFA and the address of the next instruction at 0x3FFC.
const MemoryBytes CHK_VECTOR = {0x18, 4, 0x00005000};

// Each row gives the name, instruction words, registers, sr and memory before, then the changed
// registers, sr, written memory, pc and trace text after. Comparisons compute destination minus
// source and store nothing but flags, with X kept. In the first row 0x80 - 0x01 = 0x7F overflows
// as a signed byte, so V joins the X that was already set and 0x2710 becomes 0x2712. CMPA.W widens
// its source to 32 bits first: A1 = 0x8000 compared with its own low word is 0x00008000 -
// 0xFFFF8000, which borrows and sets C.
const std::vector<Case> CASES = {
    // ---- CMP ----
    {"CmpByteOverflowKeepsX", {0xB001}, {{D0, 0x00000080}, {D1, 0x00000001}}, 0x2710, {},
     {}, 0x2712, {}, 0x1002,
     "00001000 B001                     CMP.B D1,D0\n"},
    {"CmpWordBorrow", {0xB041}, {{D0, 0xFFFF0000}, {D1, 0x00000001}}, 0x2700, {},
     {}, 0x2709, {}, 0x1002,
     "00001000 B041                     CMP.W D1,D0\n"},
    {"CmpLongEqualClearsNVC", {0xB081}, {{D0, 0x12345678}, {D1, 0x12345678}}, 0x271B, {},
     {}, 0x2714, {}, 0x1002,
     "00001000 B081                     CMP.L D1,D0\n"},
    {"CmpLongImmediateNegativeOverflowBorrow", {0xB0BC, 0xFFFF, 0xFFFF}, {{D0, 0x7FFFFFFF}}, 0x2700, {},
     {}, 0x270B, {}, 0x1006,
     "00001000 B0BC FFFF FFFF           CMP.L #$FFFFFFFF,D0\n"},
    {"CmpWordAddressLowWord", {0xB449}, {{D2, 0x00000005}, {A1, 0x12340005}}, 0x2700, {},
     {}, 0x2704, {}, 0x1002,
     "00001000 B449                     CMP.W A1,D2\n"},
    {"CmpBytePcDisplacement", {0xB63A, 0x0010}, {{D3, 0x00000020}}, 0x271F, {{0x1012, 1, 0x10}},
     {}, 0x2710, {}, 0x1004,
     "00001000 B63A 0010                CMP.B $0010(PC),D3\n"},
    {"CmpWordPcIndexAddressRegister", {0xB07B, 0xA004}, {{D0, 0x00000001}, {A2, 0x00000010}}, 0x2700,
     {{0x1016, 2, 0x8000}},
     {}, 0x270B, {}, 0x1004,
     "00001000 B07B A004                CMP.W $04(PC,X10),D0\n"},
    {"CmpBytePostIncrementA7StepsTwo", {0xB01F}, {{D0, 0x00000005}, {A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x05}},
     {{A7, 0x3002}}, 0x2704, {}, 0x1002,
     "00001000 B01F                     CMP.B (A7)+,D0\n"},
    {"CmpLongPreDecrement", {0xB2A0}, {{D1, 0x00000001}, {A0, 0x3004}}, 0x2700, {{0x3000, 4, 0x00000002}},
     {{A0, 0x3000}}, 0x2709, {}, 0x1002,
     "00001000 B2A0                     CMP.L -(A0),D1\n"},
    {"CmpWordAbsoluteShortSignExtends", {0xB078, 0x8000}, {{D0, 0x00000002}}, 0x2700, {{0xFF8000, 2, 0x0001}},
     {}, 0x2700, {}, 0x1004,
     "00001000 B078 8000                CMP.W $8000,D0\n"},
    {"CmpLongAbsoluteLong", {0xB4B9, 0x0001, 0x2340}, {{D2, 0x80000000}}, 0x2700, {{0x12340, 4, 0x80000000}},
     {}, 0x2704, {}, 0x1006,
     "00001000 B4B9 0001 2340           CMP.L $00012340,D2\n"},
    {"CmpWordIndexLong", {0xB671, 0x2804}, {{D2, 0x00000100}, {D3, 0x00000001}, {A1, 0x3000}}, 0x2700,
     {{0x3104, 2, 0x0001}},
     {}, 0x2704, {}, 0x1004,
     "00001000 B671 2804                CMP.W $04(A1,X2),D3\n"},
    {"CmpByteImmediateLowByte", {0xB23C, 0xFF01}, {{D1, 0x00000002}}, 0x2700, {},
     {}, 0x2700, {}, 0x1004,
     "00001000 B23C FF01                CMP.B #$01,D1\n"},

    // ---- CMPA ----
    {"CmpaWordImmediateSignExtends", {0xB0FC, 0xFFFF}, {{A0, 0xFFFFFFFF}}, 0x2700, {},
     {}, 0x2704, {}, 0x1004,
     "00001000 B0FC FFFF                CMPA.W #$FFFF,A0\n"},
    {"CmpaWordSpansThirtyTwoBits", {0xB0C0}, {{D0, 0xFFFF0000}, {A0, 0x00010000}}, 0x270F, {},
     {}, 0x2700, {}, 0x1002,
     "00001000 B0C0                     CMPA.W D0,A0\n"},
    {"CmpaWordSameAddressRegisterLowWord", {0xB2C9}, {{A1, 0x00008000}}, 0x2700, {},
     {}, 0x2701, {}, 0x1002,
     "00001000 B2C9                     CMPA.W A1,A1\n"},
    {"CmpaWordDisplacementSignExtends", {0xB6EA, 0x0004}, {{A2, 0x3000}, {A3, 0xFFFF8000}}, 0x2700,
     {{0x3004, 2, 0x8000}},
     {}, 0x2704, {}, 0x1004,
     "00001000 B6EA 0004                CMPA.W $0004(A2),A3\n"},
    {"CmpaLongOverflow", {0xB1C0}, {{D0, 0x00000001}, {A0, 0x80000000}}, 0x2710, {},
     {}, 0x2712, {}, 0x1002,
     "00001000 B1C0                     CMPA.L D0,A0\n"},
    {"CmpaLongPostIncrement", {0xB1D9}, {{A0, 0x00001000}, {A1, 0x3000}}, 0x2700, {{0x3000, 4, 0x00001000}},
     {{A1, 0x3004}}, 0x2704, {}, 0x1002,
     "00001000 B1D9                     CMPA.L (A1)+,A0\n"},
    {"CmpaLongPreDecrement", {0xB1E1}, {{A0, 0x00000000}, {A1, 0x3004}}, 0x2700, {{0x3000, 4, 0x00000001}},
     {{A1, 0x3000}}, 0x2709, {}, 0x1002,
     "00001000 B1E1                     CMPA.L -(A1),A0\n"},
    {"CmpaLongPostIncrementSameRegisterStepsFirst", {0xB1D8}, {{A0, 0x3000}}, 0x2700, {{0x3000, 4, 0x00003004}},
     {{A0, 0x3004}}, 0x2704, {}, 0x1002,
     "00001000 B1D8                     CMPA.L (A0)+,A0\n"},

    // ---- CMPI ----
    {"CmpiByteLowByteOfExtension", {0x0C00, 0x1234}, {{D0, 0xFFFFFF34}}, 0x2700, {},
     {}, 0x2704, {}, 0x1004,
     "00001000 0C00 1234                CMPI.B #$34,D0\n"},
    {"CmpiWordDisplacementSixBytes", {0x0C68, 0x0001, 0x0010}, {{A0, 0x3000}}, 0x2700, {{0x3010, 2, 0x0001}},
     {}, 0x2704, {}, 0x1006,
     "00001000 0C68 0001 0010           CMPI.W #$0001,$0010(A0)\n"},
    {"CmpiLongAbsoluteLongTenBytes", {0x0CB9, 0x8000, 0x0000, 0x0001, 0x2340}, {}, 0x2700, {},
     {}, 0x270B, {}, 0x100A,
     "00001000 0CB9 8000 0000 0001 2340 CMPI.L #$80000000,$00012340\n"},
    {"CmpiBytePreDecrementA7StepsTwo", {0x0C27, 0x0001}, {{A7, 0x3002}}, 0x2700, {{0x3000, 1, 0x02}},
     {{A7, 0x3000}}, 0x2700, {}, 0x1004,
     "00001000 0C27 0001                CMPI.B #$01,-(A7)\n"},
    {"CmpiLongIndexedAfterImmediate", {0x0CB0, 0x0000, 0x0002, 0x1002}, {{D1, 0x00000010}, {A0, 0x3000}},
     0x2700, {{0x3012, 4, 0x00000001}},
     {}, 0x2709, {}, 0x1008,
     "00001000 0CB0 0000 0002 1002      CMPI.L #$00000002,$02(A0,X1)\n"},

    // ---- CMPM ----
    {"CmpmWordStepsBoth", {0xB348}, {{A0, 0x3000}, {A1, 0x3100}}, 0x2700,
     {{0x3000, 2, 0x0001}, {0x3100, 2, 0x0002}},
     {{A0, 0x3002}, {A1, 0x3102}}, 0x2700, {}, 0x1002,
     "00001000 B348                     CMPM.W (A0)+,(A1)+\n"},
    {"CmpmByteSameRegisterSourceFirst", {0xB50A}, {{A2, 0x3000}}, 0x2700, {{0x3000, 1, 0x01}, {0x3001, 1, 0x00}},
     {{A2, 0x3002}}, 0x2709, {}, 0x1002,
     "00001000 B50A                     CMPM.B (A2)+,(A2)+\n"},
    {"CmpmByteA7StepsTwoEach", {0xBF0F}, {{A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x05}, {0x3002, 1, 0x05}},
     {{A7, 0x3004}}, 0x2704, {}, 0x1002,
     "00001000 BF0F                     CMPM.B (A7)+,(A7)+\n"},
    {"CmpmLongNegativeNoBorrow", {0xB98B}, {{A3, 0x3000}, {A4, 0x3100}}, 0x2700,
     {{0x3000, 4, 0x7FFFFFFF}, {0x3100, 4, 0xFFFFFFFF}},
     {{A3, 0x3004}, {A4, 0x3104}}, 0x2708, {}, 0x1002,
     "00001000 B98B                     CMPM.L (A3)+,(A4)+\n"},

    // ---- TST ----
    {"TstLongNegativeKeepsX", {0x4A80}, {{D0, 0x80000000}}, 0x2713, {},
     {}, 0x2718, {}, 0x1002,
     "00001000 4A80                     TST.L D0\n"},
    {"TstWordAbsoluteShortSignExtends", {0x4A78, 0x8000}, {}, 0x270B, {{0x008000, 2, 0x1234}},
     {}, 0x2704, {}, 0x1004,
     "00001000 4A78 8000                TST.W $8000\n"},
    {"TstBytePostIncrementA7StepsTwo", {0x4A1F}, {{A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x80}},
     {{A7, 0x3002}}, 0x2708, {}, 0x1002,
     "00001000 4A1F                     TST.B (A7)+\n"},
    {"TstLongPreDecrement", {0x4AA7}, {{A7, 0x3004}}, 0x2700, {{0x3000, 4, 0x00000001}},
     {{A7, 0x3000}}, 0x2700, {}, 0x1002,
     "00001000 4AA7                     TST.L -(A7)\n"},
    {"TstWordIndexIgnoresBits10To8", {0x4A70, 0x9A38}, {{A0, 0x3000}, {A1, 0x00000100}}, 0x2700,
     {{0x3138, 2, 0x0001}},
     {}, 0x2700, {}, 0x1004,
     "00001000 4A70 9A38                TST.W $38(A0,X9)\n"},
    {"TstByteDisplacementNegative", {0x4A28, 0xFFFE}, {{A0, 0x3002}}, 0x2708, {{0x3001, 1, 0x01}},
     {}, 0x2704, {}, 0x1004,
     "00001000 4A28 FFFE                TST.B $FFFE(A0)\n"},
    {"TstLongAbsoluteLong", {0x4AB9, 0x0001, 0x2340}, {}, 0x2700, {{0x12340, 4, 0x00010000}},
     {}, 0x2700, {}, 0x1006,
     "00001000 4AB9 0001 2340           TST.L $00012340\n"},

    // ---- CHK ----
    {"ChkEqualToBoundPasses", {0x4181}, {{D0, 0x12340005}, {D1, 0x00000005}, {A7, 0x4000}}, 0x271F, {CHK_VECTOR},
     {}, 0x271F, {}, 0x1002,
     "00001000 4181                     CHK D1,D0\n"},
    {"ChkNegativeTakesExceptionWhateverBound", {0x4181}, {{D0, 0x0000FFFF}, {D1, 0x00007FFF}, {A7, 0x4000}},
     0x2700, {CHK_VECTOR},
     {{A7, 0x3FFA}}, 0x2708, {{0x3FFA, 2, 0x2708}, {0x3FFC, 4, 0x00001002}}, 0x5000,
     "00001000 4181                     CHK D1,D0\n"},
    {"ChkAboveNegativeBoundClearsN", {0x41BC, 0xFFFF}, {{D0, 0x00000000}, {A7, 0x4000}}, 0x270F, {CHK_VECTOR},
     {{A7, 0x3FFA}}, 0x2707, {{0x3FFA, 2, 0x2707}, {0x3FFC, 4, 0x00001004}}, 0x5000,
     "00001000 41BC FFFF                CHK #$FFFF,D0\n"},
    {"ChkPostIncrementUserStackStepsBeforeFrame", {0x439F},
     {{D1, 0x00000004}, {A7, 0x2000}, {SSP, 0x4000}}, 0x0000, {CHK_VECTOR, {0x2000, 2, 0x0003}},
     {{A7, 0x3FFA}, {USP, 0x2002}}, 0x2000, {{0x3FFA, 2, 0x0000}, {0x3FFC, 4, 0x00001002}}, 0x5000,
     "00001000 439F                     CHK (A7)+,D1\n"},
    {"ChkDisplacementFailPushesNextInstruction", {0x43A8, 0x1234}, {{D1, 0x00000011}, {A0, 0x2000}, {A7, 0x4000}},
     0x2700, {CHK_VECTOR, {0x3234, 2, 0x0010}},
     {{A7, 0x3FFA}}, 0x2700, {{0x3FFA, 2, 0x2700}, {0x3FFC, 4, 0x00001004}}, 0x5000,
     "00001000 43A8 1234                CHK $1234(A0),D1\n"},
    {"ChkPreDecrementStepsWhenNegative", {0x45A1}, {{D2, 0x00008000}, {A1, 0x3002}, {A7, 0x4000}}, 0x2700,
     {CHK_VECTOR},
     {{A1, 0x3000}, {A7, 0x3FFA}}, 0x2708, {{0x3FFA, 2, 0x2708}, {0x3FFC, 4, 0x00001002}}, 0x5000,
     "00001000 45A1                     CHK -(A1),D2\n"},
    {"ChkPcIndexPasses", {0x41BB, 0x3002}, {{D0, 0x00000050}, {D3, 0x00000010}, {A7, 0x4000}}, 0x2700,
     {CHK_VECTOR, {0x1014, 2, 0x0100}},
     {}, 0x2700, {}, 0x1004,
     "00001000 41BB 3002                CHK $02(PC,X3),D0\n"},
    {"ChkAbsoluteShortAboveBound", {0x41B8, 0x8000}, {{D0, 0x00000101}, {A7, 0x4000}}, 0x2708,
     {CHK_VECTOR, {0xFF8000, 2, 0x0100}},
     {{A7, 0x3FFA}}, 0x2700, {{0x3FFA, 2, 0x2700}, {0x3FFC, 4, 0x00001004}}, 0x5000,
     "00001000 41B8 8000                CHK $8000,D0\n"},
    {"ChkZeroAgainstZeroBoundPasses", {0x41BC, 0x0000}, {{D0, 0xFFFF0000}, {A7, 0x4000}}, 0x2700, {CHK_VECTOR},
     {}, 0x2700, {}, 0x1004,
     "00001000 41BC 0000                CHK #$0000,D0\n"},
};

// Adds nothing to the shared fixture and only gives these tests their own name. The row format and
// its checking come from the support header, so a change there reaches this table too.
class CompareTest : public InstructionTest {};

// With trace on, each row's last field must match what is written. Order shows in rows that use
// one register twice: CMPM.B (A2)+,(A2)+ reads the source 0x01 at 0x3000, steps, then reads the
// destination 0x00 at 0x3001. That gives 0 - 1, so N and C are set and A2 ends at 0x3002. Fetching
// the destination first would give 1 - 0 and no flags.
TEST_F(CompareTest, CasesWithTrace) { runCases(CASES, Tracing::On); }

// The same rows again, so registers, flags, memory and pc must come out alike whether or not a
// line is printed. An operand's address is worked out once per run: if printing stepped (A0)+ or
// fetched extension words on its own, the two passes would disagree.
TEST_F(CompareTest, CasesWithoutTraceWriteNothing) { runCases(CASES, Tracing::Off); }

// Covers encodings that sit right beside valid ones in the table. A decoder that accepts one mode
// too many would run them as ordinary compares instead of reporting them.
TEST_F(CompareTest, HolesAreIllegalInstructions) {
    // Twelve entries pair a real operation with an operand mode it doesn't accept; 0x0CC0 fails on
    // its size bits instead, where 11 stands for no size. An address register is refused as a byte
    // source in 0xB008, although CMP.W A1,D2 is a valid row above.
    const uint16_t holes[] = {
        0xB008,  // CMP.B A0,D0
        0xB03D,  // CMP.B mode 7 register 5
        0xB0FD,  // CMPA.W mode 7 register 5
        0x0C3D,  // CMPI.B mode 7 register 5
        0x0C48,  // CMPI.W #,A0
        0x0C7A,  // CMPI.W #,d16(PC)
        0x0CC0,  // CMPI size 11
        0x4A3D,  // TST.B mode 7 register 5
        0x4A7A,  // TST.W d16(PC)
        0x4A7C,  // TST.W #imm
        0x4A48,  // TST.W A0
        0x41BD,  // CHK mode 7 register 5
        0x4188,  // CHK A0,D0
    };
    // One fixture object serves all thirteen opcodes, which is why the state is rebuilt at the top
    // of every round.
    for (uint16_t opcode : holes) {
        // Shown in decimal on failure, so 0xB008 appears as 45064.
        SCOPED_TRACE(opcode);
        // Has to come before the assignments below, or it would wipe them.
        clearProcessorState();
        // Four of the opcodes name A0 as the operand they must refuse. The value is an even
        // address that the rows above also use for their operands.
        cpu.a(0) = 0x3000;
        // Supervisor state with interrupt mask 7 and all five flags clear, the start value most of
        // the rows use as well.
        cpu.sr() = 0x2700;
        // The two extra words stand where an immediate and a displacement would be. 0x0C7A, for
        // instance, would take 0x0001 as its immediate and 0x0002 as its offset if it were
        // accepted as an instruction.
        expectIllegal({opcode, 0x0001, 0x0002}, true);
    }
}

}  // namespace
