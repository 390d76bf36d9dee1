// NEG, NEGX, MULU, MULS, DIVU and DIVS.
#include <vector>

#include "support/instruction_case.h"

namespace {

// The expected pc values and trace lines below are written for this address, so moving it means
// changing them as well.
constexpr uint32_t PROGRAM = 0x1000;

class MulDivTest : public InstructionTest {
protected:
    // Writes the instruction words two bytes apart from PROGRAM and points pc at the first. A
    // one-word instruction therefore ends at 0x1002, and each extension word adds 2.
    void load(const std::vector<uint16_t>& words) {
        uint32_t at = PROGRAM;
        for (uint16_t w : words) writeWords(at, {w}), at += 2;
        cpu.pc() = PROGRAM;
    }
};

// ---- register operands: D0 is the source (or NEG's operand), D1 the destination ----

struct RegisterCase {
    const char* name;
    std::vector<uint16_t> words;
    // srIn holds only the low byte of sr; the test adds 0x2700. The flags are X = 0x10, N = 8, Z =
    // 4, V = 2 and C = 1. Many rows start with flags set that the instruction has to clear.
    uint32_t d0, d1, srIn;
    uint32_t d0Out, d1Out, srOut, pcOut;
    const char* line;
};

// Multiplies and divides keep X and clear C. A quotient goes to the low word of D1 and the
// remainder to the high word: 0x10003 / 7 is 9362 remainder 5, so 0x00052492. DIVS rounds toward
// zero and the remainder takes the dividend's sign: -7 / 2 gives -3 and -1, 0xFFFFFFFD. A quotient
// that doesn't fit sets V and leaves D1 alone. In "DIVU largest quotient" the result 0xFFFEFFFF
// equals the dividend, so only sr, N rather than V, tells it from an overflow.
const RegisterCase REGISTER_CASES[] = {
    // MULU, MULS
    {"MULU FFFF by FFFF", {0xC2C0}, 0x0000FFFF, 0x0000FFFF, 0x001F, 0x0000FFFF, 0xFFFE0001, 0x0018, 0x1002,
     "00001000 C2C0                     MULU D0,D1\n"},
    {"MULU ignores the upper words", {0xC2C0}, 0xABCD0003, 0x12340004, 0x0010, 0xABCD0003, 0x0000000C, 0x0010,
     0x1002, "00001000 C2C0                     MULU D0,D1\n"},
    {"MULU by zero sets Z", {0xC2C0}, 0x00010000, 0xFFFFFFFF, 0x000B, 0x00010000, 0x00000000, 0x0004, 0x1002,
     "00001000 C2C0                     MULU D0,D1\n"},
    {"MULU #imm", {0xC2FC, 0x8000}, 0, 0x00000002, 0x0000, 0, 0x00010000, 0x0000, 0x1004,
     "00001000 C2FC 8000                MULU #$8000,D1\n"},
    {"MULS -1 by 2", {0xC3C0}, 0x0000FFFF, 0x00000002, 0x0000, 0x0000FFFF, 0xFFFFFFFE, 0x0008, 0x1002,
     "00001000 C3C0                     MULS D0,D1\n"},
    {"MULS -32768 squared", {0xC3FC, 0x8000}, 0, 0x12348000, 0x000F, 0, 0x40000000, 0x0000, 0x1004,
     "00001000 C3FC 8000                MULS #$8000,D1\n"},
    {"MULS positive by negative", {0xC3C0}, 0x00007FFF, 0xFFFF8000, 0x0010, 0x00007FFF, 0xC0008000, 0x0018, 0x1002,
     "00001000 C3C0                     MULS D0,D1\n"},
    {"MULS negative by negative", {0xC3C0}, 0xFFFFFFFD, 0x0000FFFE, 0x0000, 0xFFFFFFFD, 0x00000006, 0x0000, 0x1002,
     "00001000 C3C0                     MULS D0,D1\n"},
    // DIVU
    {"DIVU 10003 by 7", {0x82C0}, 0x00000007, 0x00010003, 0x001F, 0x00000007, 0x00052492, 0x0010, 0x1002,
     "00001000 82C0                     DIVU D0,D1\n"},
    {"DIVU quotient 8000 is negative", {0x82C0}, 0x00000002, 0x00010000, 0x0000, 0x00000002, 0x00008000, 0x0008,
     0x1002, "00001000 82C0                     DIVU D0,D1\n"},
    {"DIVU overflow", {0x82C0}, 0x00000002, 0x00020000, 0x001D, 0x00000002, 0x00020000, 0x0012, 0x1002,
     "00001000 82C0                     DIVU D0,D1\n"},
    {"DIVU quotient 0", {0x82C0}, 0xFFFF0007, 0x00000005, 0x0000, 0xFFFF0007, 0x00050000, 0x0004, 0x1002,
     "00001000 82C0                     DIVU D0,D1\n"},
    {"DIVU #1 of FFFFFFFF overflows", {0x82FC, 0x0001}, 0, 0xFFFFFFFF, 0x0000, 0, 0xFFFFFFFF, 0x0002, 0x1004,
     "00001000 82FC 0001                DIVU #$0001,D1\n"},
    {"DIVU largest quotient", {0x82FC, 0xFFFF}, 0, 0xFFFEFFFF, 0x0000, 0, 0xFFFEFFFF, 0x0008, 0x1004,
     "00001000 82FC FFFF                DIVU #$FFFF,D1\n"},
    // DIVS
    {"DIVS -7 by 2", {0x83C0}, 0x00000002, 0xFFFFFFF9, 0x0000, 0x00000002, 0xFFFFFFFD, 0x0008, 0x1002,
     "00001000 83C0                     DIVS D0,D1\n"},
    {"DIVS -7 by -2", {0x83C0}, 0x1234FFFE, 0xFFFFFFF9, 0x0000, 0x1234FFFE, 0xFFFF0003, 0x0000, 0x1002,
     "00001000 83C0                     DIVS D0,D1\n"},
    {"DIVS 7 by -2", {0x83C0}, 0x0000FFFE, 0x00000007, 0x0000, 0x0000FFFE, 0x0001FFFD, 0x0008, 0x1002,
     "00001000 83C0                     DIVS D0,D1\n"},
    {"DIVS #FFFE of 10", {0x83FC, 0xFFFE}, 0, 0x0000000A, 0x0010, 0, 0x0000FFFB, 0x0018, 0x1004,
     "00001000 83FC FFFE                DIVS #$FFFE,D1\n"},
    {"DIVS quotient -32768 fits", {0x83C0}, 0x00000001, 0xFFFF8000, 0x0000, 0x00000001, 0x00008000, 0x0008, 0x1002,
     "00001000 83C0                     DIVS D0,D1\n"},
    {"DIVS quotient 32768 overflows", {0x83C0}, 0x00000001, 0x00008000, 0x000D, 0x00000001, 0x00008000, 0x0002,
     0x1002, "00001000 83C0                     DIVS D0,D1\n"},
    {"DIVS 80000000 by -1 overflows", {0x83C0}, 0x0000FFFF, 0x80000000, 0x0000, 0x0000FFFF, 0x80000000, 0x0002,
     0x1002, "00001000 83C0                     DIVS D0,D1\n"},
    {"DIVS C0000000 by -32768 overflows", {0x83FC, 0x8000}, 0, 0xC0000000, 0x0000, 0, 0xC0000000, 0x0002, 0x1004,
     "00001000 83FC 8000                DIVS #$8000,D1\n"},
    {"DIVS quotient -32767", {0x83FC, 0x8000}, 0, 0x3FFF8000, 0x0000, 0, 0x00008001, 0x0008, 0x1004,
     "00001000 83FC 8000                DIVS #$8000,D1\n"},
    {"DIVS quotient 0, remainder negative", {0x83C0}, 0x00000009, 0xFFFFFFFB, 0x0000, 0x00000009, 0xFFFB0000, 0x0004,
     0x1002, "00001000 83C0                     DIVS D0,D1\n"},
    // NEG
    {"NEG.B of 0", {0x4400}, 0x12345600, 0, 0x001B, 0x12345600, 0, 0x0004, 0x1002,
     "00001000 4400                     NEG.B D0\n"},
    {"NEG.B of 1", {0x4400}, 0x12345601, 0, 0x0000, 0x123456FF, 0, 0x0019, 0x1002,
     "00001000 4400                     NEG.B D0\n"},
    {"NEG.W of 8000", {0x4440}, 0xFFFF8000, 0, 0x0000, 0xFFFF8000, 0, 0x001B, 0x1002,
     "00001000 4440                     NEG.W D0\n"},
    {"NEG.L of 1", {0x4480}, 0x00000001, 0, 0x0004, 0xFFFFFFFF, 0, 0x0019, 0x1002,
     "00001000 4480                     NEG.L D0\n"},
    {"NEG.L of 80000000", {0x4480}, 0x80000000, 0, 0x0000, 0x80000000, 0, 0x001B, 0x1002,
     "00001000 4480                     NEG.L D0\n"},
    {"NEG.W of FFFF", {0x4440}, 0x0000FFFF, 0, 0x0008, 0x00000001, 0, 0x0011, 0x1002,
     "00001000 4440                     NEG.W D0\n"},
    // NEGX
    {"NEGX.B of 0 without X keeps Z set", {0x4000}, 0x00000000, 0, 0x0004, 0x00000000, 0, 0x0004, 0x1002,
     "00001000 4000                     NEGX.B D0\n"},
    {"NEGX.B of 0 without X keeps Z clear", {0x4000}, 0x00000000, 0, 0x000B, 0x00000000, 0, 0x0000, 0x1002,
     "00001000 4000                     NEGX.B D0\n"},
    {"NEGX.B of 0 with X", {0x4000}, 0x00000000, 0, 0x0014, 0x000000FF, 0, 0x0019, 0x1002,
     "00001000 4000                     NEGX.B D0\n"},
    {"NEGX.W of 8000 without X", {0x4040}, 0x00008000, 0, 0x0000, 0x00008000, 0, 0x001B, 0x1002,
     "00001000 4040                     NEGX.W D0\n"},
    {"NEGX.W of 8000 with X", {0x4040}, 0x00008000, 0, 0x0010, 0x00007FFF, 0, 0x0011, 0x1002,
     "00001000 4040                     NEGX.W D0\n"},
    {"NEGX.B of 1", {0x4000}, 0xAAAAAA01, 0, 0x0000, 0xAAAAAAFF, 0, 0x0019, 0x1002,
     "00001000 4000                     NEGX.B D0\n"},
    {"NEGX.L of FFFFFFFF with X", {0x4080}, 0xFFFFFFFF, 0, 0x0014, 0x00000000, 0, 0x0015, 0x1002,
     "00001000 4080                     NEGX.L D0\n"},
};

// NEG subtracts from zero and sets X and C on a borrow, which any nonzero operand causes. The most
// negative value negates to itself and sets V: 0x8000 stays 0x8000 with sr 0x1B. NEGX also
// subtracts X and can only clear Z, never set it, so 0xFFFFFFFF with X set becomes 0 and Z merely
// stays as it was.
TEST_F(MulDivTest, RegisterOperands) {
    for (const auto& k : REGISTER_CASES) {
        SCOPED_TRACE(k.name);
        clearProcessorState();
        cpu.setFlags(DISP_CODE);
        cpu.d(0) = k.d0;
        cpu.d(1) = k.d1;
        // A marker in a register that none of the cases name; it must come through unchanged.
        cpu.d(2) = 0x5A5A5A5A;
        cpu.sr() = 0x2700 | k.srIn;
        load(k.words);
        step();
        EXPECT_EQ(cpu.d(0), k.d0Out);
        EXPECT_EQ(cpu.d(1), k.d1Out);
        EXPECT_EQ(cpu.d(2), 0x5A5A5A5Au);
        EXPECT_EQ(cpu.sr(), 0x2700 | k.srOut);
        EXPECT_EQ(cpu.pc(), k.pcOut);
        // The whole console text is compared with one line, so an extra line or text left from an
        // earlier pass fails the case.
        EXPECT_EQ(console.take(), k.line);
    }
}

// ---- memory operands ----

struct MemoryCase {
    const char* name;
    std::vector<uint16_t> words;
    uint32_t a0, d1, srIn;
    uint32_t address, value;  // a long at address
    // valueOut covers the full long even for byte and word operands, so the neighbouring bytes are
    // checked too: NEG.W turns 0x00015A5A into 0xFFFF5A5A.
    uint32_t valueOut, a0Out, d1Out, srOut, pcOut;
    const char* line;
};

// Every operand ends up at 0x2000, reached by a different mode. The PC-relative one counts from
// its extension word: 0x1002 + 0x0FFE. Word operands use the upper half of the long, since the
// high word comes first in memory: DIVU reads 7 from 0x00070000, and 100 / 7 gives 14 remainder 2,
// 0x0002000E. NEG.B of 0x80 leaves memory as it was, so that row depends on sr to show the
// negation ran.
const MemoryCase MEMORY_CASES[] = {
    {"NEG.W (A0)+ steps after", {0x4458}, 0x2000, 0, 0x0000, 0x2000, 0x00015A5A, 0xFFFF5A5A, 0x2002, 0, 0x0019,
     0x1002, "00001000 4458                     NEG.W (A0)+\n"},
    {"NEGX.L -(A0) lowers first", {0x40A0}, 0x2004, 0, 0x0010, 0x2000, 0x00000001, 0xFFFFFFFE, 0x2000, 0, 0x0019,
     0x1002, "00001000 40A0                     NEGX.L -(A0)\n"},
    {"NEG.B d16(A0)", {0x4428, 0x0010}, 0x1FF0, 0, 0x0000, 0x2000, 0x80FFFFFF, 0x80FFFFFF, 0x1FF0, 0, 0x001B,
     0x1004, "00001000 4428 0010                NEG.B $0010(A0)\n"},
    {"NEG.L abs.L", {0x44B9, 0x0000, 0x2000}, 0, 0, 0x0000, 0x2000, 0x00000002, 0xFFFFFFFE, 0, 0, 0x0019, 0x1006,
     "00001000 44B9 0000 2000           NEG.L $00002000\n"},
    {"NEGX.W abs.W of 0 keeps Z", {0x4078, 0x2000}, 0, 0, 0x0004, 0x2000, 0x00000000, 0x00000000, 0, 0, 0x0004, 0x1004,
     "00001000 4078 2000                NEGX.W $2000\n"},
    {"MULU (A0)", {0xC2D0}, 0x2000, 0x00000003, 0x0000, 0x2000, 0x0100FFFF, 0x0100FFFF, 0x2000, 0x00000300, 0x0000,
     0x1002, "00001000 C2D0                     MULU (A0),D1\n"},
    {"MULS -(A0)", {0xC3E0}, 0x2002, 0x00000003, 0x0000, 0x2000, 0xFFFF0000, 0xFFFF0000, 0x2000, 0xFFFFFFFD,
     0x0008, 0x1002, "00001000 C3E0                     MULS -(A0),D1\n"},
    {"DIVU d16(PC)", {0x82FA, 0x0FFE}, 0, 0x00000064, 0x0000, 0x2000, 0x00070000, 0x00070000, 0, 0x0002000E, 0x0000,
     0x1004, "00001000 82FA 0FFE                DIVU $0FFE(PC),D1\n"},
    {"DIVS (A0)+", {0x83D8}, 0x2000, 0xFFFFFF9C, 0x0000, 0x2000, 0x00070000, 0x00070000, 0x2002, 0xFFFEFFF2,
     0x0008, 0x1002, "00001000 83D8                     DIVS (A0)+,D1\n"},
};

TEST_F(MulDivTest, MemoryOperands) {
    for (const auto& k : MEMORY_CASES) {
        SCOPED_TRACE(k.name);
        clearProcessorState();
        cpu.setFlags(DISP_CODE);
        cpu.a(0) = k.a0;
        cpu.d(1) = k.d1;
        cpu.sr() = 0x2700 | k.srIn;
        writeLongAt(k.address, k.value);
        load(k.words);
        step();
        // For MULU, MULS, DIVU and DIVS this confirms that the source operand was only read.
        EXPECT_EQ(longAt(k.address), k.valueOut);
        EXPECT_EQ(cpu.a(0), k.a0Out);
        EXPECT_EQ(cpu.d(1), k.d1Out);
        EXPECT_EQ(cpu.sr(), 0x2700 | k.srOut);
        EXPECT_EQ(cpu.pc(), k.pcOut);
        EXPECT_EQ(console.take(), k.line);
        // The cases share the operand address and PROGRAM, so each one should start without the
        // values of the one before.
        memory().wipeWritten();
    }
}

// NEG on the low long passes its borrow to NEGX on the high long through X. Z works across both:
// NEG sets it when the low result is zero and NEGX keeps it only if the high result is zero too.
// Negating 0x00000001_00000000 gives 0xFFFFFFFF_00000000 with Z clear, although the low long alone
// is zero.
TEST_F(MulDivTest, NegThenNegxNegatesSixtyFourBits) {
    struct Case {
        const char* name;
        uint32_t low, high, lowOut, highOut, srOut;
    } cases[] = {
        {"zero stays zero with Z", 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x0004},
        {"a borrow from the low long", 0x00000001, 0x00000000, 0xFFFFFFFF, 0xFFFFFFFF, 0x0019},
        {"zero low long, nonzero high", 0x00000000, 0x00000001, 0x00000000, 0xFFFFFFFF, 0x0019},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        clearProcessorState();
        cpu.setFlags(DISP_CODE);
        cpu.d(0) = k.low;
        cpu.d(1) = k.high;
        // The low long has to be negated first; in the other order NEGX would run before the
        // borrow exists.
        load({0x4480, 0x4081});  // NEG.L D0; NEGX.L D1
        step();
        step();
        EXPECT_EQ(cpu.d(0), k.lowOut);
        EXPECT_EQ(cpu.d(1), k.highOut);
        // sr isn't set up in this test, so the expected values have no 0x2700 part, unlike the
        // tables above.
        EXPECT_EQ(cpu.sr(), k.srOut);
        EXPECT_EQ(cpu.pc(), PROGRAM + 4);
        EXPECT_EQ(console.take(),
                  "00001000 4480                     NEG.L D0\n"
                  "00001002 4081                     NEGX.L D1\n");
    }
}

// ---- zero divisor: the zero-divide exception through vector 5 ----

struct ZeroDivideCase {
    const char* name;
    std::vector<uint16_t> words;
    // Here srIn is the full sr, because its S bit matters. a7 is the stack in use under that state
    // and otherStack the one not in use.
    uint32_t srIn, a7, otherStack, a0;
    // srOut is sr inside the handler, stackedSr the copy saved for the return. They differ when
    // the case starts in user state: 0x2000 against 0x0000.
    uint32_t srOut, a7Out, uspOut, a0Out, stackedPc, stackedSr;
    const char* line;
};

constexpr uint32_t HANDLER = 0x00005000;

// N, Z, V and C are cleared before sr is saved, while X is kept: 0x271F is stacked as 0x2710. The
// stacked pc is that of the next instruction, after any extension words, so DIVS abs.L saves
// 0x1006. The source's side effects stand: (A0)+ leaves A0 at 0x2002.
const ZeroDivideCase ZERO_DIVIDE_CASES[] = {
    {"DIVU D0 in supervisor state", {0x82C0}, 0x271F, 0x4000, 0x3000, 0, 0x2710, 0x3FFA, 0x3000, 0, 0x1002, 0x2710,
     "00001000 82C0                     DIVU D0,D1\n"},
    {"DIVS #0 from user state", {0x83FC, 0x0000}, 0x000A, 0x3000, 0x4000, 0, 0x2000, 0x3FFA, 0x3000, 0, 0x1004,
     0x0000, "00001000 83FC 0000                DIVS #$0000,D1\n"},
    {"DIVU (A0)+ steps A0 first", {0x82D8}, 0x2700, 0x4000, 0x3000, 0x2000, 0x2700, 0x3FFA, 0x3000, 0x2002, 0x1002,
     0x2700, "00001000 82D8                     DIVU (A0)+,D1\n"},
    {"DIVS abs.L", {0x83F9, 0x0000, 0x2000}, 0x2004, 0x4000, 0x3000, 0, 0x2000, 0x3FFA, 0x3000, 0, 0x1006, 0x2000,
     "00001000 83F9 0000 2000           DIVS $00002000,D1\n"},
};

TEST_F(MulDivTest, ZeroDivisorTakesTheZeroDivideException) {
    for (const auto& k : ZERO_DIVIDE_CASES) {
        SCOPED_TRACE(k.name);
        clearProcessorState();
        cpu.setFlags(DISP_CODE);
        // The nonzero upper word shows that only the low word counts as the divisor.
        cpu.d(0) = 0xFFFF0000;  // a zero low word
        cpu.d(1) = 0x12345678;
        cpu.a(0) = k.a0;
        cpu.stackPointer() = k.a7;
        // The inactive stack is reached through its own name. From user state the exception has to
        // switch from 0x3000 to the supervisor stack at 0x4000 and keep 0x3000 in usp.
        if (k.srIn & SR_S) cpu.usp() = k.otherStack;
        else cpu.ssp() = k.otherStack;
        cpu.sr() = k.srIn;
        // Vector 5 is the long at 5 * 4 = 0x14.
        writeLongAt(0x14, HANDLER);
        // The divisor for the two memory cases; the register and immediate cases don't read it.
        writeLongAt(0x2000, 0x00000000);
        load(k.words);
        step();
        EXPECT_EQ(cpu.pc(), HANDLER);
        // No quotient or remainder may be written when the divisor is zero.
        EXPECT_EQ(cpu.d(1), 0x12345678u);
        EXPECT_EQ(cpu.sr(), k.srOut);
        EXPECT_EQ(cpu.stackPointer(), k.a7Out);
        EXPECT_EQ(cpu.usp(), k.uspOut);
        EXPECT_EQ(cpu.a(0), k.a0Out);
        // The frame takes six bytes below 0x4000: the sr word at 0x3FFA, then the pc long at
        // 0x3FFC.
        EXPECT_EQ(wordAt(0x3FFA), k.stackedSr);
        EXPECT_EQ(longAt(0x3FFC), k.stackedPc);
        EXPECT_EQ(console.take(), k.line);
        memory().wipeWritten();
    }
}

// The only executing test here that doesn't set DISP_CODE; the product 15 shows that the
// instruction ran and only the printing was left out.
TEST_F(MulDivTest, TraceOffWritesNothing) {
    cpu.d(0) = 3;
    cpu.d(1) = 5;
    load({0xC3C0});  // MULS D0,D1
    step();
    EXPECT_EQ(cpu.d(1), 15u);
    EXPECT_EQ(console.take(), "");
}

TEST_F(MulDivTest, AddressRegisterAndPcRelativeNegAreIllegal) {
    // In order: NEG.B A0, NEGX.W A0, NEG.B d16(PC), NEG.W #imm, DIVU A0,D1, and MULS with mode 7
    // register 5, which names no addressing mode.
    for (uint16_t op : {0x4408, 0x4048, 0x443A, 0x447C, 0x82C8, 0xC3FD}) {
        SCOPED_TRACE(op);
        clearProcessorState();
        cpu.d(0) = 1;
        expectIllegal({op, 0x0002}, false);
    }
}

}  // namespace
