// AND, OR, EOR, NOT, ANDI, ORI, EORI and the immediate forms on CCR and SR.
#include <vector>

#include "cpu/decode.h"
#include "support/instruction_case.h"

namespace {

// Runs single logical instructions from tables of prepared states and compares what they leave
// behind. A row gives the code words, registers, sr and memory before, then the changed registers,
// sr, written memory, pc and trace line after. In the ordinary forms N and Z follow the result at
// the operand's size, V and C are cleared and X is kept. The forms on CCR and SR put their result
// straight into the status bits instead, and those on SR trap in user state. Opcodes that fit the
// bit patterns but name no valid operand must end as illegal.
class LogicalTest : public InstructionTest {};

// The immediate is read before the destination's own extension words, which sets where the address
// is found. In the five-word ORI.L the words 1234 5678 are the value and 0001 8000 the address, so
// pc ends at $1000 + 10 = $100A. Swapping the two reads would write elsewhere.
TEST_F(LogicalTest, ImmediateForms) {
    // Byte and word results leave the upper bits of a data register alone: $12345678 with ANDI.B
    // #$0F becomes $12345608. That result is neither zero nor negative, so sr goes from $201F to
    // $2010, with X surviving. In the indexed EORI the address is $2000 - 2 + 4 = $2002, and $0F
    // becomes $F0, which sets N because bit 7 decides at byte size.
    runCases({
        {"AndiByteDataKeepsX", {0x0200, 0x000F}, {{D0, 0x12345678}}, 0x201F, {},
         {{D0, 0x12345608}}, 0x2010, {}, 0x1004,
         "00001000 0200 000F                ANDI.B #$0F,D0\n"},
        {"AndiWordToZero", {0x0241, 0x0000}, {{D1, 0xABCD1234}}, 0x2000, {},
         {{D1, 0xABCD0000}}, 0x2004, {}, 0x1004,
         "00001000 0241 0000                ANDI.W #$0000,D1\n"},
        {"AndiLongDisplacement", {0x02A8, 0xF0F0, 0xF0F0, 0x0010}, {{A0, 0x2000}}, 0x2011,
         {{0x2010, {0xFF, 0x00, 0xFF, 0x0F}}},
         {}, 0x2018, {{0x2010, {0xF0, 0x00, 0xF0, 0x00}}}, 0x1008,
         "00001000 02A8 F0F0 F0F0 0010      ANDI.L #$F0F0F0F0,$0010(A0)\n"},
        // the high byte of a byte immediate's word is not part of the value
        {"OriByteImmediateHighByteIgnored", {0x0002, 0x1200}, {{D2, 0xFFFFFF00}}, 0x2000, {},
         {}, 0x2004, {}, 0x1004,
         "00001000 0002 1200                ORI.B #$00,D2\n"},
        {"OriWordIndirectSetsN", {0x0051, 0x8001}, {{A1, 0x2000}}, 0x2000, {{0x2000, {0x00, 0x10}}},
         {}, 0x2008, {{0x2000, {0x80, 0x11}}}, 0x1004,
         "00001000 0051 8001                ORI.W #$8001,(A1)\n"},
        {"OriLongPostIncrement", {0x0098, 0x8000, 0x0001}, {{A0, 0x2000}}, 0x2004, {{0x2000, {0x00, 0x00, 0x00, 0x10}}},
         {{A0, 0x2004}}, 0x2008, {{0x2000, {0x80, 0x00, 0x00, 0x11}}}, 0x1006,
         "00001000 0098 8000 0001           ORI.L #$80000001,(A0)+\n"},
        {"OriLongAbsoluteLongFiveWords", {0x00B9, 0x1234, 0x5678, 0x0001, 0x8000}, {}, 0x201F, {},
         {}, 0x2010, {{0x18000, {0x12, 0x34, 0x56, 0x78}}}, 0x100A,
         "00001000 00B9 1234 5678 0001 8000 ORI.L #$12345678,$00018000\n"},
        // word index D1 = $FFFE (-2) plus d8 4
        {"EoriByteIndexWordNegative", {0x0A30, 0x00FF, 0x1004}, {{A0, 0x2000}, {D1, 0x0001FFFE}}, 0x2000,
         {{0x2002, {0x0F}}},
         {}, 0x2008, {{0x2002, {0xF0}}}, 0x1006,
         "00001000 0A30 00FF 1004           EORI.B #$FF,$04(A0,X1)\n"},
        {"EoriWordPreDecrement", {0x0A61, 0xFFFF}, {{A1, 0x2002}}, 0x2000, {{0x2000, {0x12, 0x34}}},
         {{A1, 0x2000}}, 0x2008, {{0x2000, {0xED, 0xCB}}}, 0x1004,
         "00001000 0A61 FFFF                EORI.W #$FFFF,-(A1)\n"},
        {"EoriLongToZero", {0x0A87, 0x1234, 0x5678}, {{D7, 0x12345678}}, 0x2018, {},
         {{D7, 0}}, 0x2014, {}, 0x1006,
         "00001000 0A87 1234 5678           EORI.L #$12345678,D7\n"},
        // abs.W $8000 is $FFFF8000
        {"EoriByteAbsoluteShortSignExtends", {0x0A38, 0x0001, 0x8000}, {}, 0x2000, {{0xFF8000, {0x80}}},
         {}, 0x2008, {{0xFF8000, {0x81}}}, 0x1006,
         "00001000 0A38 0001 8000           EORI.B #$01,$8000\n"},
    });
}

// N and Z come from the complement, not from the operand read. A byte of $00 becomes $FF and sets
// N, and $7FFFFFFF becomes $80000000 and sets N too, while a word of $FFFF becomes zero and sets Z
// even though the register's upper word is still $1234.
TEST_F(LogicalTest, Not) {
    // The operand is read and written back at one address, so the address register steps once for
    // both. With A0 = $2000 the word $00FF becomes $FF00 in place and A0 ends at $2002. Working
    // out the address again for the write would step twice or store in the wrong place.
    runCases({
        {"NotLongToZero", {0x4683}, {{D3, 0xFFFFFFFF}}, 0x2013, {},
         {{D3, 0}}, 0x2014, {}, 0x1002,
         "00001000 4683                     NOT.L D3\n"},
        {"NotByteSetsNKeepsX", {0x4603}, {{D3, 0x12345600}}, 0x2010, {},
         {{D3, 0x123456FF}}, 0x2018, {}, 0x1002,
         "00001000 4603                     NOT.B D3\n"},
        {"NotWordToZero", {0x4643}, {{D3, 0x1234FFFF}}, 0x2000, {},
         {{D3, 0x12340000}}, 0x2004, {}, 0x1002,
         "00001000 4643                     NOT.W D3\n"},
        {"NotWordPostIncrement", {0x4658}, {{A0, 0x2000}}, 0x2000, {{0x2000, {0x00, 0xFF}}},
         {{A0, 0x2002}}, 0x2008, {{0x2000, {0xFF, 0x00}}}, 0x1002,
         "00001000 4658                     NOT.W (A0)+\n"},
        // a byte on A7 steps by 2
        {"NotBytePreDecrementA7StepsTwo", {0x4627}, {{A7, 0x3000}}, 0x2004, {{0x2FFE, {0xF0}}},
         {{A7, 0x2FFE}}, 0x2000, {{0x2FFE, {0x0F}}}, 0x1002,
         "00001000 4627                     NOT.B -(A7)\n"},
        {"NotLongAbsoluteLong", {0x46B9, 0x0001, 0x8000}, {}, 0x2000, {{0x18000, {0xFF, 0xFF, 0xFF, 0xFF}}},
         {}, 0x2004, {{0x18000, {0x00, 0x00, 0x00, 0x00}}}, 0x1006,
         "00001000 46B9 0001 8000           NOT.L $00018000\n"},
        {"NotLongDisplacementSetsN", {0x46AA, 0x0004}, {{A2, 0x2000}}, 0x2000, {{0x2004, {0x7F, 0xFF, 0xFF, 0xFF}}},
         {}, 0x2008, {{0x2004, {0x80, 0x00, 0x00, 0x00}}}, 0x1004,
         "00001000 46AA 0004                NOT.L $0004(A2)\n"},
    });
}

// The data register is the source and the effective address is the destination, which may be a
// data register as well. Mode 1 in this part of the opcode map is CMPM, so an address register is
// no EOR destination.
TEST_F(LogicalTest, Eor) {
    // With one register on both sides the result is zero at the operand's size: EOR.B D4,D4 turns
    // $12345678 into $12345600 and sets Z. The displacement $FFFE is -2, so $2002 leads to $2000,
    // where equal values cancel to zero. The trace prints the displacement as its raw word,
    // without a sign.
    runCases({
        {"EorByteSameRegisterToZero", {0xB904}, {{D4, 0x12345678}}, 0x2018, {},
         {{D4, 0x12345600}}, 0x2014, {}, 0x1002,
         "00001000 B904                     EOR.B D4,D4\n"},
        {"EorWordToIndirect", {0xB150}, {{D0, 0x0000FFFF}, {A0, 0x2000}}, 0x2000, {{0x2000, {0x0F, 0x0F}}},
         {}, 0x2008, {{0x2000, {0xF0, 0xF0}}}, 0x1002,
         "00001000 B150                     EOR.W D0,(A0)\n"},
        {"EorLongToDisplacementGivesZero", {0xB5AA, 0xFFFE}, {{D2, 0x12345678}, {A2, 0x2002}}, 0x2000,
         {{0x2000, {0x12, 0x34, 0x56, 0x78}}},
         {}, 0x2004, {{0x2000, {0x00, 0x00, 0x00, 0x00}}}, 0x1004,
         "00001000 B5AA FFFE                EOR.L D2,$FFFE(A2)\n"},
        {"EorLongDataRegistersKeepsX", {0xB384}, {{D1, 0x80000000}, {D4, 0x00000001}}, 0x2010, {},
         {{D4, 0x80000001}}, 0x2018, {}, 0x1002,
         "00001000 B384                     EOR.L D1,D4\n"},
        {"EorBytePostIncrementStepsOne", {0xB118}, {{D0, 0x000000FF}, {A0, 0x2000}}, 0x2000, {{0x2000, {0x0F}}},
         {{A0, 0x2001}}, 0x2008, {{0x2000, {0xF0}}}, 0x1002,
         "00001000 B118                     EOR.B D0,(A0)+\n"},
    });
}

// Here the result goes to memory and the data register stays as it was. The byte opcodes with
// modes 0 and 1 in this direction belong to SBCD and ABCD, so register destinations are covered by
// the opposite direction.
TEST_F(LogicalTest, AndOrToOperand) {
    // Flags describe the value stored. $1234 AND $FF00 stores $1200, and neither N nor Z is set.
    // The indexed row addresses $2000 + $10 - 2 = $200E and stores zero, so Z is set although D0
    // holds $FFFF0000. Predecrement for a long starts at $2004 and reaches $2000 before the read.
    runCases({
        {"OrLongToPreDecrement", {0x83A2}, {{D1, 0x80000000}, {A2, 0x2004}}, 0x2000, {{0x2000, {0, 0, 0, 0}}},
         {{A2, 0x2000}}, 0x2008, {{0x2000, {0x80, 0x00, 0x00, 0x00}}}, 0x1002,
         "00001000 83A2                     OR.L D1,-(A2)\n"},
        {"OrWordToPostIncrement", {0x8158}, {{D0, 0x00001234}, {A0, 0x2000}}, 0x2000, {{0x2000, {0x00, 0x01}}},
         {{A0, 0x2002}}, 0x2000, {{0x2000, {0x12, 0x35}}}, 0x1002,
         "00001000 8158                     OR.W D0,(A0)+\n"},
        {"OrByteToAbsoluteLong", {0x8139, 0x0001, 0x8000}, {{D0, 0x81}}, 0x2010, {{0x18000, {0x01}}},
         {}, 0x2018, {{0x18000, {0x81}}}, 0x1006,
         "00001000 8139 0001 8000           OR.B D0,$00018000\n"},
        // index D2.W = $10, d8 = -2; only the low word of D0 takes part
        {"OrWordIndexedTakesLowWordOnly", {0x8171, 0x20FE}, {{D0, 0xFFFF0000}, {D2, 0x10}, {A1, 0x2000}}, 0x2000,
         {{0x200E, {0x00, 0x00}}},
         {}, 0x2004, {{0x200E, {0x00, 0x00}}}, 0x1004,
         "00001000 8171 20FE                OR.W D0,$FE(A1,X2)\n"},
        {"AndWordToAbsoluteShort", {0xC578, 0x2000}, {{D2, 0x0000FF00}}, 0x2000, {{0x2000, {0x12, 0x34}}},
         {}, 0x2000, {{0x2000, {0x12, 0x00}}}, 0x1004,
         "00001000 C578 2000                AND.W D2,$2000\n"},
        {"AndByteToDisplacement", {0xC72C, 0x0004}, {{D3, 0x0F}, {A4, 0x2000}}, 0x2000, {{0x2004, {0x3C}}},
         {}, 0x2000, {{0x2004, {0x0C}}}, 0x1004,
         "00001000 C72C 0004                AND.B D3,$0004(A4)\n"},
        {"AndLongToIndirect", {0xC391}, {{D1, 0xFF00FF00}, {A1, 0x2000}}, 0x201F, {{0x2000, {0x12, 0x34, 0x56, 0x78}}},
         {}, 0x2010, {{0x2000, {0x12, 0x00, 0x56, 0x00}}}, 0x1002,
         "00001000 C391                     AND.L D1,(A1)\n"},
    });
}

// The effective address is a source that is read and not written, which is why PC-relative and
// immediate operands are legal here. An immediate source uses the ordinary OR and AND opcodes, and
// the trace must then say OR or AND rather than ORI or ANDI.
TEST_F(LogicalTest, AndOrToRegister) {
    // PC-relative addresses count from the extension word at $1002, not from the opcode or the
    // next instruction. The displacement row reads $1002 + $10 = $1012, and the indexed row reads
    // $1002 + $100 + $10 = $1112. There $F0F0F0F0 AND $FFFF0000 gives $F0F00000, negative as a
    // long. In the predecrement row bit 15 sets N and the upper word $AAAA stays.
    runCases({
        {"OrLongImmediate", {0x80BC, 0x1234, 0x5678}, {{D0, 0x80000000}}, 0x2000, {},
         {{D0, 0x92345678}}, 0x2008, {}, 0x1006,
         "00001000 80BC 1234 5678           OR.L #$12345678,D0\n"},
        {"OrWordImmediate", {0x8A7C, 0x0F00}, {{D5, 0xFFFF00F0}}, 0x2000, {},
         {{D5, 0xFFFF0FF0}}, 0x2000, {}, 0x1004,
         "00001000 8A7C 0F00                OR.W #$0F00,D5\n"},
        {"OrByteImmediateSetsN", {0x823C, 0x0080}, {{D1, 0x12345600}}, 0x2000, {},
         {{D1, 0x12345680}}, 0x2008, {}, 0x1004,
         "00001000 823C 0080                OR.B #$80,D1\n"},
        // d16(PC) from the extension word's address
        {"OrBytePcDisplacement", {0x803A, 0x0010}, {{D0, 0xFFFFFF00}}, 0x2000, {{0x1012, {0x42}}},
         {{D0, 0xFFFFFF42}}, 0x2000, {}, 0x1004,
         "00001000 803A 0010                OR.B $0010(PC),D0\n"},
        {"OrLongDataRegisters", {0x8E81}, {{D1, 0x00FF0000}, {D7, 0x0000FF00}}, 0x2004, {},
         {{D7, 0x00FFFF00}}, 0x2000, {}, 0x1002,
         "00001000 8E81                     OR.L D1,D7\n"},
        // long index A0, d8 $10
        {"AndLongPcIndexLongIndex", {0xCEBB, 0x8810}, {{A0, 0x100}, {D7, 0xFFFF0000}}, 0x2000,
         {{0x1112, {0xF0, 0xF0, 0xF0, 0xF0}}},
         {{D7, 0xF0F00000}}, 0x2008, {}, 0x1004,
         "00001000 CEBB 8810                AND.L $10(PC,X8),D7\n"},
        {"AndBytePostIncrementA7StepsTwo", {0xC21F}, {{A7, 0x3000}, {D1, 0xFFFFFF0F}}, 0x2000, {{0x3000, {0x3C}}},
         {{A7, 0x3002}, {D1, 0xFFFFFF0C}}, 0x2000, {}, 0x1002,
         "00001000 C21F                     AND.B (A7)+,D1\n"},
        {"AndWordPreDecrement", {0xC463}, {{A3, 0x2002}, {D2, 0xAAAAFFFF}}, 0x2010, {{0x2000, {0x80, 0x00}}},
         {{A3, 0x2000}, {D2, 0xAAAA8000}}, 0x2018, {}, 0x1002,
         "00001000 C463                     AND.W -(A3),D2\n"},
        {"AndLongImmediateZero", {0xC0BC, 0x0000, 0x0000}, {{D0, 0x12345678}}, 0x2019, {},
         {{D0, 0}}, 0x2014, {}, 0x1006,
         "00001000 C0BC 0000 0000           AND.L #$00000000,D0\n"},
        {"AndLongAbsoluteLong", {0xC0B9, 0x0001, 0x8000}, {{D0, 0xFFFFFFFF}}, 0x2000,
         {{0x18000, {0x00, 0x00, 0x00, 0x01}}},
         {{D0, 0x00000001}}, 0x2000, {}, 0x1006,
         "00001000 C0B9 0001 8000           AND.L $00018000,D0\n"},
    });
}

// The result of the operation is itself the new set of condition codes, so N and Z are not worked
// out from it. These forms leave PREVIOUS_SR alone, unlike those on SR: the first row starts it at
// $1234 and lists no change.
TEST_F(LogicalTest, ImmediateToCcr) {
    // With sr $271F and the word $12F0, the low byte gives $1F AND $F0 = $10 and the upper byte
    // stays $27. The EORI row turns $15 into $0A with $1F; its upper $FF would have inverted the
    // system byte if it took part.
    runCases({
        // bits 15-8 (trace, supervisor, interrupt mask) stay
        {"AndiCcrKeepsUpperByte", {0x023C, 0x0000}, {{PREVIOUS_SR, 0x1234}}, 0xA71F, {},
         {}, 0xA700, {}, 0x1004,
         "00001000 023C 0000                ANDI #$00,CCR\n"},
        // only the low byte of the word acts
        {"AndiCcrTakesLowByteOfWord", {0x023C, 0x12F0}, {}, 0x271F, {},
         {}, 0x2710, {}, 0x1004,
         "00001000 023C 12F0                ANDI #$F0,CCR\n"},
        // bits 5-7 are set like any other
        {"OriCcrSetsBits5To7", {0x003C, 0x00E0}, {}, 0x2000, {},
         {}, 0x20E0, {}, 0x1004,
         "00001000 003C 00E0                ORI #$E0,CCR\n"},
        // not privileged
        {"OriCcrInUserState", {0x003C, 0x001F}, {{A7, 0x6000}}, 0x0000, {},
         {}, 0x001F, {}, 0x1004,
         "00001000 003C 001F                ORI #$1F,CCR\n"},
        {"EoriCcr", {0x0A3C, 0xFF1F}, {}, 0x2015, {},
         {}, 0x200A, {}, 0x1004,
         "00001000 0A3C FF1F                EORI #$1F,CCR\n"},
    });
}

// The sr from before the instruction goes to PREVIOUS_SR even when the new value is equal. Once
// bit 13 falls, A7 must be put away as SSP and take the value of USP: $2704 AND $DFFF = $0704
// leaves A7 = $6000 and SSP = $5000. $FFFF AND $A71F keeps bit 13, so that row exchanges nothing.
TEST_F(LogicalTest, ImmediateToSrInSupervisorState) {
    // A7 is the supervisor stack, usp the user's
    runCases({
        {"OriSrRaisesMask", {0x007C, 0x0700}, {{A7, 0x5000}, {USP, 0x6000}}, 0x2000, {},
         {{PREVIOUS_SR, 0x2000}}, 0x2700, {}, 0x1004,
         "00001000 007C 0700                ORI #$0700,SR\n"},
        {"OriSrSavesPreviousSrWhenUnchanged", {0x007C, 0x2000}, {{A7, 0x5000}, {USP, 0x6000}, {PREVIOUS_SR, 0x1234}}, 0x2004,
         {},
         {{PREVIOUS_SR, 0x2004}}, 0x2004, {}, 0x1004,
         "00001000 007C 2000                ORI #$2000,SR\n"},
        // leaving supervisor state exchanges the stacks
        {"AndiSrLeavingSupervisorStateSwapsStacks", {0x027C, 0xDFFF}, {{A7, 0x5000}, {USP, 0x6000}}, 0x2704, {},
         {{A7, 0x6000}, {SSP, 0x5000}, {PREVIOUS_SR, 0x2704}}, 0x0704, {}, 0x1004,
         "00001000 027C DFFF                ANDI #$DFFF,SR\n"},
        {"EoriSrLeavingSupervisorStateSwapsStacks", {0x0A7C, 0x2000}, {{A7, 0x5000}, {USP, 0x6000}}, 0x2011, {},
         {{A7, 0x6000}, {SSP, 0x5000}, {PREVIOUS_SR, 0x2011}}, 0x0011, {}, 0x1004,
         "00001000 0A7C 2000                EORI #$2000,SR\n"},
        // all sixteen bits act
        {"AndiSrAllSixteenBits", {0x027C, 0xA71F}, {{A7, 0x5000}, {USP, 0x6000}}, 0xFFFF, {},
         {{PREVIOUS_SR, 0xFFFF}}, 0xA71F, {}, 0x1004,
         "00001000 027C A71F                ANDI #$A71F,SR\n"},
        {"EoriSrAllSixteenBits", {0x0A7C, 0x80E0}, {{A7, 0x5000}, {USP, 0x6000}}, 0x2000, {},
         {{PREVIOUS_SR, 0x2000}}, 0xA0E0, {}, 0x1004,
         "00001000 0A7C 80E0                EORI #$80E0,SR\n"},
    });
}

// A refused instruction must not apply its immediate. The stacks are exchanged before the six-byte
// frame is pushed, so it lands on the supervisor stack at $5000 - 6 = $4FFA and USP keeps $6000.
TEST_F(LogicalTest, ImmediateToSrInUserStateTraps) {
    // A7 is the user stack; ssp = $5000; the vector at $B0 points to $4000.
    // The frame: the old sr at $4FFA, the instruction's address + 2 at $4FFC.
    std::vector<MemoryBytes> vector = {{0xB0, {0x00, 0x00, 0x40, 0x00}}};
    // The new sr is the old one with bit 13 set: $0004 becomes $2004. In the last row $8310
    // becomes $A310; had the EORI taken effect, it would have been $A410. The frame keeps the old
    // value, bytes 83 10, followed by the long $00001002. PREVIOUS_SR is not among the changes, so
    // the trap path does not save sr there.
    runCases({
        {"OriSrInUserStateTraps", {0x007C, 0x0700}, {{A7, 0x6000}, {SSP, 0x5000}, {PREVIOUS_SR, 0x1234}}, 0x0004,
         vector,
         {{A7, 0x4FFA}, {USP, 0x6000}}, 0x2004, {{0x4FFA, {0x00, 0x04, 0x00, 0x00, 0x10, 0x02}}}, 0x4000,
         "00001000 007C 0700                ORI #$0700,SR <User State! TRAP!>\n", true},
        {"AndiSrInUserStateTraps", {0x027C, 0x0000}, {{A7, 0x6000}, {SSP, 0x5000}}, 0x001F, vector,
         {{A7, 0x4FFA}, {USP, 0x6000}}, 0x201F, {{0x4FFA, {0x00, 0x1F, 0x00, 0x00, 0x10, 0x02}}}, 0x4000,
         "00001000 027C 0000                ANDI #$0000,SR <User State! TRAP!>\n", true},
        // the trace bit and the interrupt mask keep their values
        {"EoriSrInUserStateKeepsTraceAndMask", {0x0A7C, 0x2700}, {{A7, 0x6000}, {SSP, 0x5000}}, 0x8310, vector,
         {{A7, 0x4FFA}, {USP, 0x6000}}, 0xA310, {{0x4FFA, {0x83, 0x10, 0x00, 0x00, 0x10, 0x02}}}, 0x4000,
         "00001000 0A7C 2700                EORI #$2700,SR <User State! TRAP!>\n", true},
    });
}

// Several holes sit beside valid opcodes. $023C and $027C are ANDI to CCR and SR, but the long
// size has no such register, so $02BC is illegal, and $023D is one register number past the CCR
// form. PC-relative operands are refused as destinations, as with $467A, a NOT.W.
TEST_F(LogicalTest, HolesAreIllegal) {
    // ORI.L/ANDI.L/EORI.L to #imm, size 3, An, mode 7 register 5, PC-relative or
    // immediate destinations of NOT, EOR and AND/OR Dn,<ea>, An sources of OR/AND
    const uint16_t opcodes[] = {0x00BC, 0x02BC, 0x0ABC, 0x00C0, 0x0008, 0x0A48, 0x023D, 0x467A, 0x4608,
                                0x463C, 0xB17A, 0xB13C, 0x817A, 0xC13C, 0xC17B, 0x8008, 0xC048};
    for (uint16_t op : opcodes) {
        // An opcode has to be rejected with and without tracing, so neither way of running may let
        // a hole through.
        for (bool traced : {true, false}) {
            SCOPED_TRACE(op);
            // Each pass starts afresh: memory written by the last one, its registers and its
            // console text are dropped first. The clearing must come before sr and A0 are set, or
            // it would undo them.
            memory().wipeWritten();
            clearProcessorState();
            console.take();
            cpu.sr() = 0x2015;
            cpu.a(0) = 0x2000;
            // Two extension words follow the opcode, so a decode that wrongly accepted it would
            // find operand words to consume.
            expectIllegal({op, 0x0010, 0x0020}, traced);
        }
    }
}

}  // namespace
