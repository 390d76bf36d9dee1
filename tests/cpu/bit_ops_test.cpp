// BTST, BCHG, BCLR, BSET and TAS.
#include <vector>

#include "support/instruction_case.h"

namespace {

// A7 is the supervisor stack; usp holds a value of its own that no case may change.
class BitOpsTest : public InstructionTest {
protected:
    // The cases run with the supervisor bit set in sr, so A7 and usp are separate registers.
    // 0x7000 is far from the A7 values used below, 0x2FFE to 0x3002, so a step applied to the
    // wrong stack pointer is easy to tell. The constructor runs before each test body, so the
    // value is in place for every runCases call.
    BitOpsTest() { startRegisters = {{USP, 0x7000}}; }
};

// The bit number is taken modulo 32 and Z reports the bit as it was before the change. BSET #$1F
// on D0 = 0 therefore ends with Z set although the result 0x80000000 is not zero; on a bit already
// set it ends with Z clear. The other flags keep their values: 0x201F becomes 0x201B, a difference
// of Z alone.
TEST_F(BitOpsTest, DataRegisterIsALongModulo32) {
    // The trace prints the bit number as encoded, before the reduction: BCHG #$3F acts on bit 63 -
    // 32 = 31, yet the text still says #$3F.
    runCases({
        // 33 is bit 1; only Z changes
        {"BtstRegisterBitModulo32OnlyZ", {0x0300}, {{D1, 33}, {D0, 2}}, 0x201F, {},
         {}, 0x201B, {}, 0x1002,
         "00001000 0300                     BTST D1,D0\n"},
        {"BtstRegisterBitClear", {0x0300}, {{D1, 33}, {D0, 0xFFFFFFFD}}, 0x2000, {},
         {}, 0x2004, {}, 0x1002,
         "00001000 0300                     BTST D1,D0\n"},
        // #$23 is bit 3
        {"BtstImmediateBitModulo32", {0x0800, 0x0023}, {{D0, 0x00000008}}, 0x2004, {},
         {}, 0x2000, {}, 0x1004,
         "00001000 0800 0023                BTST #$23,D0\n"},
        {"BsetBit31", {0x08C0, 0x001F}, {}, 0x2000, {},
         {{D0, 0x80000000}}, 0x2004, {}, 0x1004,
         "00001000 08C0 001F                BSET #$1F,D0\n"},
        {"BsetBit31AlreadySet", {0x08C0, 0x001F}, {{D0, 0x80000000}}, 0x2004, {},
         {}, 0x2000, {}, 0x1004,
         "00001000 08C0 001F                BSET #$1F,D0\n"},
        {"BchgBit63IsBit31", {0x0840, 0x003F}, {{D0, 0x00000001}}, 0x2000, {},
         {{D0, 0x80000001}}, 0x2004, {}, 0x1004,
         "00001000 0840 003F                BCHG #$3F,D0\n"},
        {"BclrBit0", {0x0880, 0x0000}, {{D0, 0xFFFFFFFF}}, 0x2000, {},
         {{D0, 0xFFFFFFFE}}, 0x2000, {}, 0x1004,
         "00001000 0880 0000                BCLR #$0,D0\n"},
        // the bit number is the register's value before the change
        {"BchgBitNumberIsValueBeforeChange", {0x0140}, {{D0, 3}}, 0x2000, {},
         {{D0, 0x0000000B}}, 0x2004, {}, 0x1002,
         "00001000 0140                     BCHG D0,D0\n"},
        {"BsetBit37IsBit5", {0x01C1}, {{D0, 0x25}}, 0x2010, {},
         {{D1, 0x00000020}}, 0x2014, {}, 0x1002,
         "00001000 01C1                     BSET D0,D1\n"},
        {"BclrBit31", {0x0B86}, {{D5, 0xFFFFFFFF}, {D6, 0x80000000}}, 0x2004, {},
         {{D6, 0}}, 0x2000, {}, 0x1002,
         "00001000 0B86                     BCLR D5,D6\n"},
    });
}

// With a memory operand the size is one byte and the bit number is taken modulo 8, so D1 = 33
// again means bit 1 but D2 = 0x0F means bit 7. A decoder that kept the modulo 32 of the register
// form would look for bit 15 in a byte.
TEST_F(BitOpsTest, MemoryIsAByteModulo8) {
    // Memory is given here as an address and a list of bytes. In the immediate forms the
    // bit-number word comes before the address words: BchgIndexWordIndex takes #$4 first, then
    // adds 0x2000, the low word 0x0002 of A0 and the displacement 2, reaching 0x2004.
    runCases({
        {"BtstRegisterBitModulo8", {0x0310}, {{D1, 33}, {A0, 0x2000}}, 0x2000, {{0x2000, {0xFD}}},
         {}, 0x2004, {}, 0x1002,
         "00001000 0310                     BTST D1,(A0)\n"},
        // the high byte of the bit-number word is ignored
        {"BtstImmediateIgnoresHighByte", {0x0810, 0xAB23}, {{A0, 0x2000}}, 0x2000, {{0x2000, {0xF7}}},
         {}, 0x2004, {}, 0x1004,
         "00001000 0810 AB23                BTST #$23,(A0)\n"},
        {"BclrBitSet", {0x0890, 0x0003}, {{A0, 0x2000}}, 0x201F, {{0x2000, {0xFF}}},
         {}, 0x201B, {{0x2000, {0xF7}}}, 0x1004,
         "00001000 0890 0003                BCLR #$3,(A0)\n"},
        {"BclrBitAlreadyClear", {0x0890, 0x0003}, {{A0, 0x2000}}, 0x2000, {{0x2000, {0xF7}}},
         {}, 0x2004, {{0x2000, {0xF7}}}, 0x1004,
         "00001000 0890 0003                BCLR #$3,(A0)\n"},
        {"BchgBit15IsBit7", {0x0551}, {{D2, 0x0F}, {A1, 0x2000}}, 0x2000, {{0x2000, {0x00}}},
         {}, 0x2004, {{0x2000, {0x80}}}, 0x1002,
         "00001000 0551                     BCHG D2,(A1)\n"},
        // bytes on A7 step by 2, on A0-A6 by 1
        {"BsetPreDecrementA7StepsTwo", {0x01E7}, {{D0, 1}, {A7, 0x3000}}, 0x2000, {{0x2FFE, {0x00}}},
         {{A7, 0x2FFE}}, 0x2004, {{0x2FFE, {0x02}}}, 0x1002,
         "00001000 01E7                     BSET D0,-(A7)\n"},
        {"BtstPostIncrementA7StepsTwo", {0x011F}, {{A7, 0x3000}}, 0x2004, {{0x3000, {0x01}}},
         {{A7, 0x3002}}, 0x2000, {}, 0x1002,
         "00001000 011F                     BTST D0,(A7)+\n"},
        {"BsetPostIncrementStepsOne", {0x01D8}, {{D0, 9}, {A0, 0x2000}}, 0x2000, {{0x2000, {0x00}}},
         {{A0, 0x2001}}, 0x2004, {{0x2000, {0x02}}}, 0x1002,
         "00001000 01D8                     BSET D0,(A0)+\n"},
        {"BclrPreDecrementStepsOne", {0x01A0}, {{D0, 7}, {A0, 0x2001}}, 0x2000, {{0x2000, {0x80}}},
         {{A0, 0x2000}}, 0x2000, {{0x2000, {0x00}}}, 0x1002,
         "00001000 01A0                     BCLR D0,-(A0)\n"},
        {"BclrDisplacementNegative", {0x03A8, 0xFFFE}, {{A0, 0x2002}}, 0x2004, {{0x2000, {0x01}}},
         {}, 0x2000, {{0x2000, {0x00}}}, 0x1004,
         "00001000 03A8 FFFE                BCLR D1,$FFFE(A0)\n"},
        // word index A0 = $0002, d8 = 2
        {"BchgIndexWordIndex", {0x0871, 0x0004, 0x8002}, {{A0, 0x00010002}, {A1, 0x2000}}, 0x2000, {{0x2004, {0x10}}},
         {}, 0x2000, {{0x2004, {0x00}}}, 0x1006,
         "00001000 0871 0004 8002           BCHG #$4,$02(A1,X8)\n"},
        {"BtstAbsoluteShortSignExtends", {0x0538, 0x8000}, {{D2, 7}}, 0x2004, {{0xFF8000, {0x80}}},
         {}, 0x2000, {}, 0x1004,
         "00001000 0538 8000                BTST D2,$8000\n"},
        // all 32 address bits go to the bus, which decodes 24
        {"BsetAbsoluteLongDecodes24Bits", {0x08F9, 0x0002, 0x01FF, 0x0010}, {}, 0x2000, {{0xFF0010, {0x00}}},
         {}, 0x2004, {{0xFF0010, {0x04}}}, 0x1008,
         "00001000 08F9 0002 01FF 0010      BSET #$2,$01FF0010\n"},
    });
}

TEST_F(BitOpsTest, ImmediateAndProgramCounterRelative) {
    // The base is the address of the displacement word, so the bit-number word of an immediate
    // form moves it by two. The same 0x0020 reaches 0x1022 in the register form and 0x1024 in the
    // immediate form. With an index it is 0x1002 + 0x10 + 4 = 0x1016 against 0x1018.
    runCases({
        // bit 2 of $34, the low byte of the immediate word
        {"BtstImmediateOperandBitSet", {0x013C, 0x1234}, {{D0, 2}}, 0x2004, {},
         {}, 0x2000, {}, 0x1004,
         "00001000 013C 1234                BTST D0,#$34\n"},
        {"BtstImmediateOperandBitClear", {0x013C, 0x1234}, {{D0, 3}}, 0x2000, {},
         {}, 0x2004, {}, 0x1004,
         "00001000 013C 1234                BTST D0,#$34\n"},
        // register form: base $1002; immediate form: base $1004
        {"BtstRegisterPcDisplacement", {0x073A, 0x0020}, {{D3, 8}}, 0x2004, {{0x1022, {0x01}}},
         {}, 0x2000, {}, 0x1004,
         "00001000 073A 0020                BTST D3,$0020(PC)\n"},
        {"BtstImmediatePcDisplacement", {0x083A, 0x0007, 0x0020}, {}, 0x2004, {{0x1024, {0x80}}},
         {}, 0x2000, {}, 0x1006,
         "00001000 083A 0007 0020           BTST #$7,$0020(PC)\n"},
        {"BtstRegisterPcIndex", {0x033B, 0x0004}, {{D0, 0x10}}, 0x2004, {{0x1016, {0x01}}},
         {}, 0x2000, {}, 0x1004,
         "00001000 033B 0004                BTST D1,$04(PC,X0)\n"},
        {"BtstImmediatePcIndex", {0x083B, 0x0001, 0x0004}, {{D0, 0x10}}, 0x2004, {{0x1018, {0x02}}},
         {}, 0x2000, {}, 0x1006,
         "00001000 083B 0001 0004           BTST #$1,$04(PC,X0)\n"},
        // BCHG, BCLR and BSET write a d16(PC) destination
        {"BsetRegisterPcDisplacement", {0x01FA, 0x0010}, {{D0, 4}}, 0x2000, {{0x1012, {0x00}}},
         {}, 0x2004, {{0x1012, {0x10}}}, 0x1004,
         "00001000 01FA 0010                BSET D0,$0010(PC)\n"},
        {"BchgImmediatePcDisplacement", {0x087A, 0x0000, 0x0010}, {}, 0x2000, {{0x1014, {0x01}}},
         {}, 0x2000, {{0x1014, {0x00}}}, 0x1006,
         "00001000 087A 0000 0010           BCHG #$0,$0010(PC)\n"},
        {"BclrImmediatePcDisplacement", {0x08BA, 0x0005, 0x0030}, {}, 0x2000, {{0x1034, {0x20}}},
         {}, 0x2000, {{0x1034, {0x00}}}, 0x1006,
         "00001000 08BA 0005 0030           BCLR #$5,$0030(PC)\n"},
    });
}

// Bit 5 has the value 0x20 and is clear in 0x5A, so the first run gives 0x7A with Z set. The
// second finds the bit set, returns to 0x5A and clears Z.
TEST_F(BitOpsTest, BchgTwiceRestoresTheByte) {
    cpu.d(2) = 5;
    cpu.a(1) = 0x2000;
    writeBytes(0x2000, {0x5A});
    runAt(CODE, {0x0551});
    EXPECT_EQ(byteAt(0x2000), 0x7Au);
    // Only Z is compared, because this test sets no starting sr and BCHG leaves the other flags as
    // they were.
    EXPECT_EQ(cpu.sr() & SR_Z, SR_Z);
    // The first run moved pc past the opcode, which is still in memory; setting pc back is enough
    // to execute it again.
    cpu.pc() = CODE;
    step();
    EXPECT_EQ(byteAt(0x2000), 0x5Au);
    EXPECT_EQ(cpu.sr() & SR_Z, 0u);
}

// N and Z describe the byte as read, V and C are cleared and X is kept. A byte of 0 turns 0x201B
// into 0x2014: X stays, Z is set. For 0x7F the stored byte is 0xFF, yet N ends clear, which shows
// the flags are not taken from the result.
TEST_F(BitOpsTest, Tas) {
    runCases({
        // only bit 7 of the register changes
        {"TasDataRegisterSetsBit7", {0x4AC0}, {{D0, 0x12345600}}, 0x201B, {},
         {{D0, 0x12345680}}, 0x2014, {}, 0x1002,
         "00001000 4AC0                     TAS D0\n"},
        // N and Z from the byte before bit 7 is set
        {"TasNegativeByte", {0x4AD0}, {{A0, 0x2000}}, 0x2004, {{0x2000, {0x80}}},
         {}, 0x2008, {{0x2000, {0x80}}}, 0x1002,
         "00001000 4AD0                     TAS (A0)\n"},
        {"TasPositiveByte", {0x4AD0}, {{A0, 0x2000}}, 0x2018, {{0x2000, {0x7F}}},
         {}, 0x2010, {{0x2000, {0xFF}}}, 0x1002,
         "00001000 4AD0                     TAS (A0)\n"},
        {"TasAbsoluteShortSignExtends", {0x4AF8, 0x8000}, {}, 0x2000, {{0xFF8000, {0x01}}},
         {}, 0x2000, {{0xFF8000, {0x81}}}, 0x1004,
         "00001000 4AF8 8000                TAS $8000\n"},
        {"TasPostIncrementA7StepsTwo", {0x4ADF}, {{A7, 0x3000}}, 0x2000, {{0x3000, {0x00}}},
         {{A7, 0x3002}}, 0x2004, {{0x3000, {0x80}}}, 0x1002,
         "00001000 4ADF                     TAS (A7)+\n"},
        {"TasPreDecrement", {0x4AE1}, {{A1, 0x2001}}, 0x2000, {{0x2000, {0x00}}},
         {{A1, 0x2000}}, 0x2004, {{0x2000, {0x80}}}, 0x1002,
         "00001000 4AE1                     TAS -(A1)\n"},
        {"TasDisplacementNegative", {0x4AEB, 0xFFFF}, {{A3, 0x2001}}, 0x2000, {{0x2000, {0x33}}},
         {}, 0x2000, {{0x2000, {0xB3}}}, 0x1004,
         "00001000 4AEB FFFF                TAS $FFFF(A3)\n"},
        // long index D3
        {"TasIndexLongIndex", {0x4AF2, 0x3810}, {{A2, 0x2000}, {D3, 0x00010000}}, 0x2000, {{0x12010, {0x55}}},
         {}, 0x2000, {{0x12010, {0xD5}}}, 0x1004,
         "00001000 4AF2 3810                TAS $10(A2,X3)\n"},
        {"TasAbsoluteLongAllOnes", {0x4AF9, 0x0001, 0x8000}, {}, 0x2000, {{0x18000, {0xFF}}},
         {}, 0x2008, {{0x18000, {0xFF}}}, 0x1006,
         "00001000 4AF9 0001 8000           TAS $00018000\n"},
    });
}

// 0x4AFC has the TAS bit pattern with an immediate operand, so it must be told apart from TAS.
// 0x083C is refused although 0x013C, the register form of BTST with an immediate operand, is
// accepted above.
TEST_F(BitOpsTest, HolesAreIllegal) {
    // ILLEGAL, #imm destinations of the static forms and of BCHG/BCLR/BSET,
    // An with the static form, d8(PC,Xn) for BCHG/BCLR/BSET, TAS on An and
    // PC-relative or immediate operands, mode 7 register 5
    const uint16_t opcodes[] = {0x4AFC, 0x083C, 0x08FC, 0x01FC, 0x0808, 0x0848, 0x017B, 0x087B,
                                0x01BB, 0x4AC8, 0x4AFA, 0x4AFB, 0x013D, 0x083D};
    for (uint16_t op : opcodes) {
        // Each opcode runs with tracing on and off, and the failure message names only the opcode,
        // not which of the two runs failed.
        for (bool traced : {true, false}) {
            SCOPED_TRACE(op);
            // All 28 runs share one fixture object, so memory, processor state and console text
            // are dealt with before each run, and sr and A0 are set after that.
            memory().wipeWritten();
            clearProcessorState();
            console.take();
            cpu.sr() = 0x2015;
            cpu.a(0) = 0x2000;
            expectIllegal({op, 0x0001, 0x0010}, traced);
            // A0 points at 0x2000, so a refused opcode that still wrote through A0 would show
            // here; TAS, for one, would leave 0x80. The check needs the byte to be zero at the
            // start of each run.
            EXPECT_EQ(byteAt(0x2000), 0u);
        }
    }
}

}  // namespace
