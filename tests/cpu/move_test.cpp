// MOVE, MOVEA and MOVEQ: one instruction from a prepared state, with its
// registers, sr, memory, pc and trace line; and every size and mode
// combination that the decode admits.
#include <cstdio>
#include <string>
#include <vector>

#include "support/instruction_case.h"

namespace {

// Checks the move instructions with a hand-written table for the subtle cases and with generated
// cases for the combinations of size, source and destination. Both build the same kind of case, a
// state before and the changes expected after. A move reads its source, including any step of the
// address register, before it works out the destination. MOVE and MOVEQ set N and Z from the
// value, clear V and C and keep X, while MOVEA leaves sr alone and fills the whole address
// register. Separate tests cover a write that ROM refuses and opcodes that name no valid move.
class MoveTest : public InstructionTest {};

// Memory entries here give address, size in bytes and value. Flags cover the full operand: the
// long $00010000 has a zero low word but must not set Z. The index rows differ in one extension
// bit: with A0 = $3000 and D3 = $0001FFFF, a word index counts as -1 and reads $3010, while a long
// index reads $23010. Registers step in 32 bits but memory sees 24, so A0 = $FFFFFFFF reads
// $FFFFFF and then becomes zero.
const std::vector<Case> MOVE_CASES = {
    // ---- data values and flags ----
    {"ByteIntoDataRegisterKeepsUpperBits", {0x1001}, {{D0, 0x12345678}, {D1, 0x000000FF}}, 0x2700, {},
     {{D0, 0x123456FF}}, 0x2708, {}, 0x1002,
     "00001000 1001                     MOVE.B D1,D0\n"},
    {"WordZeroSetsZKeepsX", {0x303C, 0x0000}, {{D0, 0x12345678}}, 0x2719, {},
     {{D0, 0x12340000}}, 0x2714, {}, 0x1004,
     "00001000 303C 0000                MOVE.W #$0000,D0\n"},
    {"LongImmediateWithZeroLowWordIsNotZero", {0x203C, 0x0001, 0x0000}, {{D0, 0xFFFFFFFF}}, 0x270F, {},
     {{D0, 0x00010000}}, 0x2700, {}, 0x1006,
     "00001000 203C 0001 0000           MOVE.L #$00010000,D0\n"},
    {"LongImmediateNegative", {0x2E3C, 0x8000, 0x0001}, {}, 0x2000, {},
     {{D7, 0x80000001}}, 0x2008, {}, 0x1006,
     "00001000 2E3C 8000 0001           MOVE.L #$80000001,D7\n"},
    {"LongZeroSetsZ", {0x2200}, {{D1, 0x12345678}}, 0x270B, {},
     {{D1, 0x00000000}}, 0x2704, {}, 0x1002,
     "00001000 2200                     MOVE.L D0,D1\n"},
    {"ByteImmediateIgnoresHighByte", {0x143C, 0x127F}, {{D2, 0xFFFFFFFF}}, 0x2700, {},
     {{D2, 0xFFFFFF7F}}, 0x2700, {}, 0x1004,
     "00001000 143C 127F                MOVE.B #$7F,D2\n"},
    {"WordFromAddressRegisterTakesLowWord", {0x300B}, {{A3, 0x1234ABCD}}, 0x2700, {},
     {{D0, 0x0000ABCD}}, 0x2708, {}, 0x1002,
     "00001000 300B                     MOVE.W A3,D0\n"},
    {"LongFromAddressRegister", {0x2A0C}, {{A4, 0x87654321}}, 0x2704, {},
     {{D5, 0x87654321}}, 0x2708, {}, 0x1002,
     "00001000 2A0C                     MOVE.L A4,D5\n"},

    // ---- MOVEA ----
    {"MoveaWordSignExtendsKeepsSr", {0x307C, 0x8000}, {}, 0x271F, {},
     {{A0, 0xFFFF8000}}, 0x271F, {}, 0x1004,
     "00001000 307C 8000                MOVEA.W #$8000,A0\n"},
    {"MoveaWordPositive", {0x3241}, {{D1, 0xFFFF7FFF}}, 0x2700, {},
     {{A1, 0x00007FFF}}, 0x2700, {}, 0x1002,
     "00001000 3241                     MOVEA.W D1,A1\n"},
    {"MoveaLongZeroKeepsSr", {0x2240}, {{A1, 0x12345678}}, 0x2708, {},
     {{A1, 0x00000000}}, 0x2708, {}, 0x1002,
     "00001000 2240                     MOVEA.L D0,A1\n"},
    {"MoveaLongImmediate", {0x2C7C, 0x8000, 0x0000}, {}, 0x2000, {},
     {{A6, 0x80000000}}, 0x2000, {}, 0x1006,
     "00001000 2C7C 8000 0000           MOVEA.L #$80000000,A6\n"},
    {"MoveaWordFromAddressRegister", {0x3E48}, {{A0, 0x0001FFFE}}, 0x2700, {},
     {{A7, 0xFFFFFFFE}}, 0x2700, {}, 0x1002,
     "00001000 3E48                     MOVEA.W A0,A7\n"},

    // ---- operands that read again ----
    {"LongImmediateToIndexedTakesBriefWordAfterImmediate", {0x21BC, 0x1234, 0x5678, 0x1004},
     {{A0, 0x3000}, {D1, 0x00010010}}, 0x2700, {},
     {}, 0x2700, {{0x3014, 4, 0x12345678}}, 0x1008,
     "00001000 21BC 1234 5678 1004      MOVE.L #$12345678,$04(A0,X1)\n"},
    {"FiveWordsImmediateToAbsoluteLong", {0x23FC, 0x8765, 0x4321, 0x0001, 0x2340}, {}, 0x2700, {},
     {}, 0x2708, {{0x12340, 4, 0x87654321}}, 0x100A,
     "00001000 23FC 8765 4321 0001 2340 MOVE.L #$87654321,$00012340\n"},
    {"FiveWordsAbsoluteLongToAbsoluteLong", {0x23F9, 0x0000, 0x3000, 0x0000, 0x5000}, {}, 0x2700,
     {{0x3000, 4, 0x00C0FFEE}},
     {}, 0x2700, {{0x5000, 4, 0x00C0FFEE}}, 0x100A,
     "00001000 23F9 0000 3000 0000 5000 MOVE.L $00003000,$00005000\n"},
    {"DisplacementToDisplacementSourceWordFirst", {0x3569, 0x0010, 0xFFE0}, {{A1, 0x3000}, {A2, 0x5020}},
     0x2700, {{0x3010, 2, 0x4321}},
     {}, 0x2700, {{0x5000, 2, 0x4321}}, 0x1006,
     "00001000 3569 0010 FFE0           MOVE.W $0010(A1),$FFE0(A2)\n"},
    {"AbsoluteWordSignExtends", {0x3038, 0x8000}, {}, 0x2700, {{0xFF8000, 2, 0x1234}},
     {{D0, 0x00001234}}, 0x2700, {}, 0x1004,
     "00001000 3038 8000                MOVE.W $8000,D0\n"},
    {"AbsoluteWordPositiveDestination", {0x11C0, 0x7FFF}, {{D0, 0x00000080}}, 0x2700, {},
     {}, 0x2708, {{0x7FFF, 1, 0x80}}, 0x1004,
     "00001000 11C0 7FFF                MOVE.B D0,$7FFF\n"},
    {"PcDisplacementNegativeReadsOpcode", {0x303A, 0xFFFE}, {}, 0x2700, {},
     {{D0, 0x0000303A}}, 0x2700, {}, 0x1004,
     "00001000 303A FFFE                MOVE.W $FFFE(PC),D0\n"},
    {"PcIndexWordIndexIgnoresBits10To8", {0x303B, 0x3711}, {{D3, 0x0001FFFF}}, 0x2700, {{0x1012, 2, 0x4321}},
     {{D0, 0x00004321}}, 0x2700, {}, 0x1004,
     "00001000 303B 3711                MOVE.W $11(PC,X3),D0\n"},
    {"IndexWordTakesLowWordOnly", {0x3030, 0x3011}, {{A0, 0x3000}, {D3, 0x0001FFFF}}, 0x2700,
     {{0x3010, 2, 0x5555}},
     {{D0, 0x00005555}}, 0x2700, {}, 0x1004,
     "00001000 3030 3011                MOVE.W $11(A0,X3),D0\n"},
    {"IndexLongTakesAllBits", {0x3030, 0x3811}, {{A0, 0x3000}, {D3, 0x0001FFFF}}, 0x2700,
     {{0x23010, 2, 0x6666}},
     {{D0, 0x00006666}}, 0x2700, {}, 0x1004,
     "00001000 3030 3811                MOVE.W $11(A0,X3),D0\n"},
    {"IndexA7AndNegativeDisplacement", {0x1030, 0xF880}, {{A0, 0x3000}, {A7, 0x0100}}, 0x2700,
     {{0x3080, 1, 0x01}},
     {{D0, 0x00000001}}, 0x2700, {}, 0x1004,
     "00001000 1030 F880                MOVE.B $80(A0,X15),D0\n"},
    {"LongAtOddAddress", {0x2080}, {{A0, 0x3001}, {D0, 0x11223344}}, 0x2700, {},
     {}, 0x2700, {{0x3001, 4, 0x11223344}}, 0x1002,
     "00001000 2080                     MOVE.L D0,(A0)\n"},
    {"PostIncrementWrapsToZero", {0x1018}, {{A0, 0xFFFFFFFF}}, 0x2700, {{0xFFFFFF, 1, 0x42}},
     {{D0, 0x00000042}, {A0, 0x00000000}}, 0x2700, {}, 0x1002,
     "00001000 1018                     MOVE.B (A0)+,D0\n"},

    // ---- address register steps ----
    {"ByteToPreDecrementA7StepsTwo", {0x1F00}, {{D0, 0x000000AA}, {A7, 0x3002}}, 0x2700, {},
     {{A7, 0x3000}}, 0x2708, {{0x3000, 1, 0xAA}}, 0x1002,
     "00001000 1F00                     MOVE.B D0,-(A7)\n"},
    {"ByteFromPostIncrementA7StepsTwo", {0x101F}, {{A7, 0x3000}}, 0x2700, {{0x3000, 1, 0x7E}, {0x3001, 1, 0x11}},
     {{D0, 0x0000007E}, {A7, 0x3002}}, 0x2700, {}, 0x1002,
     "00001000 101F                     MOVE.B (A7)+,D0\n"},
    {"ByteFromPostIncrementA6StepsOne", {0x101E}, {{A6, 0x3000}}, 0x2700, {{0x3000, 1, 0x7E}},
     {{D0, 0x0000007E}, {A6, 0x3001}}, 0x2700, {}, 0x1002,
     "00001000 101E                     MOVE.B (A6)+,D0\n"},
    {"WordToPostIncrementA7StepsTwo", {0x3EC1}, {{D1, 0x00001234}, {A7, 0x3000}}, 0x2700, {},
     {{A7, 0x3002}}, 0x2700, {{0x3000, 2, 0x1234}}, 0x1002,
     "00001000 3EC1                     MOVE.W D1,(A7)+\n"},

    // ---- source before destination ----
    {"BytePostIncrementTwiceSameRegister", {0x10D8}, {{A0, 0x3000}}, 0x2700, {{0x3000, 1, 0x5A}},
     {{A0, 0x3002}}, 0x2700, {{0x3001, 1, 0x5A}}, 0x1002,
     "00001000 10D8                     MOVE.B (A0)+,(A0)+\n"},
    {"LongPostIncrementTwiceSameRegister", {0x20D8}, {{A0, 0x3000}}, 0x2700, {{0x3000, 4, 0x11223344}},
     {{A0, 0x3008}}, 0x2700, {{0x3004, 4, 0x11223344}}, 0x1002,
     "00001000 20D8                     MOVE.L (A0)+,(A0)+\n"},
    {"BytePreDecrementTwiceA7", {0x1F27}, {{A7, 0x3004}}, 0x2700, {{0x3002, 1, 0x80}},
     {{A7, 0x3000}}, 0x2708, {{0x3000, 1, 0x80}}, 0x1002,
     "00001000 1F27                     MOVE.B -(A7),-(A7)\n"},
    {"WordPreDecrementTwiceSameRegister", {0x3120}, {{A0, 0x3004}}, 0x2700, {{0x3002, 2, 0xBEEF}},
     {{A0, 0x3000}}, 0x2708, {{0x3000, 2, 0xBEEF}}, 0x1002,
     "00001000 3120                     MOVE.W -(A0),-(A0)\n"},
    {"AddressRegisterToItsPreDecrementStoresOldValue", {0x2108}, {{A0, 0x3004}}, 0x2700, {},
     {{A0, 0x3000}}, 0x2700, {{0x3000, 4, 0x00003004}}, 0x1002,
     "00001000 2108                     MOVE.L A0,-(A0)\n"},
    {"MoveaPostIncrementIntoSameRegisterKeepsLoadedValue", {0x2058}, {{A0, 0x3000}}, 0x2700,
     {{0x3000, 4, 0xDEADBEEF}},
     {{A0, 0xDEADBEEF}}, 0x2700, {}, 0x1002,
     "00001000 2058                     MOVEA.L (A0)+,A0\n"},
    {"SourceIndexIsRegisterBeforeDestinationDecrement", {0x1131, 0x8002}, {{A0, 0x3001}, {A1, 0x2000}}, 0x2700,
     {{0x5003, 1, 0x33}},
     {{A0, 0x3000}}, 0x2700, {{0x3000, 1, 0x33}}, 0x1004,
     "00001000 1131 8002                MOVE.B $02(A1,X8),-(A0)\n"},
    {"DestinationIndexSeesSourceStep", {0x2198, 0x8000}, {{A0, 0x3000}}, 0x2700, {{0x3000, 4, 0x01020304}},
     {{A0, 0x3004}}, 0x2700, {{0x6008, 4, 0x01020304}}, 0x1004,
     "00001000 2198 8000                MOVE.L (A0)+,$00(A0,X8)\n"},

    // ---- MOVEQ ----
    {"MoveqAllOnes", {0x7AFF}, {}, 0x2700, {},
     {{D5, 0xFFFFFFFF}}, 0x2708, {}, 0x1002,
     "00001000 7AFF                     MOVEQ #$FF,D5\n"},
    {"MoveqZeroKeepsX", {0x7A00}, {{D5, 0x12345678}}, 0x271B, {},
     {{D5, 0x00000000}}, 0x2714, {}, 0x1002,
     "00001000 7A00                     MOVEQ #$00,D5\n"},
    {"MoveqPositive", {0x7A7F}, {{D5, 0xFFFFFFFF}}, 0x2708, {},
     {{D5, 0x0000007F}}, 0x2700, {}, 0x1002,
     "00001000 7A7F                     MOVEQ #$7F,D5\n"},
    {"MoveqBit8IsNotExamined", {0x7180}, {}, 0x2700, {},
     {{D0, 0xFFFFFF80}}, 0x2708, {}, 0x1002,
     "00001000 7180                     MOVEQ #$80,D0\n"},
    {"MoveqD7", {0x7E01}, {}, 0x2700, {},
     {{D7, 0x00000001}}, 0x2700, {}, 0x1002,
     "00001000 7E01                     MOVEQ #$01,D7\n"},
};

// The ordering rows fail if the destination is worked out too early. MOVE.B (A0)+,(A0)+ from $3000
// reads there, steps to $3001, writes there and ends at $3002. In MOVE.L (A0)+,$00(A0,X8) both
// base and index see the stepped $3004, giving $6008. MOVE.L A0,-(A0) stores the old $3004, and
// MOVEA.L (A0)+,A0 keeps the loaded value because the load comes after the step.
TEST_F(MoveTest, Cases) { runCases(MOVE_CASES); }

// ---- every size with every source and destination mode ----

// The value moved: its low byte, word or all of it; the most significant bit
// of each is set.
constexpr uint32_t VALUE = 0xC35A8096;
// Fills the destination register so that bits outside the operand can be seen to survive. It
// shares no byte with VALUE and is positive at each size, so old contents cannot pass for the
// moved value or explain a set N.
constexpr uint32_t JUNK = 0x3C3C3C3C;

// Sizes are in bytes, and values other than 1 and 2 give the full mask. Deriving it with a 32-bit
// shift would be undefined for four bytes.
uint32_t sizeMask(int size) { return size == 1 ? 0xFF : size == 2 ? 0xFFFF : 0xFFFFFFFF; }

// One operand's share of a case. Source and destination setups use different registers and memory
// areas, so their lists can be joined without one overwriting or changing what the other relies
// on.
struct OperandSetup {
    // For modes 0 to 6 reg picks the register; under mode 7 it picks the addressing form instead,
    // such as 2 for a PC displacement.
    unsigned mode, reg;  // the effective-address field
    // Extension words in the order the cpu reads them, without the opcode.
    std::vector<uint16_t> words;
    std::vector<RegisterValue> registers;
    std::vector<MemoryBytes> memory;
    std::vector<RegisterValue> changed;
    std::vector<MemoryBytes> written;
    std::string text;
};

// Must agree with the switch in sourceSetup: kind 11, the immediate, is handled by its default, so
// a larger count would repeat it.
constexpr int SOURCE_KINDS = 12;
constexpr int DESTINATION_KINDS = 9;  // Dn, An (MOVEA), then the seven memory modes

// Source operands through A1 (index D2, A2), reading VALUE at $3000.
OperandSetup sourceSetup(int kind, int size) {
    // Memory holds just the low part of VALUE: $96, $8096 or all of it. The register sources hold
    // the full value, so the instruction has to pick the low part itself.
    uint32_t v = VALUE & sizeMask(size);
    uint32_t s = uint32_t(size);
    MemoryBytes at3000{0x3000, size, v};
    switch (kind) {
    case 0: return {0, 1, {}, {{D1, VALUE}}, {}, {}, {}, "D1"};
    case 1: return {1, 1, {}, {{A1, VALUE}}, {}, {}, {}, "A1"};
    case 2: return {2, 1, {}, {{A1, 0x3000}}, {at3000}, {}, {}, "(A1)"};
    case 3: return {3, 1, {}, {{A1, 0x3000}}, {at3000}, {{A1, 0x3000 + s}}, {}, "(A1)+"};
    // Starts one operand above $3000, so the decrement lands on the data. A1 steps by 1 for a
    // byte; the two-byte step belongs to A7.
    case 4: return {4, 1, {}, {{A1, 0x3000 + s}}, {at3000}, {{A1, 0x3000}}, {}, "-(A1)"};
    case 5: return {5, 1, {0x0100}, {{A1, 0x2F00}}, {at3000}, {}, {}, "$0100(A1)"};
    // A word index uses the low half of D2: $2F00 + $F0 + $10 = $3000. The $FFFF above it would
    // lead away from the data if it were added.
    case 6: return {6, 1, {0x2010}, {{A1, 0x2F00}, {D2, 0xFFFF00F0}}, {at3000}, {}, {}, "$10(A1,X2)"};
    case 7: return {7, 0, {0x3000}, {}, {at3000}, {}, {}, "$3000"};
    case 8: return {7, 1, {0x0000, 0x3000}, {}, {at3000}, {}, {}, "$00003000"};
    case 9: return {7, 2, {0x1FFE}, {}, {at3000}, {}, {}, "$1FFE(PC)"};  // $1002 + $1FFE
    // Bit 15 selects an address register and bit 11 a long index: $1002 + $1F80 + $7E = $3000.
    case 10: return {7, 3, {0xA87E}, {{A2, 0x1F80}}, {at3000}, {}, {}, "$7E(PC,X10)"};
    default:
        // The $5A in the upper half of the word is not part of a byte immediate and must not reach
        // the result or the trace.
        if (size == 1) return {7, 4, {0x5A96}, {}, {}, {}, {}, "#$96"};
        if (size == 2) return {7, 4, {0x8096}, {}, {}, {}, {}, "#$8096"};
        return {7, 4, {0xC35A, 0x8096}, {}, {}, {}, {}, "#$C35A8096"};
    }
}

// Destination operands through A5 (index D6), writing at $5000.
OperandSetup destinationSetup(int kind, int size) {
    uint32_t v = VALUE & sizeMask(size);
    uint32_t s = uint32_t(size);
    MemoryBytes at5000{0x5000, size, v};
    switch (kind) {
    // Bits above the operand keep their old value: a byte move leaves $3C3C3C96, a word move
    // $3C3C8096.
    case 0: return {0, 5, {}, {{D5, JUNK}}, {}, {{D5, (JUNK & ~sizeMask(size)) | v}}, {}, "D5"};
    // MOVEA replaces the whole register, and the word $8096 is sign-extended on the way. Size 1
    // does not reach this entry because the loop skips it.
    case 1: return {1, 5, {}, {{A5, JUNK}}, {}, {{A5, size == 2 ? 0xFFFF8096 : VALUE}}, {}, "A5"};
    case 2: return {2, 5, {}, {{A5, 0x5000}}, {}, {}, {at5000}, "(A5)"};
    case 3: return {3, 5, {}, {{A5, 0x5000}}, {}, {{A5, 0x5000 + s}}, {at5000}, "(A5)+"};
    case 4: return {4, 5, {}, {{A5, 0x5000 + s}}, {}, {{A5, 0x5000}}, {at5000}, "-(A5)"};
    // $FF00 is -$100 once sign-extended, so $5100 leads back to $5000.
    case 5: return {5, 5, {0xFF00}, {{A5, 0x5100}}, {}, {}, {at5000}, "$FF00(A5)"};
    // $6880 names D6 as a long index with displacement $80, which is -128: $4F00 + $180 - $80 =
    // $5000.
    case 6: return {6, 5, {0x6880}, {{A5, 0x4F00}, {D6, 0x00000180}}, {}, {}, {at5000}, "$80(A5,X6)"};
    case 7: return {7, 0, {0x5000}, {}, {}, {}, {at5000}, "$5000"};
    default: return {7, 1, {0x0000, 0x5000}, {}, {}, {}, {at5000}, "$00005000"};
    }
}

// Formats the code words as the trace's fixed column of 25 characters, which is five words of four
// digits and a space each. It needs one to five words; a single word gives 4 digits and 21 blanks.
// Five is also the longest move, an opcode with two words for each operand.
std::string wordColumn(const std::vector<uint16_t>& words) {
    std::string s;
    char w[8];
    for (uint16_t word : words) {
        std::snprintf(w, sizeof w, "%04X ", word);
        s += w;
    }
    if (words.size() < 5) s.pop_back();
    return s + std::string(25 - s.size(), ' ');
}

// Bytes give 11 sources by 8 destinations, since An is left out on both sides; words and longs
// give 12 by 9 each. That makes 88 + 108 + 108 = 304 cases.
TEST_F(MoveTest, EverySizeSourceAndDestinationMode) {
    for (int size : {1, 2, 4}) {
        // MOVE has its own size code in bits 13 and 12: 01 is byte, 11 word and 10 long. It does
        // not rise with the size, so it cannot be computed from it.
        uint16_t line = size == 1 ? 0x1000 : size == 2 ? 0x3000 : 0x2000;
        const char* suffix = size == 1 ? ".B" : size == 2 ? ".W" : ".L";
        for (int s = 0; s < SOURCE_KINDS; s++) {
            if (size == 1 && s == 1) continue;  // no byte form of An
            for (int d = 0; d < DESTINATION_KINDS; d++) {
                if (size == 1 && d == 1) continue;
                OperandSetup source = sourceSetup(s, size), destination = destinationSetup(d, size);
                Case k;
                k.name = "MOVE" + std::string(suffix) + " " + source.text + "," + destination.text;
                // The destination field is reversed against the source field: register in bits 11
                // to 9, mode in bits 8 to 6. MOVE.B D1,D5 is $1000 + (5 << 9) + 1 = $1A01.
                k.code = {uint16_t(line | destination.reg << 9 | destination.mode << 6 | source.mode << 3 | source.reg)};
                // Source words have to precede destination words, as the cpu consumes them in that
                // order.
                k.code.insert(k.code.end(), source.words.begin(), source.words.end());
                k.code.insert(k.code.end(), destination.words.begin(), destination.words.end());
                k.registers = source.registers;
                k.registers.insert(k.registers.end(), destination.registers.begin(), destination.registers.end());
                k.memory = source.memory;
                k.changed = source.changed;
                k.changed.insert(k.changed.end(), destination.changed.begin(), destination.changed.end());
                k.written = destination.written;
                k.sr = 0x2713;                            // X, V, C
                // One expected sr serves all MOVE cases because the moved part of VALUE has its
                // top bit set at each size and is not zero.
                k.srAfter = d == 1 ? 0x2713 : 0x2718;     // MOVEA keeps sr; MOVE: X kept, N
                // Each code word takes two bytes, so a five-word move ends at $100A.
                k.pcAfter = CODE + 2 * uint32_t(k.code.size());
                std::string mnemonic = (d == 1 ? "MOVEA" : "MOVE") + std::string(suffix) + " ";
                k.trace = "00001000 " + wordColumn(k.code) + mnemonic + source.text + "," + destination.text + "\n";
                runCase(k, true);
            }
        }
    }
}

// A write refused by a ROM page changes nothing there, and the flags still
// come from the value.
class MoveToRomTest : public MachineMapTest {};

// The flags start as Z, V and C set and N clear, so $2708 afterwards shows that all four were
// rewritten from the byte $80 although nothing was stored.
TEST_F(MoveToRomTest, ByteToRomSetsFlagsAndLeavesRom) {
    // Remembers whatever the ROM holds, so the test does not depend on its contents.
    uint8_t before = bootRom.data[0];
    cpu.setFlags(DISP_CODE);
    cpu.d(0) = 0x00000080;
    cpu.sr() = 0x2707;
    cpu.pc() = 0x1000;
    // Opcode, then the high and low words of the destination $00FE0000; the three words bring pc
    // to $1006.
    cpu.writeWord(0x1000, 0x13C0);
    cpu.writeWord(0x1002, 0x00FE);
    cpu.writeWord(0x1004, 0x0000);
    cpu.executeInstruction();
    EXPECT_EQ(bootRom.data[0], before);
    EXPECT_EQ(cpu.sr(), 0x2708u);
    EXPECT_EQ(cpu.pc(), 0x1006u);
    // The instruction's line must come before the report of the refused byte write.
    EXPECT_EQ(console.take(),
              "00001000 13C0 00FE 0000           MOVE.B D0,$00FE0000\n"
              "<DEVICE>\tW1\t00FE0000 < 80\n");
}

// Source and destination allow different modes: PC-relative and immediate operands may be read but
// not written, and address registers have no byte form in either place. In $15C0 the destination
// bits read register 2, mode 7, which is d16(PC).
TEST_F(MoveTest, UndefinedCombinationsAreIllegalWithPcUnchanged) {
    const uint16_t opcodes[] = {
        0x103D,  // MOVE.B source mode 7 register 5
        0x203E,  // MOVE.L source mode 7 register 6
        0x303F,  // MOVE.W source mode 7 register 7
        0x15C0,  // MOVE.B D0,d16(PC)
        0x37C0,  // MOVE.W D0,d8(PC,Xn)
        0x29C0,  // MOVE.L D0,#imm
        0x2BC0,  // MOVE.L destination mode 7 register 5
        0x1008,  // MOVE.B A0,D0
        0x1040,  // MOVEA.B D0,A0
        0x1048,  // MOVEA.B A0,A0
        0x3E7E,  // MOVEA.W source mode 7 register 6
    };
    for (uint16_t op : opcodes) {
        SCOPED_TRACE(op);
        // Clearing comes first, since it would wipe the values set below. D0 and A0 then hold
        // recognisable contents, a usable address in A0 among them, should an opcode be wrongly
        // carried out as a move.
        clearProcessorState();
        cpu.d(0) = 0x11111111;
        cpu.a(0) = 0x3000;
        cpu.sr() = 0x2700;
        expectIllegal({op, 0x0001, 0x0002}, true);
    }
}

}  // namespace
