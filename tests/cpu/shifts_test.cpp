// ASL, ASR, LSL, LSR, ROL, ROR, ROXL and ROXR on registers and memory.
#include <string>
#include <vector>

#include "support/instruction_case.h"

namespace {

// The expected trace lines in the tables begin with this address, 00001000, so it cannot change
// without them.
constexpr uint32_t PROGRAM = 0x1000;

class ShiftTest : public InstructionTest {};

// ---- register forms (D1 holds the count, D0 is shifted) ----

struct RegisterCase {
    // One instruction with its start and end state. d0 is the operand, d1 the count for the
    // register forms and 0 in the immediate rows. srIn and srOut hold just the flag bits, X=10,
    // N=8, Z=4, V=2 and C=1 in hex; the test adds the upper byte 0x27 to both.
    const char* name;
    uint16_t opcode;
    uint32_t d0, d1, srIn;
    uint32_t d0Out, srOut;
    const char* line;  // the whole trace line
};

// The expected values are worked out by hand from the 68000 rules, not by referenceShift below.
// Example: ASL.W #2 of 4000 goes to 8000 and then to 0000. The sign changed on the way, so V is
// set although it ends as it began, and the last bit out is 1, giving X, Z, V and C: 0x0017.
// ROXL.L by 63 turns 33 bits, X included, so it acts as 30: bit 2 of the operand lands in X and
// leaves a zero result, 0x0015.
const RegisterCase REGISTER_CASES[] = {
    // immediate counts
    {"ASL.B #1 overflows into the sign", 0xE300, 0x00000040, 0, 0x0000, 0x00000080, 0x000A,
     "00001000 E300                     ASL.B #$1,D0\n"},
    {"ASL.W #2 sign changes and back", 0xE540, 0xFFFF4000, 0, 0x0000, 0xFFFF0000, 0x0017,
     "00001000 E540                     ASL.W #$2,D0\n"},
    {"ASL.B count field 0 shifts by 8", 0xE100, 0x12345601, 0, 0x0000, 0x12345600, 0x0017,
     "00001000 E100                     ASL.B #$8,D0\n"},
    {"ASL.W #1 of 8000", 0xE340, 0x00008000, 0, 0x0000, 0x00000000, 0x0017,
     "00001000 E340                     ASL.W #$1,D0\n"},
    {"ASL.L #1 without overflow", 0xE380, 0xC0000001, 0, 0x001F, 0x80000002, 0x0019,
     "00001000 E380                     ASL.L #$1,D0\n"},
    {"ASR.B #3 keeps the sign", 0xE600, 0xAAAAAA80, 0, 0x0000, 0xAAAAAAF0, 0x0008,
     "00001000 E600                     ASR.B #$3,D0\n"},
    {"ASR.B #8 of 7F", 0xE000, 0x0000007F, 0, 0x0010, 0x00000000, 0x0004,
     "00001000 E000                     ASR.B #$8,D0\n"},
    {"ROL.W #8 swaps the bytes, X kept", 0xE158, 0x00001234, 0, 0x0011, 0x00003412, 0x0010,
     "00001000 E158                     ROL.W #$8,D0\n"},
    {"ROL.L #1 of 80000000", 0xE398, 0x80000000, 0, 0x0000, 0x00000001, 0x0001,
     "00001000 E398                     ROL.L #$1,D0\n"},
    {"ROR.B #1 within the byte", 0xE218, 0x12345601, 0, 0x0010, 0x12345680, 0x0019,
     "00001000 E218                     ROR.B #$1,D0\n"},
    {"ROR.W #1 ignores bit 16", 0xE258, 0x00010000, 0, 0x0000, 0x00010000, 0x0004,
     "00001000 E258                     ROR.W #$1,D0\n"},
    {"ROXR.B #1 takes X in", 0xE210, 0x00000000, 0, 0x0010, 0x00000080, 0x0008,
     "00001000 E210                     ROXR.B #$1,D0\n"},
    {"ROXL.W #1 through X", 0xE350, 0x00008000, 0, 0x0010, 0x00000001, 0x0011,
     "00001000 E350                     ROXL.W #$1,D0\n"},
    {"ROXR.L count field 0 shifts by 8", 0xE090, 0x00000080, 0, 0x0000, 0x00000000, 0x0015,
     "00001000 E090                     ROXR.L #$8,D0\n"},
    // register counts 0, 1, 8, 31-63
    {"ASL.W by 0 keeps X and the operand", 0xE360, 0x00018000, 0, 0x0013, 0x00018000, 0x0018,
     "00001000 E360                     ASL.W D1,D0\n"},
    {"ASL.W by 64 acts as 0", 0xE360, 0x00018000, 64, 0x0013, 0x00018000, 0x0018,
     "00001000 E360                     ASL.W D1,D0\n"},
    {"LSR.B by 0 of a zero byte", 0xE228, 0xFFFFFF00, 0, 0x000B, 0xFFFFFF00, 0x0004,
     "00001000 E228                     LSR.B D1,D0\n"},
    {"ROL.L by 0 clears C", 0xE3B8, 0x80000000, 0, 0x0011, 0x80000000, 0x0018,
     "00001000 E3B8                     ROL.L D1,D0\n"},
    {"ROXL.B by 0 copies X into C", 0xE330, 0x00000055, 0, 0x0010, 0x00000055, 0x0011,
     "00001000 E330                     ROXL.B D1,D0\n"},
    {"ROXL.B by 0 with X clear clears C", 0xE330, 0x00000055, 0, 0x0001, 0x00000055, 0x0000,
     "00001000 E330                     ROXL.B D1,D0\n"},
    {"LSR.B by 1", 0xE228, 0x00000003, 1, 0x0000, 0x00000001, 0x0011,
     "00001000 E228                     LSR.B D1,D0\n"},
    {"LSL.L by 8", 0xE3A8, 0x12345678, 8, 0x0011, 0x34567800, 0x0000,
     "00001000 E3A8                     LSL.L D1,D0\n"},
    {"ASR.W by 8", 0xE260, 0x00008100, 8, 0x0000, 0x0000FF81, 0x0008,
     "00001000 E260                     ASR.W D1,D0\n"},
    {"ROR.W by 8 of ABCD", 0xE278, 0x1111ABCD, 8, 0x0000, 0x1111CDAB, 0x0009,
     "00001000 E278                     ROR.W D1,D0\n"},
    {"ASL.L by 31 of 1", 0xE3A0, 0x00000001, 31, 0x0000, 0x80000000, 0x000A,
     "00001000 E3A0                     ASL.L D1,D0\n"},
    {"LSL.L by 32 of 80000001", 0xE3A8, 0x80000001, 32, 0x0000, 0x00000000, 0x0015,
     "00001000 E3A8                     LSL.L D1,D0\n"},
    {"LSR.L by 32 of 80000001", 0xE2A8, 0x80000001, 32, 0x0000, 0x00000000, 0x0015,
     "00001000 E2A8                     LSR.L D1,D0\n"},
    {"LSR.L by 33 of 80000001", 0xE2A8, 0x80000001, 33, 0x0010, 0x00000000, 0x0004,
     "00001000 E2A8                     LSR.L D1,D0\n"},
    {"LSR.W by 16 of 8000", 0xE268, 0xABCD8000, 16, 0x0000, 0xABCD0000, 0x0015,
     "00001000 E268                     LSR.W D1,D0\n"},
    {"LSL.B by 9", 0xE328, 0x123456FF, 9, 0x0011, 0x12345600, 0x0004,
     "00001000 E328                     LSL.B D1,D0\n"},
    {"ASL.L by 40 of all ones", 0xE3A0, 0xFFFFFFFF, 40, 0x0000, 0x00000000, 0x0006,
     "00001000 E3A0                     ASL.L D1,D0\n"},
    {"ASR.L by 63 of 80000000", 0xE2A0, 0x80000000, 63, 0x0000, 0xFFFFFFFF, 0x0019,
     "00001000 E2A0                     ASR.L D1,D0\n"},
    {"ASR.W by 63 of 7FFF", 0xE260, 0x00007FFF, 63, 0x0011, 0x00000000, 0x0004,
     "00001000 E260                     ASR.W D1,D0\n"},
    {"ROR.L by 63 rotates left once", 0xE2B8, 0x00000001, 63, 0x0000, 0x00000002, 0x0000,
     "00001000 E2B8                     ROR.L D1,D0\n"},
    {"ROL.B by 63 rotates right once", 0xE338, 0x00000001, 63, 0x0000, 0x00000080, 0x0008,
     "00001000 E338                     ROL.B D1,D0\n"},
    {"ROR.W by 31", 0xE278, 0x00008001, 31, 0x0000, 0x00000003, 0x0000,
     "00001000 E278                     ROR.W D1,D0\n"},
    {"ROXL.B by 9 restores operand and X", 0xE330, 0x000000A5, 9, 0x0010, 0x000000A5, 0x0019,
     "00001000 E330                     ROXL.B D1,D0\n"},
    {"ROXR.L by 33 restores operand and X", 0xE2B0, 0x12345678, 33, 0x000F, 0x12345678, 0x0000,
     "00001000 E2B0                     ROXR.L D1,D0\n"},
    {"ROXL.L by 63 (63 mod 33 = 30)", 0xE3B0, 0x00000004, 63, 0x0000, 0x00000000, 0x0015,
     "00001000 E3B0                     ROXL.L D1,D0\n"},
    {"the count register counts modulo 64", 0xE3A8, 0x00000001, 0xFFFFFF41, 0x0000, 0x00000002, 0x0000,
     "00001000 E3A8                     LSL.L D1,D0\n"},
};

// Each row is run from a fresh processor state, and the name of the row is attached to any
// failure. The checks cover the whole SR and the whole of D0, so a byte or word shift that touches
// the upper bits of the register fails as well.
TEST_F(ShiftTest, RegisterFormsShiftSetFlagsAndTrace) {
    for (const auto& k : REGISTER_CASES) {
        SCOPED_TRACE(k.name);
        clearProcessorState();
        // Set after the clear and for each row anew, so the trace check does not depend on what
        // the clear leaves in the flags.
        cpu.setFlags(DISP_CODE);
        cpu.d(0) = k.d0;
        cpu.d(1) = k.d1;
        // Supervisor state with interrupt mask 7. The comparison below expects this upper byte
        // back unchanged, since a shift may alter only the flags.
        cpu.sr() = 0x2700 | k.srIn;
        runAt(PROGRAM, {k.opcode});
        EXPECT_EQ(cpu.d(0), k.d0Out);
        // The count register is only read. ASL.W by 64 acts as a count of 0, for instance, but D1
        // must still hold 64 and not the reduced count.
        EXPECT_EQ(cpu.d(1), k.d1);
        EXPECT_EQ(cpu.sr(), 0x2700 | k.srOut);
        EXPECT_EQ(cpu.pc(), PROGRAM + 2);
        EXPECT_EQ(console.take(), k.line);
    }
}

// Guards against a handler that writes D0 before it has taken the count from it. The old value 4
// is both operand and count, so the result is 4 << 4 = 0x40.
TEST_F(ShiftTest, CountRegisterEqualToShiftedRegisterUsesItsOldValue) {
    cpu.setFlags(DISP_CODE);
    cpu.d(0) = 0x00000004;
    runAt(PROGRAM, {0xE168});  // LSL.W D0,D0: count 4 from D0 as it was
    EXPECT_EQ(cpu.d(0), 0x00000040u);
    // A shift leaves the upper byte of SR alone, so this also relies on the fixture starting with
    // SR at 0; the test never sets it. No 1 bit leaves the word, which keeps X and C clear.
    EXPECT_EQ(cpu.sr(), 0u);
    EXPECT_EQ(console.take(), "00001000 E168                     LSL.W D0,D0\n");
}

// Uses high register numbers, so that a field masked too narrowly or read from the wrong bits
// shows up. The tables only ever use D0 and D1.
TEST_F(ShiftTest, AllRegistersOfTheFields) {
    cpu.d(7) = 0x11111111;
    cpu.d(6) = 5;
    // A marker in D0: it must survive, which shows that the shift went to register 7 and not to
    // register 0.
    cpu.d(0) = 0x22222222;
    runAt(PROGRAM, {0xEDAF});  // LSL.L D6,D7
    EXPECT_EQ(cpu.d(7), 0x22222220u);
    EXPECT_EQ(cpu.d(0), 0x22222222u);
    // Works on the result of the shift before it: 0x22222220 >> 7 = 0x00444444. The 7 now comes
    // from the same opcode bits that named the count register D6 above.
    runAt(PROGRAM, {0xEE87});  // ASR.L #7,D7
    EXPECT_EQ(cpu.d(7), 0x00444444u);
}

// ---- the step-by-step rule, against every count 0-63 ----

// One step at a time, as the shift table gives it.
void referenceShift(int kind, bool left, int size, uint32_t value, unsigned count, uint32_t srIn, uint32_t& result,
                    uint32_t& srOut) {
    // The parameter kind uses the numbering of the opcode: 0 arithmetic, 1 logical, 2 rotate
    // through X, 3 plain rotate. size is in bytes, and count must already be reduced to 0-63, as
    // no modulo is taken here.
    const unsigned bits = size * 8;
    // Computed in 64 bits, because for a long operand the shift is by 32, which a 32-bit type does
    // not allow.
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    uint64_t v = value & mask;
    // The sign before the first step. ASL compares each later sign with it to find V.
    const uint64_t firstTop = (v >> (bits - 1)) & 1;
    // These are the results for a count of 0, when the loop does not run: X stays, C is cleared,
    // except that the rotates through X copy X into C.
    bool x = srIn & SR_X, c = kind == 2 ? x : false, overflow = false;
    for (unsigned i = 0; i < count; i++) {
        // Both end bits are taken before v changes, because the rotates feed them back in at the
        // other end.
        uint64_t top = (v >> (bits - 1)) & 1, low = v & 1;
        bool out = left ? top : low;
        // Even numbers shift right and odd ones left: kind 2 to the left gives 5, ROXL. The order
        // matches the names array in the test below.
        switch (kind * 2 + left) {
        case 0: v = (v >> 1) | (top << (bits - 1)); break;  // ASR
        case 1: case 3: v = (v << 1) & mask; break;          // ASL, LSL
        case 2: v >>= 1; break;                              // LSR
        // Takes the X of the previous step. X is replaced only after the switch; doing that
        // earlier would feed the outgoing bit straight back in and turn ROXR into ROR.
        case 4: v = (v >> 1) | (uint64_t(x) << (bits - 1)); break;  // ROXR
        case 5: v = ((v << 1) & mask) | uint64_t(x); break;         // ROXL
        case 6: v = (v >> 1) | (low << (bits - 1)); break;          // ROR
        case 7: v = ((v << 1) & mask) | top; break;                 // ROL
        }
        c = out;
        // The plain rotates report the last bit in C but never touch X.
        if (kind != 3) x = out;
        // Once set, V stays set for the rest of the count. ASL.B of 0x40 by 2 gives 80 and then
        // 00; the first step sets V and the second does not take it back.
        if (kind == 0 && left && ((v >> (bits - 1)) & 1) != firstTop) overflow = true;
    }
    // Holds only the low size bytes, with zeros above; the caller puts the untouched upper bits of
    // the register back.
    result = uint32_t(v);
    // The bits above the five flags pass through. N and Z look at the operand size only, so a byte
    // result of 0 sets Z whatever the rest of the register holds.
    srOut = (srIn & ~uint32_t(0x1F)) | (x ? SR_X : 0) | ((v >> (bits - 1)) & 1 ? SR_N : 0) | (v == 0 ? SR_Z : 0) |
            (overflow ? SR_V : 0) | (c ? SR_C : 0);
}

// Builds the opcodes itself and compares the processor with referenceShift: 4 kinds, 2 directions,
// 3 sizes, 64 register counts plus 8 immediate ones, 10 values and 4 starting SRs make 69120 runs.
TEST_F(ShiftTest, EveryCountMatchesSingleSteps) {
    static const uint32_t values[] = {0x00000000, 0x00000001, 0x80000000, 0xFFFFFFFF, 0x12345678,
                                      0x87654321, 0x00008080, 0x7FFF7F7F, 0xA5A5A5A5, 0x40004040};
    static const char* const names[] = {"ASR", "ASL", "LSR", "LSL", "ROXR", "ROXL", "ROR", "ROL"};
    int failures = 0;
    for (int kind = 0; kind < 4; kind++)
        for (int left = 0; left < 2; left++)
            for (int sizeBits = 0; sizeBits < 3; sizeBits++)
                for (unsigned count = 0; count < 64; count++)
                    for (uint32_t value : values)
                        for (uint32_t srIn : {0x2700u, 0x271Fu, 0x2710u, 0x270Fu})
                            for (int immediate = 0; immediate < 2; immediate++) {
                                // The immediate field can express only the counts 1 to 8.
                                if (immediate && (count < 1 || count > 8)) continue;
                                int size = 1 << sizeBits;
                                // The long mask is given directly, as 1u << 32 is undefined.
                                uint32_t mask = size == 4 ? 0xFFFFFFFF : (1u << (size * 8)) - 1;
                                // Bit 8 is the direction, bits 6-7 the size and bits 3-4 the kind;
                                // the low three bits stay 0 for D0. ASL.W is 0xE140 before the
                                // count goes in.
                                uint16_t op = uint16_t(0xE000 | (left << 8) | (sizeBits << 6) | (kind << 3));
                                // Three bits hold the count, and 8 is stored as 0.
                                if (immediate) op |= uint16_t((count & 7) << 9);
                                else op |= uint16_t(0x0220);  // count in D1
                                cpu.d(0) = value;
                                // The low six bits of 0xA5A5A5C0 are 0, so they carry exactly the
                                // count, while the set bits above must be ignored by the shift.
                                cpu.d(1) = 0xA5A5A5C0 | count;
                                cpu.sr() = srIn;
                                runAt(PROGRAM, {op});
                                uint32_t expected, expectedSr;
                                referenceShift(kind, left, size, value, count, srIn, expected, expectedSr);
                                // A byte or word shift keeps the rest of D0, so the original upper
                                // bits are merged into the reference result.
                                expected = (value & ~mask) | expected;
                                // The counter goes up for each mismatch, but only the first ten
                                // are printed, to keep a broken shift from flooding the output.
                                // The total is checked after the loops.
                                if ((cpu.d(0) != expected || cpu.sr() != expectedSr || cpu.pc() != PROGRAM + 2) &&
                                    ++failures <= 10)
                                    ADD_FAILURE() << names[kind * 2 + left] << " size " << size << " count " << count
                                                  << (immediate ? " (immediate)" : "") << std::hex << " of "
                                                  << value << " sr " << srIn << ": got " << cpu.d(0) << " sr "
                                                  << cpu.sr() << ", expected " << expected << " sr " << expectedSr;
                            }
    EXPECT_EQ(failures, 0);
}

// ---- memory forms (one step on a word) ----

struct MemoryCase {
    // address is the operand address worked out by hand, after any predecrement, displacement or
    // index. a0Out and pcOut show the side effects: the step of A0 by one word and the number of
    // words the instruction took.
    const char* name;
    std::vector<uint16_t> words;
    uint32_t a0, a1, srIn;
    uint32_t address;
    uint16_t value;
    uint16_t valueOut;
    uint32_t srOut, a0Out, pcOut;
    const char* line;
};

// Addresses to follow: the indexed row has extension word 0x9002, which selects A1 (shown as X9)
// and displacement 2, so 0x2000 + 0x10 + 2 = 0x2012. The absolute word 0x8000 extends to FFFF8000,
// of which 24 bits reach the bus: FF8000.
const MemoryCase MEMORY_CASES[] = {
    {"ASL.W (A0) of C000", {0xE1D0}, 0x2000, 0, 0x0000, 0x2000, 0xC000, 0x8000, 0x0019, 0x2000, 0x1002,
     "00001000 E1D0                     ASL.W (A0)\n"},
    {"ASL.W (A0) of 4000 overflows", {0xE1D0}, 0x2000, 0, 0x0000, 0x2000, 0x4000, 0x8000, 0x000A, 0x2000, 0x1002,
     "00001000 E1D0                     ASL.W (A0)\n"},
    {"ASR.W (A0) keeps the sign", {0xE0D0}, 0x2000, 0, 0x0000, 0x2000, 0x8001, 0xC000, 0x0019, 0x2000, 0x1002,
     "00001000 E0D0                     ASR.W (A0)\n"},
    {"LSL.W (A0) of 8000", {0xE3D0}, 0x2000, 0, 0x0000, 0x2000, 0x8000, 0x0000, 0x0015, 0x2000, 0x1002,
     "00001000 E3D0                     LSL.W (A0)\n"},
    {"LSR.W -(A0) lowers A0 first", {0xE2E0}, 0x2002, 0, 0x0000, 0x2000, 0x0001, 0x0000, 0x0015, 0x2000, 0x1002,
     "00001000 E2E0                     LSR.W -(A0)\n"},
    {"ROL.W (A0)+ raises A0 after", {0xE7D8}, 0x2000, 0, 0x0010, 0x2000, 0x8001, 0x0003, 0x0011, 0x2002, 0x1002,
     "00001000 E7D8                     ROL.W (A0)+\n"},
    {"ROR.W abs.L", {0xE6F9, 0x0001, 0x8000}, 0, 0, 0x0000, 0x18000, 0x0001, 0x8000, 0x0009, 0, 0x1006,
     "00001000 E6F9 0001 8000           ROR.W $00018000\n"},
    {"ASL.W abs.W is sign-extended", {0xE1F8, 0x8000}, 0, 0, 0x0000, 0xFF8000, 0x0001, 0x0002, 0x0000, 0, 0x1004,
     "00001000 E1F8 8000                ASL.W $8000\n"},
    {"ROXR.W d16(A1) takes X in", {0xE4E9, 0xFFFE}, 0, 0x2002, 0x0010, 0x2000, 0x0002, 0x8001, 0x0008, 0, 0x1004,
     "00001000 E4E9 FFFE                ROXR.W $FFFE(A1)\n"},
    {"ROXL.W d8(A0,X9) through X", {0xE5F0, 0x9002}, 0x2000, 0x0010, 0x0000, 0x2012, 0x8000, 0x0000, 0x0015, 0x2000,
     0x1004, "00001000 E5F0 9002                ROXL.W $02(A0,X9)\n"},
    {"LSR.W at an odd address", {0xE2D0}, 0x2001, 0, 0x0000, 0x2001, 0x0004, 0x0002, 0x0000, 0x2001, 0x1002,
     "00001000 E2D0                     LSR.W (A0)\n"},
};

TEST_F(ShiftTest, MemoryFormsShiftOneWord) {
    for (const auto& k : MEMORY_CASES) {
        SCOPED_TRACE(k.name);
        clearProcessorState();
        cpu.setFlags(DISP_CODE);
        cpu.a(0) = k.a0;
        cpu.a(1) = k.a1;
        cpu.sr() = 0x2700 | k.srIn;
        // The operand goes in high byte first between two guard bytes of 0x5A, which reveal a
        // shift that writes too many bytes or at a neighbouring address.
        writeBytes(k.address - 1, {0x5A, uint8_t(k.value >> 8), uint8_t(k.value), 0x5A});
        uint32_t pc = PROGRAM;
        // Extension words follow the opcode, so the program may be one to three words long.
        for (uint16_t w : k.words) writeWords(pc, {w}), pc += 2;
        cpu.pc() = PROGRAM;
        step();
        EXPECT_EQ(wordAt(k.address), k.valueOut);
        EXPECT_EQ(byteAt(k.address - 1), 0x5A);
        EXPECT_EQ(byteAt(k.address + 2), 0x5A);
        EXPECT_EQ(cpu.sr(), 0x2700 | k.srOut);
        EXPECT_EQ(cpu.a(0), k.a0Out);
        EXPECT_EQ(cpu.pc(), k.pcOut);
        EXPECT_EQ(console.take(), k.line);
        // Rows reuse the same addresses; wiping keeps operands, guards and extension words of one
        // row out of the next.
        memory().wipeWritten();
    }
}

// The shift must work the same without DISP_CODE and leave the console empty.
TEST_F(ShiftTest, TraceOffWritesNothing) {
    cpu.d(0) = 1;
    runAt(PROGRAM, {0xE388});  // LSL.L #1,D0
    EXPECT_EQ(cpu.d(0), 2u);
    EXPECT_EQ(console.take(), "");
}

// A memory shift needs an operand it can write back. The first five opcodes name Dn, An, the two
// PC-relative modes and an immediate; the last two name (A0) but have bit 11 set, which the memory
// shifts keep clear.
TEST_F(ShiftTest, MemoryPatternsWithoutAnOperandAreIllegal) {
    for (uint16_t op : {0xE0C0, 0xE0C8, 0xE0FA, 0xE0FB, 0xE0FC, 0xE8D0, 0xEFD0}) {
        SCOPED_TRACE(op);
        // Set for each opcode, so that none starts with the SR left by the one before.
        cpu.sr() = 0x2700;
        expectIllegal({op}, false);
    }
}

}  // namespace
