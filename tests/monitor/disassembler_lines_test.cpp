// Exact listing lines, family by family.
#include "monitor/disassembler_support.h"

namespace {

// Table-driven checks of the exact text listed for single opcodes, grouped by instruction family.
// Each row gives an address, the words in memory, the expected text and the length in bytes;
// check() lists the row and compares both the whole line and the cursor afterwards. A row may hold
// more words than its length covers, which shows that the surplus is neither printed nor skipped.
// Rows are independent because listAt receives the address and words anew each time.
struct Case {
    // Matters where the text contains a computed target: 6BFE at $1000 branches to $1000, and the
    // same word elsewhere would name another address.
    uint32_t address;
    std::vector<uint16_t> words;  // the opcode and what follows it in memory
    const char* text;             // the mnemonic text without its "\n"
    int length;                   // bytes; the column shows length / 2 words
};

// Text of the fallback line. Every row that uses it has length 2, because an opcode that isn't
// decoded takes up its own word and leaves the following words for the next call.
constexpr const char* UNKNOWN = "???";

class DisassemblerLinesTest : public DisassemblerTest {
protected:
    // Lists each row and builds the expected line from the same address and words, with length / 2
    // as the number of words in the column. For ORI.L with a 10-byte length that is 5 words; for
    // 00BC 1234 5678 with length 2 it is just the opcode, though three words are in memory.
    void check(const std::vector<Case>& cases) {
        for (const Case& k : cases) {
            char name[32];
            std::snprintf(name, sizeof name, "opcode %04X at %08X", unsigned(k.words[0]), k.address);
            // Adds the opcode and address to a failure message; without it every mismatch would
            // point at the same two expectations below.
            SCOPED_TRACE(name);
            EXPECT_EQ(listAt(k.address, k.words), expectedLine(k.address, k.words, k.length / 2, k.text));
            // Checks the length separately from the text, since a wrong step would make the next
            // line start in the middle of an instruction.
            EXPECT_EQ(cpu.disasmCursor(), k.address + uint32_t(k.length));
        }
    }
};

// The immediate or bit number comes before the extension words of the address: in 0C68 1234 5678,
// $1234 is the value and $5678 the displacement. A byte immediate still fills a whole word and
// shows its low half, so 0000 1234 gives #$34.
TEST_F(DisassemblerLinesTest, ImmediateBitAndMovepInstructions) {
    // In MOVEP bits 11-9 name the data register, bit 7 the direction and bit 6 the size: 0F88
    // stores a word from D7, 0FC8 a long, and 0108 loads D0. Bit 8 must be set, so 0E88 falls
    // back. An index word holds the register number in its top four bits and the displacement in
    // its low byte: F0FE becomes $FE and X15.
    check({
        {0x2000, {0x0000, 0x1234}, "ORI.B #$34,D0", 4},
        {0x2000, {0x00B9, 0x1234, 0x5678, 0x9ABC, 0xDEF0}, "ORI.L #$12345678,$9ABCDEF0", 10},
        {0x2000, {0x0C68, 0x1234, 0x5678}, "CMPI.W #$1234,$5678(A0)", 6},
        {0x2000, {0x0678, 0x1234, 0x8000}, "ADDI.W #$1234,$8000", 6},
        {0x2000, {0x04A7, 0x1234, 0x5678}, "SUBI.L #$12345678,-(A7)", 6},
        {0x2000, {0x0A30, 0x00AB, 0xF0FE}, "EORI.B #$AB,$FE(A0,X15)", 6},
        // the status-register forms: CCR takes the low byte, SR the word
        {0x2000, {0x003C, 0x121F}, "ORI #$1F,CCR", 4},
        {0x2000, {0x023C, 0x001F}, "ANDI #$1F,CCR", 4},
        {0x2000, {0x0A3C, 0x001F}, "EORI #$1F,CCR", 4},
        {0x2000, {0x007C, 0x2700}, "ORI #$2700,SR", 4},
        {0x2000, {0x027C, 0x2700}, "ANDI #$2700,SR", 4},
        {0x2000, {0x0A7C, 0x0700}, "EORI #$0700,SR", 4},
        {0x2000, {0x00BC, 0x1234, 0x5678}, UNKNOWN, 2},
        {0x2000, {0x02BC}, UNKNOWN, 2},
        {0x2000, {0x0C3C, 0x0012}, UNKNOWN, 2},
        // MOVEP in both directions and sizes
        {0x2000, {0x0F88, 0x1234}, "MOVEP.W D7,$1234(A0)", 4},
        {0x2000, {0x0FC8, 0x1234}, "MOVEP.L D7,$1234(A0)", 4},
        {0x2000, {0x0108, 0x0010}, "MOVEP.W $0010(A0),D0", 4},
        {0x2000, {0x0149, 0xFFFE}, "MOVEP.L $FFFE(A1),D0", 4},
        {0x2000, {0x0E88}, UNKNOWN, 2},
        {0x2000, {0x0EC8}, UNKNOWN, 2},
        // static bit numbers: the whole low byte, no leading zeros
        {0x2000, {0x0830, 0x1234, 0x5678}, "BTST #$34,$78(A0,X5)", 6},
        {0x2000, {0x0830, 0x00FF, 0x5678}, "BTST #$FF,$78(A0,X5)", 6},
        {0x2000, {0x083A, 0x0003, 0x0010}, "BTST #$3,$0010(PC)", 6},
        {0x2000, {0x083B, 0x0000, 0x9204}, "BTST #$0,$04(PC,X9)", 6},
        {0x2000, {0x087A, 0x0003, 0x0010}, "BCHG #$3,$0010(PC)", 6},
        {0x2000, {0x08C0, 0x001F}, "BSET #$1F,D0", 4},
        {0x2000, {0x08B9, 0x0007, 0x0001, 0x2340}, "BCLR #$7,$00012340", 8},
        {0x2000, {0x087B, 0x0001, 0x0000}, UNKNOWN, 2},
        {0x2000, {0x083C, 0x0001, 0x0000}, UNKNOWN, 2},
        // dynamic bit numbers
        {0x2000, {0x017A, 0x1234}, "BCHG D0,$1234(PC)", 4},
        {0x2000, {0x013C, 0x1234}, "BTST D0,#$34", 4},
        {0x2000, {0x0F00}, "BTST D7,D0", 2},
        {0x2000, {0x05D8}, "BSET D2,(A0)+", 2},
        {0x2000, {0x03B9, 0x00FF, 0x0000}, "BCLR D1,$00FF0000", 6},
        {0x2000, {0x017B, 0x1234}, UNKNOWN, 2},
        {0x2000, {0x017C, 0x1234}, UNKNOWN, 2},
        // no operation, no size, no destination
        {0x2000, {0x00C0}, UNKNOWN, 2},
        {0x2000, {0x0008}, UNKNOWN, 2},
        {0x2000, {0x0E00}, UNKNOWN, 2},
        {0x2000, {0x0C3A, 0x0000}, UNKNOWN, 2},
    });
}

// The destination of MOVE has its register in bits 11-9 and its mode in bits 8-6, the reverse of
// the source order. The source takes its extension words first: 1368 1234 5678 reads $1234 for
// (A0), then $5678 for (A1). Destination mode 1 turns the name into MOVEA for word and long, while
// the byte size falls back, as 1048 shows.
TEST_F(DisassemblerLinesTest, MoveAndMovea) {
    // Index registers run from X0 to X15 without telling D from A, and bits 11-8 of the index word
    // don't change the text: 9234, 9A34 and 9F34 all give $34(A0,X9). Short absolute addresses
    // keep their four digits and are not sign-extended, so 8000 stays $8000. In 15C0 the
    // destination would be PC-relative, which can't be written, so it falls back.
    check({
        {0x2000, {0x1000}, "MOVE.B D0,D0", 2},
        {0x2000, {0x1009}, UNKNOWN, 2},
        {0x2000, {0x107C, 0x0012}, UNKNOWN, 2},
        {0x2000, {0x1048}, UNKNOWN, 2},
        {0x2000, {0x103C, 0x1234}, "MOVE.B #$34,D0", 4},
        {0x2000, {0x303C, 0x1234}, "MOVE.W #$1234,D0", 4},
        {0x2000, {0x203C, 0x1234, 0x5678}, "MOVE.L #$12345678,D0", 6},
        {0x2000, {0x103D}, UNKNOWN, 2},
        {0x2000, {0x103E}, UNKNOWN, 2},
        {0x2000, {0x103F}, UNKNOWN, 2},
        {0x2000, {0x15C0}, UNKNOWN, 2},
        {0x2000, {0x1030, 0x9234}, "MOVE.B $34(A0,X9),D0", 4},
        {0x2000, {0x1030, 0xA9BC}, "MOVE.B $BC(A0,X10),D0", 4},
        {0x2000, {0x1030, 0x9A34}, "MOVE.B $34(A0,X9),D0", 4},
        {0x2000, {0x1030, 0x9F34}, "MOVE.B $34(A0,X9),D0", 4},
        {0x2000, {0x1368, 0x1234, 0x5678}, "MOVE.B $1234(A0),$5678(A1)", 6},
        {0x2000, {0x37B2, 0x1234, 0x5678}, "MOVE.W $34(A2,X1),$78(A3,X5)", 6},
        {0x2000, {0x2179, 0x1234, 0x5678, 0x9ABC}, "MOVE.L $12345678,$9ABC(A0)", 8},
        {0x2000, {0x23FC, 0x1234, 0x5678, 0x9ABC, 0xDEF0}, "MOVE.L #$12345678,$9ABCDEF0", 10},
        {0x2000, {0x23F9, 0x1234, 0x5678, 0x9ABC, 0xDEF0}, "MOVE.L $12345678,$9ABCDEF0", 10},
        {0x2000, {0x13F9, 0x0000, 0x0001, 0x00FF, 0xFFFF}, "MOVE.B $00000001,$00FFFFFF", 10},
        {0x2000, {0x23F0, 0x1234, 0x0000, 0x0100}, "MOVE.L $34(A0,X1),$00000100", 8},
        {0x2000, {0x20BC, 0x0000, 0x0012}, "MOVE.L #$00000012,(A0)", 6},
        {0x2000, {0x1EC0}, "MOVE.B D0,(A7)+", 2},
        {0x2000, {0x1F00}, "MOVE.B D0,-(A7)", 2},
        {0x2000, {0x303B, 0x8004}, "MOVE.W $04(PC,X8),D0", 4},
        {0x2000, {0x31F8, 0x8000, 0x7FFE}, "MOVE.W $8000,$7FFE", 6},
        {0x2000, {0x3040}, "MOVEA.W D0,A0", 2},
        {0x2000, {0x2248}, "MOVEA.L A0,A1", 2},
        {0x2000, {0x307A, 0xFFFE}, "MOVEA.W $FFFE(PC),A0", 4},
        {0x2000, {0x2E7C, 0x00FF, 0x0000}, "MOVEA.L #$00FF0000,A7", 6},
    });
}

// Several instructions here share one opcode pattern and are told apart by the mode field: 4847
// has mode 0 and is SWAP, while 487A in the same range is PEA; likewise 4881 is EXT where other
// modes give MOVEM. A decoder change for one of such a pair should be checked against the other.
TEST_F(DisassemblerLinesTest, Line4Miscellaneous) {
    // A PC-relative target counts from the extension word, two bytes past the opcode: LEA at $1000
    // with $FFFE gives $1002 - 2 = $1000. The sum wraps in 32 bits, so JSR at 0 with $FFFC gives
    // $FFFFFFFE. MOVE to CCR shows its immediate as a full word, #$001F, unlike ORI to CCR with
    // #$1F. The TRAP number is one hex digit without a dollar sign.
    check({
        {0x2000, {0x4AFC}, UNKNOWN, 2},
        {0x2000, {0x4800}, UNKNOWN, 2},
        {0x2000, {0x4E74}, UNKNOWN, 2},
        {0x2000, {0x4E7A}, UNKNOWN, 2},
        {0x2000, {0x4A3C, 0x0001}, UNKNOWN, 2},
        {0x2000, {0x4A48}, UNKNOWN, 2},
        {0x2000, {0x42C0}, UNKNOWN, 2},
        {0x2000, {0x4E75}, "RTS", 2},
        {0x2000, {0x4E70}, "RESET", 2},
        {0x2000, {0x4E71}, "NOP", 2},
        {0x2000, {0x4E73}, "RTE", 2},
        {0x2000, {0x4E76}, "TRAPV", 2},
        {0x2000, {0x4E77}, "RTR", 2},
        {0x2000, {0x4E72, 0x2700}, "STOP #$2700", 4},
        {0x2000, {0x4E4F}, "TRAP #F", 2},
        {0x2000, {0x4E40}, "TRAP #0", 2},
        {0x2000, {0x4E56, 0xFFF8}, "LINK A6,#$FFF8", 4},
        {0x2000, {0x4E5E}, "UNLK A6", 2},
        {0x2000, {0x4E60}, "MOVE A0,USP", 2},
        {0x2000, {0x4E69}, "MOVE USP,A1", 2},
        {0x2000, {0x4847}, "SWAP D7", 2},
        {0x2000, {0x4881}, "EXT.W D1", 2},
        {0x2000, {0x48C2}, "EXT.L D2", 2},
        {0x2000, {0x4198}, "CHK (A0)+,D0", 2},
        {0x2000, {0x41B0, 0x9A05}, "CHK $05(A0,X9),D0", 4},
        {0x2000, {0x47BC, 0x0100}, "CHK #$0100,D3", 4},
        {0x2000, {0x4030, 0x1234}, "NEGX.B $34(A0,X1)", 4},
        {0x2000, {0x4268, 0x0010}, "CLR.W $0010(A0)", 4},
        {0x2000, {0x44A7}, "NEG.L -(A7)", 2},
        {0x2000, {0x4618}, "NOT.B (A0)+", 2},
        {0x2000, {0x4A80}, "TST.L D0", 2},
        {0x2000, {0x4AD0}, "TAS (A0)", 2},
        {0x2000, {0x40F9, 0x00FF, 0x0000}, "MOVE SR,$00FF0000", 6},
        {0x2000, {0x40C3}, "MOVE SR,D3", 2},
        {0x2000, {0x46C0}, "MOVE D0,SR", 2},
        {0x2000, {0x46FC, 0x2700}, "MOVE #$2700,SR", 4},
        // MOVE to CCR: the source, then ",CCR"
        {0x2000, {0x44D3}, "MOVE (A3),CCR", 2},
        {0x2000, {0x44FC, 0x001F}, "MOVE #$001F,CCR", 4},
        {0x2000, {0x44FB, 0x9204}, "MOVE $04(PC,X9),CCR", 4},
        {0x2000, {0x44C1}, "MOVE D1,CCR", 2},
        // LEA and JSR with d16(PC) show the target first; PEA and JMP do not
        {0x1000, {0x41FA, 0xFFFE}, "LEA $00001000 > $FFFE(PC),A0", 4},
        {0x1000, {0x4EBA, 0x0010}, "JSR $00001012 > $0010(PC)", 4},
        {0x0000, {0x4EBA, 0xFFFC}, "JSR $FFFFFFFE > $FFFC(PC)", 4},
        {0x1000, {0x487A, 0x0010}, "PEA $0010(PC)", 4},
        {0x1000, {0x4EFA, 0x0010}, "JMP $0010(PC)", 4},
        {0x2000, {0x43D0}, "LEA (A0),A1", 2},
        {0x2000, {0x47F9, 0x0001, 0x2340}, "LEA $00012340,A3", 6},
        {0x2000, {0x4ED0}, "JMP (A0)", 2},
        {0x2000, {0x4EB8, 0x8000}, "JSR $8000", 4},
        {0x2000, {0x4EBB, 0x1004}, "JSR $04(PC,X1)", 4},
        {0x2000, {0x4ED8}, UNKNOWN, 2},
        {0x2000, {0x41C0}, UNKNOWN, 2},
        {0x2000, {0x4EFC}, UNKNOWN, 2},
    });
}

// The list is printed from mask bit 15 down to bit 0 in both forms; what changes is the meaning of
// the bits. Normally bit 0 is D0 and bit 15 is A7, but for -(An) the mask is reversed. So 8001
// gives A7/D0 with (A0) and D0/A7 with -(A0), and 0102 with -(A7) gives D7 from bit 8 and A6 from
// bit 1.
TEST_F(DisassemblerLinesTest, MovemRegisterListsInBothOrders) {
    // The mask follows the opcode directly, ahead of the address words: in 48B9 0003 1234 5678 it
    // is 0003 and the address $12345678. An empty mask leaves nothing between the space and the
    // comma. Storing to (A0)+ or a PC-relative address falls back, as does loading from -(A0);
    // loading from a PC-relative address is listed.
    check({
        {0x2000, {0x48A7, 0xFFFF}, "MOVEM.W D0/D1/D2/D3/D4/D5/D6/D7/A0/A1/A2/A3/A4/A5/A6/A7,-(A7)", 4},
        {0x2000, {0x4CD8, 0xFFFF}, "MOVEM.L (A0)+,A7/A6/A5/A4/A3/A2/A1/A0/D7/D6/D5/D4/D3/D2/D1/D0", 4},
        {0x2000, {0x4890, 0x8001}, "MOVEM.W A7/D0,(A0)", 4},
        {0x2000, {0x48A0, 0x8001}, "MOVEM.W D0/A7,-(A0)", 4},
        {0x2000, {0x4890, 0x00FE}, "MOVEM.W D7/D6/D5/D4/D3/D2/D1,(A0)", 4},
        {0x2000, {0x48E7, 0xFFFE}, "MOVEM.L D0/D1/D2/D3/D4/D5/D6/D7/A0/A1/A2/A3/A4/A5/A6,-(A7)", 4},
        {0x2000, {0x48E7, 0x0102}, "MOVEM.L D7/A6,-(A7)", 4},
        {0x2000, {0x4890, 0x0000}, "MOVEM.W ,(A0)", 4},
        {0x2000, {0x48B9, 0x0003, 0x1234, 0x5678}, "MOVEM.W D1/D0,$12345678", 8},
        {0x2000, {0x4CF9, 0x0003, 0x1234, 0x5678}, "MOVEM.L $12345678,D1/D0", 8},
        {0x2000, {0x4CB0, 0x0003, 0xA9BC}, "MOVEM.W $BC(A0,X10),D1/D0", 6},
        {0x2000, {0x4CB8, 0x0003, 0x1234}, "MOVEM.W $1234,D1/D0", 6},
        {0x2000, {0x48EE, 0x4000, 0xFFF0}, "MOVEM.L A6,$FFF0(A6)", 6},
        {0x2000, {0x4CBA, 0x0001, 0x0010}, "MOVEM.W $0010(PC),D0", 6},
        {0x2000, {0x4CFB, 0x0100, 0x1004}, "MOVEM.L $04(PC,X1),A0", 6},
        {0x2000, {0x4898, 0xFFFF}, UNKNOWN, 2},
        {0x2000, {0x4CA0, 0xFFFF}, UNKNOWN, 2},
        {0x2000, {0x48BA, 0xFFFF}, UNKNOWN, 2},
        {0x2000, {0x4CBC, 0xFFFF}, UNKNOWN, 2},
        {0x2000, {0x4880}, "EXT.W D0", 2},
        {0x2000, {0x48C0}, "EXT.L D0", 2},
    });
}

// Branch and DBcc targets are the opcode address plus 2 plus the sign-extended displacement, kept
// to 32 bits. 6080 at $2000 gives $2002 - $80 = $1F82; DBLE at 0 with $8000 gives $FFFF8002.
// Branches also repeat the raw displacement after a tab, with two digits for the byte form and
// four for the word form.
TEST_F(DisassemblerLinesTest, QuickArithmeticBranchesAndMoveq) {
    // A zero low byte in a branch opcode means that a displacement word follows, hence 4 bytes for
    // 6000 1234. $FF is an ordinary byte displacement of -1: 60FF at $2000 names the odd address
    // $2001 and stays 2 bytes long. The quick value sits in bits 11-9, where 000 means 8, so 5000
    // shows #$8.
    check({
        // the quick value shows 0 as 8
        {0x2000, {0x5000}, "ADDQ.B #$8,D0", 2},
        {0x2000, {0x5140}, "SUBQ.W #$8,D0", 2},
        {0x2000, {0x5E48}, "ADDQ.W #$7,A0", 2},
        {0x2000, {0x5C80}, "ADDQ.L #$6,D0", 2},
        {0x2000, {0x5D90}, "SUBQ.L #$6,(A0)", 2},
        {0x2000, {0x5008}, UNKNOWN, 2},
        {0x2000, {0x5148}, UNKNOWN, 2},
        {0x2000, {0x5F4F}, UNKNOWN, 2},
        {0x2000, {0x5A38, 0x8000}, "ADDQ.B #$5,$8000", 4},
        {0x2000, {0x52B9, 0x1234, 0x5678}, "ADDQ.L #$1,$12345678", 6},
        {0x2000, {0x5130, 0x1234}, "SUBQ.B #$8,$34(A0,X1)", 4},
        {0x2000, {0x5070, 0x1234, 0x5678}, "ADDQ.W #$8,$34(A0,X1)", 4},
        {0x2000, {0x5079, 0x1234, 0x5678}, "ADDQ.W #$8,$12345678", 6},
        {0x2000, {0x507A, 0x0000}, UNKNOWN, 2},
        {0x2000, {0x50C0}, UNKNOWN, 2},
        {0x2000, {0x57C0}, UNKNOWN, 2},
        // DBcc: the target from the word displacement
        {0x2000, {0x51C8, 0xFFFC}, "DBF D0,$00001FFE", 4},
        {0x2000, {0x50C8, 0x0010}, "DBT D0,$00002012", 4},
        {0x2000, {0x57C9, 0xFFFE}, "DBEQ D1,$00002000", 4},
        {0x0000, {0x5FCF, 0x8000}, "DBLE D7,$FFFF8002", 4},
        // branches with 16- and 8-bit displacements
        {0x2000, {0x6000, 0x1234}, "BRA $00003236\t($1234)", 4},
        {0x2000, {0x6100, 0xA9BC}, "BSR $FFFFC9BE\t($A9BC)", 4},
        {0x2000, {0x6080}, "BRA $00001F82\t($80)", 2},
        {0x2000, {0x60FF}, "BRA $00002001\t($FF)", 2},
        {0x2000, {0x6702}, "BEQ $00002004\t($02)", 2},
        {0x2000, {0x6FFE}, "BLE $00002000\t($FE)", 2},
        {0x2000, {0x6600, 0xFFFE}, "BNE $00002000\t($FFFE)", 4},
        {0x1000, {0x6BFE}, "BMI $00001000\t($FE)", 2},
        // MOVEQ: the low byte unsigned; bit 8 is not examined
        {0x2000, {0x7180}, "MOVEQ #$80,D0", 2},
        {0x2000, {0x7E01}, "MOVEQ #$01,D7", 2},
        {0x2000, {0x7F01}, "MOVEQ #$01,D7", 2},
    });
}

TEST_F(DisassemblerLinesTest, OrDivideAndSubtract) {
    check({
        {0x2000, {0x8128, 0x1234}, "OR.B D0,$1234(A0)", 4},
        {0x2000, {0x803A, 0x1234}, "OR.B $1234(PC),D0", 4},
        {0x2000, {0x80BC, 0x1234, 0x5678}, "OR.L #$12345678,D0", 6},
        {0x2000, {0x803C, 0x1234}, "OR.B #$34,D0", 4},
        {0x2000, {0x807C, 0x1234}, "OR.W #$1234,D0", 4},
        {0x2000, {0x80B0, 0x1234}, "OR.L $34(A0,X1),D0", 4},
        {0x2000, {0x80BB, 0x1234}, "OR.L $34(PC,X1),D0", 4},
        {0x2000, {0x8150}, "OR.W D0,(A0)", 2},
        {0x2000, {0x81B0, 0x1234}, "OR.L D0,$34(A0,X1)", 4},
        {0x2000, {0x8100}, UNKNOWN, 2},
        {0x2000, {0x8108}, UNKNOWN, 2},
        {0x2000, {0x8148}, UNKNOWN, 2},
        {0x2000, {0x8180}, UNKNOWN, 2},
        {0x2000, {0x80C8}, UNKNOWN, 2},
        {0x2000, {0x8008}, UNKNOWN, 2},
        {0x2000, {0x8F3F}, UNKNOWN, 2},
        {0x2000, {0x813C, 0x0001}, UNKNOWN, 2},
        {0x2000, {0x80FC, 0x1234}, "DIVU #$1234,D0", 4},
        {0x2000, {0x81FC, 0x8000}, "DIVS #$8000,D0", 4},
        {0x2000, {0x81C0}, "DIVS D0,D0", 2},
        {0x2000, {0x80F0, 0x9234}, "DIVU $34(A0,X9),D0", 4},
        {0x2000, {0x90A8, 0x1234}, "SUB.L $1234(A0),D0", 4},
        {0x2000, {0x9039, 0x1234, 0x5678}, "SUB.B $12345678,D0", 6},
        {0x2000, {0x9048}, "SUB.W A0,D0", 2},
        {0x2000, {0x9008}, UNKNOWN, 2},
        {0x2000, {0x9300}, "SUBX.B D0,D1", 2},
        {0x2000, {0x9308}, "SUBX.B -(A0),-(A1)", 2},
        {0x2000, {0x9F8F}, "SUBX.L -(A7),-(A7)", 2},
        {0x2000, {0x90FC, 0x1234}, "SUBA.W #$1234,A0", 4},
        {0x2000, {0x91FC, 0x1234, 0x5678}, "SUBA.L #$12345678,A0", 6},
        {0x2000, {0x91B9, 0x1234, 0x5678}, "SUB.L D0,$12345678", 6},
        {0x2000, {0x9130, 0x1234}, "SUB.B D0,$34(A0,X1)", 4},
        {0x2000, {0x913A, 0x1234}, UNKNOWN, 2},
        {0x2000, {0x9E3D}, UNKNOWN, 2},
    });
}

// CMP and EOR share line B and differ in bits 8-6: 0 to 2 compare, 4 to 6 exclusive-or, 3 and 7
// are CMPA. Mode 1 among the EOR values is CMPM, whose two operands are both postincrement, so
// B30F gives (A7)+,(A1)+.
TEST_F(DisassemblerLinesTest, CompareAndExclusiveOr) {
    // The data register in bits 11-9 is the destination of CMP but the source of EOR: B0A8 ends in
    // D0, while B340 starts with D1. EOR writes its other operand, so B13A and B13C, PC-relative
    // and immediate, fall back, although CMP accepts an immediate in B03C.
    check({
        {0x2000, {0xB03C, 0x1234}, "CMP.B #$34,D0", 4},
        {0x2000, {0xB0FC, 0x1234}, "CMPA.W #$1234,A0", 4},
        {0x2000, {0xB0BC, 0x1234, 0x5678}, "CMP.L #$12345678,D0", 6},
        {0x2000, {0xB1FC, 0x1234, 0x5678}, "CMPA.L #$12345678,A0", 6},
        {0x2000, {0xB008}, UNKNOWN, 2},
        {0x2000, {0xB048}, "CMP.W A0,D0", 2},
        {0x2000, {0xBEC9}, "CMPA.W A1,A7", 2},
        {0x2000, {0xB30F}, "CMPM.B (A7)+,(A1)+", 2},
        {0x2000, {0xB188}, "CMPM.L (A0)+,(A0)+", 2},
        {0x2000, {0xB340}, "EOR.W D1,D0", 2},
        {0x2000, {0xB0A8, 0x1234}, "CMP.L $1234(A0),D0", 4},
        {0x2000, {0xB1B9, 0x1234, 0x5678}, "EOR.L D0,$12345678", 6},
        {0x2000, {0xB13A, 0x1234}, UNKNOWN, 2},
        {0x2000, {0xB13C, 0x1234}, UNKNOWN, 2},
        {0x2000, {0xB1BA, 0x1234}, UNKNOWN, 2},
    });
}

// EXG occupies register modes that AND can't use when it writes to memory. Bits 8-6 of 5 exchange
// two registers of one kind, with mode 0 for data and mode 1 for address registers; 6 with mode 1
// is the mixed pair. The value 6 with mode 0 is no exchange, so C180 falls back.
TEST_F(DisassemblerLinesTest, AndMultiplyAndExchange) {
    // Address registers are not a source for AND or for the multiplications, so C048 and C0C8 fall
    // back. MULU and MULS take a word operand, which makes C0FC 1234 4 bytes long. C1FD selects
    // mode 7 with register 5, which names no addressing mode.
    check({
        {0x2000, {0xC100}, UNKNOWN, 2},
        {0x2000, {0xC70F}, UNKNOWN, 2},
        {0x2000, {0xC180}, UNKNOWN, 2},
        {0x2000, {0xC048}, UNKNOWN, 2},
        {0x2000, {0xC0C8}, UNKNOWN, 2},
        {0x2000, {0xC1FD}, UNKNOWN, 2},
        // EXG: the bits 2-0 register first, the address register of the mixed form too
        {0x2000, {0xC141}, "EXG D1,D0", 2},
        {0x2000, {0xC149}, "EXG A1,A0", 2},
        {0x2000, {0xC389}, "EXG A1,D1", 2},
        {0x2000, {0xC188}, "EXG A0,D0", 2},
        {0x2000, {0xCF4E}, "EXG A6,A7", 2},
        {0x2000, {0xC0FC, 0x1234}, "MULU #$1234,D0", 4},
        {0x2000, {0xC1C1}, "MULS D1,D0", 2},
        {0x2000, {0xC03C, 0x12FF}, "AND.B #$FF,D0", 4},
        {0x2000, {0xC1B9, 0x1234, 0x5678}, "AND.L D0,$12345678", 6},
        {0x2000, {0xC350}, "AND.W D1,(A0)", 2},
    });
}

TEST_F(DisassemblerLinesTest, AddFamily) {
    // A word immediate for ADDA is shown as encoded, #$8000, though the processor sign-extends it
    // when adding. D03D to D03F select registers 5 to 7 of mode 7, which name no addressing mode,
    // so they fall back.
    check({
        {0x2000, {0xD300}, "ADDX.B D0,D1", 2},
        {0x2000, {0xD308}, "ADDX.B -(A0),-(A1)", 2},
        {0x2000, {0xD188}, "ADDX.L -(A0),-(A0)", 2},
        {0x2000, {0xD030, 0x9234}, "ADD.B $34(A0,X9),D0", 4},
        {0x2000, {0xD030, 0xA9BC}, "ADD.B $BC(A0,X10),D0", 4},
        {0x2000, {0xD0BB, 0x1234}, "ADD.L $34(PC,X1),D0", 4},
        {0x2000, {0xD130, 0x1234}, "ADD.B D0,$34(A0,X1)", 4},
        {0x2000, {0xD0B9, 0x1234, 0x5678}, "ADD.L $12345678,D0", 6},
        {0x2000, {0xD1B9, 0x1234, 0x5678}, "ADD.L D0,$12345678", 6},
        {0x2000, {0xD1C8}, "ADDA.L A0,A0", 2},
        {0x2000, {0xD2FC, 0x8000}, "ADDA.W #$8000,A1", 4},
        {0x2000, {0xD008}, UNKNOWN, 2},
        {0x2000, {0xD03D}, UNKNOWN, 2},
        {0x2000, {0xD03E}, UNKNOWN, 2},
        {0x2000, {0xD03F}, UNKNOWN, 2},
    });
}

// Bits 7-6 give the size of a register shift. There the kind is in bits 4-3, bit 5 chooses between
// an immediate count and a count register, and bit 8 set means left. E5A9 thus reads as left,
// long, count in D2, logical, on D1: LSL.L D2,D1.
TEST_F(DisassemblerLinesTest, ShiftsAndRotates) {
    // Size bits of 3 select the memory form, where the kind moves to bits 10-9 and no count is
    // printed. Bit 11 must then be clear: E7F9 is ROL.W with a 6-byte length, and EFF9, which
    // differs in that bit alone, falls back after 2 bytes. Register, PC-relative and immediate
    // operands fall back too, as E0C0, E0FA and E0FC show.
    check({
        // immediate counts: 0 shows as 8, the count first in both directions
        {0x2000, {0xE308}, "LSL.B #$1,D0", 2},
        {0x2000, {0xEB88}, "LSL.L #$5,D0", 2},
        {0x2000, {0xE100}, "ASL.B #$8,D0", 2},
        {0x2000, {0xE200}, "ASR.B #$1,D0", 2},
        {0x2000, {0xE000}, "ASR.B #$8,D0", 2},
        {0x2000, {0xEE07}, "ASR.B #$7,D7", 2},
        {0x2000, {0xE010}, "ROXR.B #$8,D0", 2},
        {0x2000, {0xE658}, "ROR.W #$3,D0", 2},
        // count registers: the count register first
        {0x2000, {0xE230}, "ROXR.B D1,D0", 2},
        {0x2000, {0xE521}, "ASL.B D2,D1", 2},
        {0x2000, {0xE5A9}, "LSL.L D2,D1", 2},
        {0x2000, {0xE5B9}, "ROL.L D2,D1", 2},
        // one word in memory by one bit
        {0x2000, {0xE4D0}, "ROXR.W (A0)", 2},
        {0x2000, {0xE6D0}, "ROR.W (A0)", 2},
        {0x2000, {0xE2D0}, "LSR.W (A0)", 2},
        {0x2000, {0xE1D1}, "ASL.W (A1)", 2},
        {0x2000, {0xE7D8}, "ROL.W (A0)+", 2},
        {0x2000, {0xE1E0}, "ASL.W -(A0)", 2},
        {0x2000, {0xE5E8, 0x8000}, "ROXL.W $8000(A0)", 4},
        {0x2000, {0xE1F8, 0xFFFE}, "ASL.W $FFFE", 4},
        {0x2000, {0xE0F0, 0x1234}, "ASR.W $34(A0,X1)", 4},
        {0x2000, {0xE7F3, 0x9234}, "ROL.W $34(A3,X9)", 4},
        {0x2000, {0xE3F0, 0xA9BC}, "LSL.W $BC(A0,X10)", 4},
        {0x2000, {0xE7F9, 0x1234, 0x5678}, "ROL.W $12345678", 6},
        {0x2000, {0xE0C0}, UNKNOWN, 2},
        {0x2000, {0xE0CF}, UNKNOWN, 2},
        {0x2000, {0xE3C1}, UNKNOWN, 2},
        {0x2000, {0xE0FA, 0x1234}, UNKNOWN, 2},
        {0x2000, {0xE0FB, 0x1234}, UNKNOWN, 2},
        {0x2000, {0xE0FC, 0x1234}, UNKNOWN, 2},
        {0x2000, {0xEFF9, 0x1234, 0x5678}, UNKNOWN, 2},
    });
}

}  // namespace
