// MOVEM and MOVEP: one instruction from a prepared state, with its
// registers, sr, memory, pc and trace line.
#include <vector>

#include "support/instruction_case.h"

namespace {

// Neither instruction touches sr.
constexpr uint32_t SR = 0x271F;

// Adds nothing to the fixture; the tests get their own suite name and use its helpers as they are.
class MovemTest : public InstructionTest {};

// The register list is one mask word whose bit order depends on the mode. Normally bit 0 is D0 and
// bit 15 is A7; for -(An) it is reversed, so 0xC002 names D0, D1 and A6. Either way the
// lowest-numbered register lands at the lowest address: from A7 = 0x4000 three longs go to 0x3FF4,
// 0x3FF8 and 0x3FFC. A base register in its own list is stored with its value from before the
// instruction. The trace prints from mask bit 15 down, hence A7/D0 for (A0) but D0/A7 for -(A7).
const std::vector<Case> STORE_CASES = {
    {"LongListStoresD0FirstAndPrintsA7First", {0x48D0, 0x8001},
     {{D0, 0x11111111}, {A7, 0x77777777}, {A0, 0x3000}}, SR, {},
     {}, SR, {{0x3000, 4, 0x11111111}, {0x3004, 4, 0x77777777}}, 0x1004,
     "00001000 48D0 8001                MOVEM.L A7/D0,(A0)\n"},
    {"SingleRegisterHasNoTrailingSlash", {0x48D0, 0x8000}, {{A7, 0x77777777}, {A0, 0x3000}}, SR, {},
     {}, SR, {{0x3000, 4, 0x77777777}}, 0x1004,
     "00001000 48D0 8000                MOVEM.L A7,(A0)\n"},
    {"PreDecrementMaskIsReversed", {0x48E7, 0xC002},
     {{D0, 0x11111111}, {D1, 0x22222222}, {A6, 0x66666666}, {A7, 0x4000}}, SR, {},
     {{A7, 0x3FF4}}, SR, {{0x3FF4, 4, 0x11111111}, {0x3FF8, 4, 0x22222222}, {0x3FFC, 4, 0x66666666}}, 0x1004,
     "00001000 48E7 C002                MOVEM.L D0/D1/A6,-(A7)\n"},
    {"PreDecrementStoresA7AsItWas", {0x48E7, 0x8001}, {{D0, 0x11111111}, {A7, 0x4000}}, SR, {},
     {{A7, 0x3FF8}}, SR, {{0x3FF8, 4, 0x11111111}, {0x3FFC, 4, 0x00004000}}, 0x1004,
     "00001000 48E7 8001                MOVEM.L D0/A7,-(A7)\n"},
    {"PreDecrementWordBit15IsD0", {0x48A1, 0x8000}, {{D0, 0xAAAA1234}, {A1, 0x3002}}, SR, {},
     {{A1, 0x3000}}, SR, {{0x3000, 2, 0x1234}}, 0x1004,
     "00001000 48A1 8000                MOVEM.W D0,-(A1)\n"},
    {"WordDisplacementStoresListedBaseAsItWas", {0x48A9, 0x0306, 0x0010},
     {{D1, 0x11118001}, {D2, 0x22220002}, {A0, 0xAAAA0A0A}, {A1, 0x3000}}, SR, {},
     {}, SR, {{0x3010, 2, 0x8001}, {0x3012, 2, 0x0002}, {0x3014, 2, 0x0A0A}, {0x3016, 2, 0x3000}}, 0x1006,
     "00001000 48A9 0306 0010           MOVEM.W A1/A0/D2/D1,$0010(A1)\n"},
    {"LongIndexedLongIndex", {0x48F0, 0x0003, 0x1804}, {{D0, 0x12345678}, {D1, 0x00000010}, {A0, 0x3000}}, SR, {},
     {}, SR, {{0x3014, 4, 0x12345678}, {0x3018, 4, 0x00000010}}, 0x1006,
     "00001000 48F0 0003 1804           MOVEM.L D1/D0,$04(A0,X1)\n"},
    {"WordAbsoluteShortSignExtends", {0x48B8, 0x0001, 0x8000}, {{D0, 0x0000BEEF}}, SR, {},
     {}, SR, {{0xFF8000, 2, 0xBEEF}}, 0x1006,
     "00001000 48B8 0001 8000           MOVEM.W D0,$8000\n"},
    {"LongAbsoluteLongAdvancesEight", {0x48F9, 0x4000, 0x0001, 0x2340}, {{A6, 0x66666666}}, SR, {},
     {}, SR, {{0x12340, 4, 0x66666666}}, 0x1008,
     "00001000 48F9 4000 0001 2340      MOVEM.L A6,$00012340\n"},
    {"WordAtOddAddress", {0x4891, 0x0001}, {{D0, 0x00001234}, {A1, 0x3001}}, SR, {},
     {}, SR, {{0x3001, 2, 0x1234}}, 0x1004,
     "00001000 4891 0001                MOVEM.W D0,(A1)\n"},
    {"EmptyMaskPreDecrementLeavesRegister", {0x48A0, 0x0000}, {{A0, 0x3000}}, SR, {},
     {}, SR, {}, 0x1004,
     "00001000 48A0 0000                MOVEM.W ,-(A0)\n"},
};

// An odd address is accepted: the word store at 0x3001 completes and pc moves on to 0x1004 as
// usual. An empty mask is legal too, and leaves A0 at 0x3000.
TEST_F(MovemTest, RegistersToMemory) { runCases(STORE_CASES); }

// Word loads sign-extend to 32 bits in data registers too: 0x8000 makes D2 0xFFFF8000. For a base
// in its own list the mode decides: with (A0)+ the final address 0x3004 replaces the loaded
// 0x1234, while with $0004(A0) the loaded 0x22222222 stays. Base and index must be read before the
// first load, which may overwrite them. PC-relative modes count from the extension word at 0x1004,
// behind the mask, so displacement 0 reads that word itself as the upper half of 0x00005678.
const std::vector<Case> LOAD_CASES = {
    {"LongIndirect", {0x4CD0, 0x0003}, {{A0, 0x3000}}, SR, {{0x3000, 4, 0x11111111}, {0x3004, 4, 0x22222222}},
     {{D0, 0x11111111}, {D1, 0x22222222}}, SR, {}, 0x1004,
     "00001000 4CD0 0003                MOVEM.L (A0),D1/D0\n"},
    {"WordPostIncrementListedBaseEndsWithFinalAddress", {0x4C98, 0x0104}, {{A0, 0x3000}, {D2, 0x12345678}}, SR,
     {{0x3000, 2, 0x8000}, {0x3002, 2, 0x1234}},
     {{D2, 0xFFFF8000}, {A0, 0x3004}}, SR, {}, 0x1004,
     "00001000 4C98 0104                MOVEM.W (A0)+,A0/D2\n"},
    {"WordSignExtendsIntoDataAndAddressRegisters", {0x4C90, 0x0804},
     {{A0, 0x3000}, {D2, 0x12345678}, {A3, 0x12345678}}, SR, {{0x3000, 2, 0x8000}, {0x3002, 2, 0x8001}},
     {{D2, 0xFFFF8000}, {A3, 0xFFFF8001}}, SR, {}, 0x1004,
     "00001000 4C90 0804                MOVEM.W (A0),A3/D2\n"},
    {"WordReplacesWholeDataRegister", {0x4C90, 0x0001}, {{A0, 0x3000}, {D0, 0xFFFFFFFF}}, SR,
     {{0x3000, 2, 0x0001}},
     {{D0, 0x00000001}}, SR, {}, 0x1004,
     "00001000 4C90 0001                MOVEM.W (A0),D0\n"},
    {"LongPcDisplacementBaseIsTheDisplacementWord", {0x4CFA, 0x0001, 0x0000}, {{D0, 0xFFFFFFFF}}, SR,
     {{0x1006, 2, 0x5678}},
     {{D0, 0x00005678}}, SR, {}, 0x1006,
     "00001000 4CFA 0001 0000           MOVEM.L $0000(PC),D0\n"},
    {"LongPcIndexTakesIndexBeforeLoads", {0x4CFB, 0x0003, 0x0010}, {{D0, 0x00000004}}, SR,
     {{0x1018, 4, 0xAAAAAAAA}, {0x101C, 4, 0xBBBBBBBB}},
     {{D0, 0xAAAAAAAA}, {D1, 0xBBBBBBBB}}, SR, {}, 0x1006,
     "00001000 4CFB 0003 0010           MOVEM.L $10(PC,X0),D1/D0\n"},
    {"LongAbsoluteLongAdvancesEight", {0x4CF9, 0x8000, 0x0000, 0x3000}, {}, SR, {{0x3000, 4, 0x00005000}},
     {{A7, 0x00005000}}, SR, {}, 0x1008,
     "00001000 4CF9 8000 0000 3000      MOVEM.L $00003000,A7\n"},
    {"LongDisplacementListedBaseKeepsLoadedValue", {0x4CE8, 0x0101, 0x0004}, {{A0, 0x3000}}, SR,
     {{0x3004, 4, 0x11111111}, {0x3008, 4, 0x22222222}},
     {{D0, 0x11111111}, {A0, 0x22222222}}, SR, {}, 0x1006,
     "00001000 4CE8 0101 0004           MOVEM.L $0004(A0),A0/D0\n"},
    {"WordIndexedWordIndex", {0x4CB0, 0x0002, 0x9002}, {{A0, 0x3000}, {A1, 0x00010010}}, SR, {{0x3012, 2, 0xFFFE}},
     {{D1, 0xFFFFFFFE}}, SR, {}, 0x1006,
     "00001000 4CB0 0002 9002           MOVEM.W $02(A0,X9),D1\n"},
    {"WordAbsoluteShortAllRegisters", {0x4CB8, 0xFFFF, 0x3000}, {}, SR,
     {{0x3000, 2, 0x0000}, {0x3002, 2, 0x8001}, {0x3004, 2, 0x0002}, {0x3006, 2, 0x8003},
      {0x3008, 2, 0x0004}, {0x300A, 2, 0x8005}, {0x300C, 2, 0x0006}, {0x300E, 2, 0x8007},
      {0x3010, 2, 0x0008}, {0x3012, 2, 0x8009}, {0x3014, 2, 0x000A}, {0x3016, 2, 0x800B},
      {0x3018, 2, 0x000C}, {0x301A, 2, 0x800D}, {0x301C, 2, 0x000E}, {0x301E, 2, 0x800F}},
     {{D0, 0x00000000}, {D1, 0xFFFF8001}, {D2, 0x00000002}, {D3, 0xFFFF8003},
      {D4, 0x00000004}, {D5, 0xFFFF8005}, {D6, 0x00000006}, {D7, 0xFFFF8007},
      {A0, 0x00000008}, {A1, 0xFFFF8009}, {A2, 0x0000000A}, {A3, 0xFFFF800B},
      {A4, 0x0000000C}, {A5, 0xFFFF800D}, {A6, 0x0000000E}, {A7, 0xFFFF800F}}, SR, {}, 0x1006,
     "00001000 4CB8 FFFF 3000           MOVEM.W $3000,A7/A6/A5/A4/A3/A2/A1/A0/D7/D6/D5/D4/D3/D2/D1/D0\n"},
    {"LongAtOddAddress", {0x4CD0, 0x0001}, {{A0, 0x3001}}, SR, {{0x3001, 4, 0x11223344}},
     {{D0, 0x11223344}}, SR, {}, 0x1004,
     "00001000 4CD0 0001                MOVEM.L (A0),D0\n"},
    {"EmptyMaskPostIncrementLeavesRegister", {0x4C98, 0x0000}, {{A0, 0x3000}}, SR, {},
     {}, SR, {}, 0x1004,
     "00001000 4C98 0000                MOVEM.W (A0)+,\n"},
};

// In an index word bit 15 selects an address register and bit 11 a long index. 0x9002 therefore
// takes A1 (printed X9) as a word: 0x00010010 counts as 0x0010 and the operand is at 0x3000 + 0x10
// + 2 = 0x3012. In the all-registers case each word carries its register number, and the odd ones
// are negative, so a wrong order or a missing sign extension shows.
TEST_F(MovemTest, MemoryToRegisters) { runCases(LOAD_CASES); }

// MOVEP moves a register one byte at a time, high byte first, to every second address. D0 =
// 0xA1B2C3D4 as a long puts A1, B2, C3 and D4 at 0x3010, 0x3012, 0x3014 and 0x3016; as a word it
// uses only C3 and D4. The displacement is signed, so $FFFE from 0x3002 starts at 0x3000, though
// the trace prints it raw. A word load replaces only the low half of the register, unlike MOVEM.W.
// The 0xFF bytes in between must not reach the result.
const std::vector<Case> MOVEP_CASES = {
    {"WordFromRegisterSkipsOddLanes", {0x0188, 0x0010}, {{D0, 0xA1B2C3D4}, {A0, 0x3000}}, SR, {{0x3011, 1, 0x55}},
     {}, SR, {{0x3010, 1, 0xC3}, {0x3012, 1, 0xD4}}, 0x1004,
     "00001000 0188 0010                MOVEP.W D0,$0010(A0)\n"},
    {"LongFromRegister", {0x01C8, 0x0010}, {{D0, 0xA1B2C3D4}, {A0, 0x3000}}, SR, {},
     {}, SR, {{0x3010, 1, 0xA1}, {0x3012, 1, 0xB2}, {0x3014, 1, 0xC3}, {0x3016, 1, 0xD4}}, 0x1004,
     "00001000 01C8 0010                MOVEP.L D0,$0010(A0)\n"},
    {"LongFromD7NegativeDisplacement", {0x0FC8, 0xFFFE}, {{D7, 0x01020304}, {A0, 0x3002}}, SR, {},
     {}, SR, {{0x3000, 1, 0x01}, {0x3002, 1, 0x02}, {0x3004, 1, 0x03}, {0x3006, 1, 0x04}}, 0x1004,
     "00001000 0FC8 FFFE                MOVEP.L D7,$FFFE(A0)\n"},
    {"WordFromD7", {0x0F88, 0x0000}, {{D7, 0x0000BEEF}, {A0, 0x3000}}, SR, {},
     {}, SR, {{0x3000, 1, 0xBE}, {0x3002, 1, 0xEF}}, 0x1004,
     "00001000 0F88 0000                MOVEP.W D7,$0000(A0)\n"},
    {"WordToRegisterKeepsUpperWordAtOddAddress", {0x0B09, 0x0000}, {{D5, 0xAAAAAAAA}, {A1, 0x3001}}, SR,
     {{0x3001, 1, 0x12}, {0x3002, 1, 0xFF}, {0x3003, 1, 0x34}},
     {{D5, 0xAAAA1234}}, SR, {}, 0x1004,
     "00001000 0B09 0000                MOVEP.W $0000(A1),D5\n"},
    {"LongToRegister", {0x074A, 0x0004}, {{A2, 0x3000}}, SR,
     {{0x3004, 1, 0x89}, {0x3005, 1, 0xFF}, {0x3006, 1, 0xAB}, {0x3008, 1, 0xCD}, {0x300A, 1, 0xEF}},
     {{D3, 0x89ABCDEF}}, SR, {}, 0x1004,
     "00001000 074A 0004                MOVEP.L $0004(A2),D3\n"},
};

TEST_F(MovemTest, Movep) { runCases(MOVEP_CASES); }

// All data and address registers but A7 pushed with -(A7) and popped back
// with (A7)+ after they were cleared.
TEST_F(MovemTest, PushAndPopRoundTrip) {
    cpu.a(7) = 0x4000;
    // Each register gets its own byte pattern, 0x01010101 for D0 up to 0x0F0F0F0F for A6, so two
    // swapped registers can't go unnoticed. The loop stops before register 15, which would
    // overwrite the stack pointer set above.
    for (unsigned r = 0; r < 15; r++) cpu.generalRegister(r) = 0x01010101u * (r + 1);
    // The two masks name the same fifteen registers in opposite bit orders: 0xFFFE for -(A7) and
    // 0x7FFF for (A7)+ both leave out A7.
    writeWords(CODE, {0x48E7, 0xFFFE, 0x4CDF, 0x7FFF});
    cpu.pc() = CODE;
    step();
    EXPECT_EQ(cpu.a(7), 0x4000u - 15 * 4);
    // D0 is lowest, at 0x3FC4, and A6 highest, at 0x3FFC. This order is what lets the ascending
    // pop match the push.
    for (unsigned r = 0; r < 15; r++) EXPECT_EQ(longAt(0x4000 - 60 + 4 * r), 0x01010101u * (r + 1)) << r;
    // Without clearing, a pop that loaded nothing would still pass the checks below.
    for (unsigned r = 0; r < 15; r++) cpu.generalRegister(r) = 0;
    step();
    EXPECT_EQ(cpu.a(7), 0x4000u);
    for (unsigned r = 0; r < 15; r++) EXPECT_EQ(cpu.generalRegister(r), 0x01010101u * (r + 1)) << r;
    EXPECT_EQ(cpu.pc(), CODE + 8);
}

TEST_F(MovemTest, UndefinedModesAreIllegalWithPcUnchanged) {
    const uint16_t opcodes[] = {
        0x4898,  // MOVEM.W registers to (An)+
        0x48D8,  // MOVEM.L registers to (An)+
        0x48C8,  // MOVEM.L registers to An
        0x48BA,  // MOVEM.W registers to d16(PC)
        0x48FB,  // MOVEM.L registers to d8(PC,Xn)
        0x48BC,  // MOVEM.W registers to #imm
        0x4CA0,  // MOVEM.W -(An) to registers
        0x4CE0,  // MOVEM.L -(An) to registers
        0x4C80,  // MOVEM.W Dn to registers
        0x4CC8,  // MOVEM.L An to registers
        0x4CBC,  // MOVEM.W #imm to registers
        0x4CFD,  // MOVEM.L mode 7 register 5 to registers
        0x0E88,  // bit 8 clear: no MOVEP
    };
    for (uint16_t op : opcodes) {
        SCOPED_TRACE(op);
        clearProcessorState();
        // D0 and A0 are set so that a store wrongly carried out through (A0)+ would leave 0x1111
        // at 0x3000, where the last check expects zero.
        cpu.d(0) = 0x11111111;
        cpu.a(0) = 0x3000;
        cpu.sr() = 0x2700;
        // The word after the opcode would be a mask naming all sixteen registers, so an opcode
        // accepted by mistake would have visible effects.
        expectIllegal({op, 0xFFFF, 0x0002}, true);
        EXPECT_EQ(wordAt(0x3000), 0u);
    }
}

}  // namespace
