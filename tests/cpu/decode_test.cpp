// The decode map: which family, size and modes each opcode reaches.
#include <cstdio>

#include "cpu/decode.h"
#include "support/machine_fixture.h"

namespace {

using F = Family;
using M = Mode;

// What decodeOpcode must return for one opcode. The defaults keep rows short, but they are
// expectations too: a row such as NOP, which gives just opcode and family, still demands size 0,
// Dn for both modes and variant 0. Illegal rows are the exception, as their remaining fields are
// not compared.
struct DecodeCase {
    uint16_t opcode;
    F family;
    // Operand size in bytes, 1, 2 or 4. JMP and JSR have a mode but no size and keep 0. For bit
    // operations it follows the destination: 4 for a data register, 1 for memory.
    uint8_t size = 0;
    // Dn is a real mode and also the value of an unused field, so Dn in a row doesn't prove that
    // the instruction has a register operand. SWAP and EXT rows leave it at the default.
    M source = M::Dn;
    // Families that work on a single operand in place, such as CLR, NEG, TST and memory shifts,
    // repeat the source mode here. Others, among them PEA, JMP, DIVU and MOVE to CCR, leave it at
    // Dn.
    M destination = M::Dn;
    // Its meaning depends on the family: a direction for MOVEP, MOVEM and the arithmetic and logic
    // operations, the condition number for branches and DBcc, the register pairing 0 to 2 for EXG,
    // and kind plus flags for shifts.
    uint8_t variant = 0;
};

// Marks the direction from register to memory. EOR carries it even when the destination is a data
// register, as in 0xB101, because that family has no form going the other way.
constexpr uint8_t TM = TO_MEMORY;
// These flags are ORed with the kind of shift: 0 arithmetic, 1 logical, 2 rotate through X, 3
// rotate. ROXL.L D0,D0 is 0xE1B0 and expects 2 | L | R. Without L the shift goes right, and
// without R the count comes from the opcode.
constexpr uint8_t L = SHIFT_LEFT, R = SHIFT_COUNT_IN_REGISTER, MEM = SHIFT_MEMORY;

// Pins down choices that can't be derived from neighbouring opcodes. ADDQ.W to an address register
// decodes but SUBQ.W to one is illegal, Scc is illegal throughout, MOVEQ is accepted with bit 8
// set, and static BCHG takes d16(PC) but not the indexed form. Regularizing the decoder along the
// lines of a similar instruction will break these rows.
const DecodeCase EDGE_CASES[] = {
    {0x4AFC, F::Illegal},
    {0xA000, F::Illegal},
    {0xF000, F::Illegal},
    {0x1008, F::Illegal},  // MOVE.B A0,D0
    {0x1040, F::Illegal},  // MOVEA.B
    {0x0F88, F::Movep, 2, M::Disp, M::Dn, TM},  // MOVEP.W D7,d16(A0)
    {0x0E88, F::Illegal},
    {0x7100, F::Moveq, 4, M::Imm, M::Dn},
    {0x51C8, F::Dbcc, 2, M::Dn, M::Dn, 1},  // DBF D0
    {0x51C0, F::Illegal},  // SF D0
    {0x5148, F::Illegal},  // SUBQ.W #8,A0
    {0x5048, F::Addq, 2, M::Imm, M::An},  // ADDQ.W #8,A0
    {0x4E74, F::Illegal},
    {0x4E71, F::Nop},
    {0x087A, F::Bchg, 1, M::Imm, M::PcDisp},
    {0x087B, F::Illegal},
};

// Representative opcodes for every row of the map, and its holes.
const DecodeCase MAP_CASES[] = {
    // ---- line 0: immediates ----
    {0x0000, F::Ori, 1, M::Imm, M::Dn},
    {0x0051, F::Ori, 2, M::Imm, M::Ind},
    {0x00B9, F::Ori, 4, M::Imm, M::AbsL},
    {0x0008, F::Illegal},  // An
    {0x003A, F::Illegal},  // d16(PC)
    {0x00C0, F::Illegal},  // size 11
    {0x00BC, F::Illegal},  // ORI.L to #imm
    {0x003C, F::OriToCcr, 1, M::Imm},
    {0x007C, F::OriToSr, 2, M::Imm},
    {0x0222, F::Andi, 1, M::Imm, M::PreDec},
    {0x023C, F::AndiToCcr, 1, M::Imm},
    {0x027C, F::AndiToSr, 2, M::Imm},
    {0x02BC, F::Illegal},
    {0x0A6B, F::Eori, 2, M::Imm, M::Disp},
    {0x0A3C, F::EoriToCcr, 1, M::Imm},
    {0x0A7C, F::EoriToSr, 2, M::Imm},
    {0x0AC0, F::Illegal},
    {0x04B4, F::Subi, 4, M::Imm, M::Index},
    {0x043C, F::Illegal},
    {0x0448, F::Illegal},
    {0x0678, F::Addi, 2, M::Imm, M::AbsW},
    {0x06C0, F::Illegal},
    {0x067C, F::Illegal},
    {0x0C18, F::Cmpi, 1, M::Imm, M::PostInc},
    {0x0C3A, F::Illegal},
    {0x0C3C, F::Illegal},
    {0x0CC0, F::Illegal},
    {0x0E00, F::Illegal},  // bits 11-8 = 1110
    {0x0E50, F::Illegal},
    // ---- line 0: static bit operations ----
    {0x0803, F::Btst, 4, M::Imm, M::Dn},
    {0x0810, F::Btst, 1, M::Imm, M::Ind},
    {0x083A, F::Btst, 1, M::Imm, M::PcDisp},
    {0x083B, F::Btst, 1, M::Imm, M::PcIndex},
    {0x083C, F::Illegal},
    {0x0808, F::Illegal},
    {0x0850, F::Bchg, 1, M::Imm, M::Ind},
    {0x0840, F::Bchg, 4, M::Imm, M::Dn},
    {0x0880, F::Bclr, 4, M::Imm, M::Dn},
    {0x08BA, F::Bclr, 1, M::Imm, M::PcDisp},
    {0x08F9, F::Bset, 1, M::Imm, M::AbsL},
    {0x08FC, F::Illegal},
    {0x08C8, F::Illegal},
    {0x08FB, F::Illegal},
    // ---- line 0: MOVEP and dynamic bit operations ----
    {0x0108, F::Movep, 2, M::Disp, M::Dn, 0},
    {0x0F48, F::Movep, 4, M::Disp, M::Dn, 0},
    {0x0F08, F::Movep, 2, M::Disp, M::Dn, 0},
    {0x01C9, F::Movep, 4, M::Disp, M::Dn, TM},
    {0x0302, F::Btst, 4, M::Dn, M::Dn},
    {0x033B, F::Btst, 1, M::Dn, M::PcIndex},
    {0x033C, F::Btst, 1, M::Dn, M::Imm},
    {0x033D, F::Illegal},
    {0x017A, F::Bchg, 1, M::Dn, M::PcDisp},
    {0x017B, F::Illegal},
    {0x017C, F::Illegal},
    {0x0198, F::Bclr, 1, M::Dn, M::PostInc},
    {0x0FC6, F::Bset, 4, M::Dn, M::Dn},
    {0x01E7, F::Bset, 1, M::Dn, M::PreDec},
    {0x01FC, F::Illegal},
    // ---- lines 1, 2, 3: MOVE, MOVEA ----
    {0x1200, F::Move, 1, M::Dn, M::Dn},
    {0x13FC, F::Move, 1, M::Imm, M::AbsL},
    {0x11C0, F::Move, 1, M::Dn, M::AbsW},
    {0x103A, F::Move, 1, M::PcDisp, M::Dn},
    {0x103B, F::Move, 1, M::PcIndex, M::Dn},
    {0x10D8, F::Move, 1, M::PostInc, M::PostInc},
    {0x103D, F::Illegal},
    {0x15C0, F::Illegal},  // d16(PC) destination
    {0x17C0, F::Illegal},
    {0x19C0, F::Illegal},  // #imm destination
    {0x1FC0, F::Illegal},
    {0x2008, F::Move, 4, M::An, M::Dn},
    {0x2040, F::Movea, 4, M::Dn, M::An},
    {0x2E7C, F::Movea, 4, M::Imm, M::An},
    {0x2F3C, F::Move, 4, M::Imm, M::PreDec},
    {0x23C8, F::Move, 4, M::An, M::AbsL},
    {0x25C0, F::Illegal},
    {0x3048, F::Movea, 2, M::An, M::An},
    {0x3080, F::Move, 2, M::Dn, M::Ind},
    {0x30C0, F::Move, 2, M::Dn, M::PostInc},
    {0x3100, F::Move, 2, M::Dn, M::PreDec},
    {0x3140, F::Move, 2, M::Dn, M::Disp},
    {0x3180, F::Move, 2, M::Dn, M::Index},
    {0x3E3B, F::Move, 2, M::PcIndex, M::Dn},
    {0x37C0, F::Illegal},
    // ---- line 4 ----
    {0x4000, F::Negx, 1, M::Dn, M::Dn},
    {0x4090, F::Negx, 4, M::Ind, M::Ind},
    {0x4048, F::Illegal},
    {0x407A, F::Illegal},
    {0x40C0, F::MoveFromSr, 2, M::Dn, M::Dn},
    {0x40F9, F::MoveFromSr, 2, M::Dn, M::AbsL},
    {0x40C8, F::Illegal},
    {0x40FC, F::Illegal},
    {0x4181, F::Chk, 2, M::Dn, M::Dn},
    {0x4FBC, F::Chk, 2, M::Imm, M::Dn},
    {0x41BA, F::Chk, 2, M::PcDisp, M::Dn},
    {0x4188, F::Illegal},
    {0x4100, F::Illegal},
    {0x4140, F::Illegal},
    {0x43D0, F::Lea, 4, M::Ind, M::An},
    {0x41FA, F::Lea, 4, M::PcDisp, M::An},
    {0x4FFB, F::Lea, 4, M::PcIndex, M::An},
    {0x41C0, F::Illegal},
    {0x41C8, F::Illegal},
    {0x41D8, F::Illegal},
    {0x41E0, F::Illegal},
    {0x41FC, F::Illegal},
    {0x4240, F::Clr, 2, M::Dn, M::Dn},
    {0x42A0, F::Clr, 4, M::PreDec, M::PreDec},
    {0x4248, F::Illegal},
    {0x42C0, F::Illegal},
    {0x4418, F::Neg, 1, M::PostInc, M::PostInc},
    {0x443A, F::Illegal},
    {0x44C0, F::MoveToCcr, 2, M::Dn},
    {0x44FC, F::MoveToCcr, 2, M::Imm},
    {0x44FB, F::MoveToCcr, 2, M::PcIndex},
    {0x44C8, F::Illegal},
    {0x4680, F::Not, 4, M::Dn, M::Dn},
    {0x4688, F::Illegal},
    {0x46FC, F::MoveToSr, 2, M::Imm},
    {0x46C8, F::Illegal},
    {0x4800, F::Illegal},  // NBCD
    {0x4838, F::Illegal},
    {0x4843, F::Swap, 4},
    {0x4850, F::Pea, 4, M::Ind},
    {0x487A, F::Pea, 4, M::PcDisp},
    {0x4848, F::Illegal},
    {0x4858, F::Illegal},
    {0x4860, F::Illegal},
    {0x487C, F::Illegal},
    {0x4880, F::Ext, 2},
    {0x48C1, F::Ext, 4},
    {0x4890, F::Movem, 2, M::Dn, M::Ind, TM},
    {0x48E7, F::Movem, 4, M::Dn, M::PreDec, TM},
    {0x48F9, F::Movem, 4, M::Dn, M::AbsL, TM},
    {0x48A8, F::Movem, 2, M::Dn, M::Disp, TM},
    {0x4888, F::Illegal},
    {0x4898, F::Illegal},
    {0x48FA, F::Illegal},
    {0x48FC, F::Illegal},
    {0x4A00, F::Tst, 1, M::Dn, M::Dn},
    {0x4AB8, F::Tst, 4, M::AbsW, M::AbsW},
    {0x4A48, F::Illegal},
    {0x4A3A, F::Illegal},
    {0x4A3C, F::Illegal},
    {0x4AC0, F::Tas, 1, M::Dn, M::Dn},
    {0x4AD0, F::Tas, 1, M::Ind, M::Ind},
    {0x4AFA, F::Illegal},
    {0x4C90, F::Movem, 2, M::Ind, M::Dn, 0},
    {0x4C98, F::Movem, 2, M::PostInc, M::Dn, 0},
    {0x4CFA, F::Movem, 4, M::PcDisp, M::Dn, 0},
    {0x4CFB, F::Movem, 4, M::PcIndex, M::Dn, 0},
    {0x4CA0, F::Illegal},
    {0x4C80, F::Illegal},
    {0x4C00, F::Illegal},
    {0x4C40, F::Illegal},
    {0x4CFC, F::Illegal},
    {0x4E40, F::Trap},
    {0x4E4F, F::Trap},
    {0x4E56, F::Link, 4, M::An},
    {0x4E5E, F::Unlk, 4, M::An},
    {0x4E60, F::MoveToUsp, 4, M::An},
    {0x4E69, F::MoveFromUsp, 4, M::An},
    {0x4E70, F::Reset},
    {0x4E72, F::Stop},
    {0x4E73, F::Rte},
    {0x4E75, F::Rts},
    {0x4E76, F::Trapv},
    {0x4E77, F::Rtr},
    {0x4E78, F::Illegal},
    {0x4E7F, F::Illegal},
    {0x4E90, F::Jsr, 0, M::Ind},
    {0x4EBA, F::Jsr, 0, M::PcDisp},
    {0x4E98, F::Illegal},
    {0x4E80, F::Illegal},
    {0x4EA0, F::Illegal},
    {0x4EF9, F::Jmp, 0, M::AbsL},
    {0x4EFB, F::Jmp, 0, M::PcIndex},
    {0x4EFC, F::Illegal},
    {0x4ED8, F::Illegal},
    {0x4E00, F::Illegal},
    {0x4E3F, F::Illegal},
    // ---- line 5 ----
    {0x5000, F::Addq, 1, M::Imm, M::Dn},
    {0x5008, F::Illegal},
    {0x5290, F::Addq, 4, M::Imm, M::Ind},
    {0x5E88, F::Addq, 4, M::Imm, M::An},
    {0x507A, F::Illegal},
    {0x5300, F::Subq, 1, M::Imm, M::Dn},
    {0x55A7, F::Subq, 4, M::Imm, M::PreDec},
    {0x5F79, F::Subq, 2, M::Imm, M::AbsL},
    {0x5108, F::Illegal},
    {0x5188, F::Illegal},
    {0x517C, F::Illegal},
    {0x50C8, F::Dbcc, 2, M::Dn, M::Dn, 0},
    {0x5ACB, F::Dbcc, 2, M::Dn, M::Dn, 10},
    {0x5FCF, F::Dbcc, 2, M::Dn, M::Dn, 15},
    {0x50D0, F::Illegal},
    {0x57FC, F::Illegal},
    {0x5EC0, F::Illegal},
    // ---- line 6 ----
    {0x6000, F::Bra, 2, M::Dn, M::Dn, 0},
    {0x60FE, F::Bra, 1, M::Dn, M::Dn, 0},
    {0x6100, F::Bsr, 2, M::Dn, M::Dn, 1},
    {0x6102, F::Bsr, 1, M::Dn, M::Dn, 1},
    {0x6200, F::Bcc, 2, M::Dn, M::Dn, 2},
    {0x67FF, F::Bcc, 1, M::Dn, M::Dn, 7},
    {0x6F02, F::Bcc, 1, M::Dn, M::Dn, 15},
    // ---- line 7 ----
    {0x7000, F::Moveq, 4, M::Imm, M::Dn},
    {0x7EFF, F::Moveq, 4, M::Imm, M::Dn},
    {0x7F80, F::Moveq, 4, M::Imm, M::Dn},
    // ---- line 8 ----
    {0x8001, F::Or, 1, M::Dn, M::Dn},
    {0x807C, F::Or, 2, M::Imm, M::Dn},
    {0x80BA, F::Or, 4, M::PcDisp, M::Dn},
    {0x8088, F::Illegal},
    {0x80C1, F::Divu, 2, M::Dn},
    {0x80FC, F::Divu, 2, M::Imm},
    {0x80C8, F::Illegal},
    {0x8110, F::Or, 1, M::Dn, M::Ind, TM},
    {0x8179, F::Or, 2, M::Dn, M::AbsL, TM},
    {0x81A1, F::Or, 4, M::Dn, M::PreDec, TM},
    {0x8100, F::Illegal},  // SBCD
    {0x8108, F::Illegal},
    {0x8140, F::Illegal},
    {0x8148, F::Illegal},
    {0x8180, F::Illegal},
    {0x8188, F::Illegal},
    {0x813A, F::Illegal},
    {0x81C1, F::Divs, 2, M::Dn},
    {0x81FB, F::Divs, 2, M::PcIndex},
    {0x81C8, F::Illegal},
    // ---- line 9 ----
    {0x9001, F::Sub, 1, M::Dn, M::Dn},
    {0x9008, F::Illegal},
    {0x9048, F::Sub, 2, M::An, M::Dn},
    {0x90BC, F::Sub, 4, M::Imm, M::Dn},
    {0x90C0, F::Suba, 2, M::Dn, M::An},
    {0x90C9, F::Suba, 2, M::An, M::An},
    {0x9FFC, F::Suba, 4, M::Imm, M::An},
    {0x9101, F::Subx, 1, M::Dn, M::Dn},
    {0x9149, F::Subx, 2, M::PreDec, M::PreDec},
    {0x9181, F::Subx, 4, M::Dn, M::Dn},
    {0x9110, F::Sub, 1, M::Dn, M::Ind, TM},
    {0x91B8, F::Sub, 4, M::Dn, M::AbsW, TM},
    {0x917A, F::Illegal},
    {0x917C, F::Illegal},
    {0x913D, F::Illegal},
    // ---- line 10 ----
    {0xA123, F::Illegal},
    {0xAFFF, F::Illegal},
    // ---- line 11 ----
    {0xB001, F::Cmp, 1, M::Dn, M::Dn},
    {0xB008, F::Illegal},
    {0xB048, F::Cmp, 2, M::An, M::Dn},
    {0xB0BA, F::Cmp, 4, M::PcDisp, M::Dn},
    {0xB0C0, F::Cmpa, 2, M::Dn, M::An},
    {0xB1FC, F::Cmpa, 4, M::Imm, M::An},
    {0xB109, F::Cmpm, 1, M::PostInc, M::PostInc},
    {0xB189, F::Cmpm, 4, M::PostInc, M::PostInc},
    {0xB101, F::Eor, 1, M::Dn, M::Dn, TM},
    {0xB150, F::Eor, 2, M::Dn, M::Ind, TM},
    {0xB1B9, F::Eor, 4, M::Dn, M::AbsL, TM},
    {0xB13A, F::Illegal},
    {0xB13C, F::Illegal},
    // ---- line 12 ----
    {0xC001, F::And, 1, M::Dn, M::Dn},
    {0xC048, F::Illegal},
    {0xC0BC, F::And, 4, M::Imm, M::Dn},
    {0xC0C1, F::Mulu, 2, M::Dn},
    {0xC0FC, F::Mulu, 2, M::Imm},
    {0xC0C8, F::Illegal},
    {0xC110, F::And, 1, M::Dn, M::Ind, TM},
    {0xC100, F::Illegal},  // ABCD
    {0xC108, F::Illegal},
    {0xC141, F::Exg, 4, M::Dn, M::Dn, 0},
    {0xC149, F::Exg, 4, M::An, M::An, 1},
    {0xC150, F::And, 2, M::Dn, M::Ind, TM},
    {0xC189, F::Exg, 4, M::Dn, M::An, 2},
    {0xC180, F::Illegal},
    {0xC1A0, F::And, 4, M::Dn, M::PreDec, TM},
    {0xC1C1, F::Muls, 2, M::Dn},
    {0xC1FC, F::Muls, 2, M::Imm},
    {0xC13A, F::Illegal},
    {0xC1C8, F::Illegal},
    // ---- line 13 ----
    {0xD001, F::Add, 1, M::Dn, M::Dn},
    {0xD008, F::Illegal},
    {0xD048, F::Add, 2, M::An, M::Dn},
    {0xD0C0, F::Adda, 2, M::Dn, M::An},
    {0xD1C8, F::Adda, 4, M::An, M::An},
    {0xD101, F::Addx, 1, M::Dn, M::Dn},
    {0xD189, F::Addx, 4, M::PreDec, M::PreDec},
    {0xD150, F::Add, 2, M::Dn, M::Ind, TM},
    {0xD17A, F::Illegal},
    // ---- line 14: register shifts ----
    {0xE000, F::Shift, 1, M::Dn, M::Dn, 0},            // ASR.B #8,D0
    {0xE341, F::Shift, 2, M::Dn, M::Dn, L},            // ASL.W #1,D1
    {0xE2AA, F::Shift, 4, M::Dn, M::Dn, 1 | R},        // LSR.L D1,D2
    {0xE108, F::Shift, 1, M::Dn, M::Dn, 1 | L},        // LSL.B #8,D0
    {0xE453, F::Shift, 2, M::Dn, M::Dn, 2},            // ROXR.W #2,D3
    {0xE1B0, F::Shift, 4, M::Dn, M::Dn, 2 | L | R},    // ROXL.L D0,D0
    {0xE018, F::Shift, 1, M::Dn, M::Dn, 3},            // ROR.B #8,D0
    {0xEF7F, F::Shift, 2, M::Dn, M::Dn, 3 | L | R},    // ROL.W D7,D7
    // ---- line 14: memory shifts ----
    {0xE0D0, F::Shift, 2, M::Ind, M::Ind, MEM},
    {0xE1D8, F::Shift, 2, M::PostInc, M::PostInc, L | MEM},
    {0xE2E0, F::Shift, 2, M::PreDec, M::PreDec, 1 | MEM},
    {0xE3E8, F::Shift, 2, M::Disp, M::Disp, 1 | L | MEM},
    {0xE4F0, F::Shift, 2, M::Index, M::Index, 2 | MEM},
    {0xE5F8, F::Shift, 2, M::AbsW, M::AbsW, 2 | L | MEM},
    {0xE6F9, F::Shift, 2, M::AbsL, M::AbsL, 3 | MEM},
    {0xE7F9, F::Shift, 2, M::AbsL, M::AbsL, 3 | L | MEM},
    {0xE8D0, F::Illegal},
    {0xEFD0, F::Illegal},
    {0xE0C0, F::Illegal},
    {0xE0C8, F::Illegal},
    {0xE0FA, F::Illegal},
    {0xE0FC, F::Illegal},
    // ---- line 15 ----
    {0xF123, F::Illegal},
    {0xFFFF, F::Illegal},
};

// Checks one row against both the decoder and the handler table. It reports with EXPECT, so a
// wrong field doesn't hide the other fields or the rows that follow.
void expectDecodes(const DecodeCase& t) {
    char name[16];
    // Eleven characters and the terminator fit the buffer: "opcode 4AFC". The table rows have no
    // names, so this text is what identifies a failing one.
    std::snprintf(name, sizeof name, "opcode %04X", t.opcode);
    SCOPED_TRACE(name);
    Decoded d = decodeOpcode(t.opcode);
    // Converted to int so that a failure prints plain numbers for the enumerators.
    EXPECT_EQ(int(d.family), int(t.family));
    // For an illegal opcode the remaining fields carry no expectation. What counts is that the
    // handler is the illegal report, since a decoder and a table that disagree would run something
    // else.
    if (t.family == F::Illegal) {
        EXPECT_EQ(handlerFor(t.opcode), &illegalInstruction);
        return;
    }
    EXPECT_EQ(d.size, t.size);
    EXPECT_EQ(int(d.source), int(t.source));
    EXPECT_EQ(int(d.destination), int(t.destination));
    EXPECT_EQ(d.variant, t.variant);
}

// Kept apart from the map below so that a failure here points at a special case and not at a whole
// row of the map.
TEST(DecodeMapTest, EdgeCases) {
    for (const DecodeCase& t : EDGE_CASES) expectDecodes(t);
}

// The rows are samples, not the full opcode space. The loops further down cover complete ranges,
// but check fewer properties of each opcode.
TEST(DecodeMapTest, RepresentativeOpcodesOfEveryRow) {
    for (const DecodeCase& t : MAP_CASES) expectDecodes(t);
}

// Ties the two lookups together for the full 16-bit range: whatever decodeOpcode calls illegal
// must also have the illegal handler. It doesn't check the reverse.
TEST(DecodeMapTest, EveryIllegalOpcodeReachesTheIllegalReport) {
    // The counter is wider than an opcode on purpose. A 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (uint32_t op = 0; op < 0x10000; op++) {
        if (decodeOpcode(uint16_t(op)).family == F::Illegal) {
            // ASSERT stops at the first mismatch; one wrong rule could otherwise print thousands
            // of lines.
            ASSERT_EQ(handlerFor(uint16_t(op)), &illegalInstruction) << std::hex << op;
        }
    }
}

// Covers the lines whose result depends on nothing below bit 8: 10 and 15 are illegal throughout,
// 7 is MOVEQ throughout, and 6 is split by its condition alone.
TEST(DecodeMapTest, WholeLines) {
    for (uint32_t low = 0; low < 0x1000; low++) {
        ASSERT_EQ(decodeOpcode(uint16_t(0xA000 | low)).family, F::Illegal) << std::hex << low;
        ASSERT_EQ(decodeOpcode(uint16_t(0xF000 | low)).family, F::Illegal) << std::hex << low;
        // The range includes the opcodes with bit 8 set, 0x7100 to 0x71FF and so on for each
        // register, which must decode as MOVEQ too.
        ASSERT_EQ(decodeOpcode(uint16_t(0x7000 | low)).family, F::Moveq) << std::hex << low;
        Decoded branch = decodeOpcode(uint16_t(0x6000 | low));
        // Bits 11-8 hold the condition. A low part of 0x0FE is 0 and so BRA, 0x102 is 1 and so
        // BSR, and 0x7FF is 7 and so an ordinary conditional branch.
        F expected = (low >> 8) == 0 ? F::Bra : (low >> 8) == 1 ? F::Bsr : F::Bcc;
        ASSERT_EQ(branch.family, expected) << std::hex << low;
        // BRA and BSR carry their condition numbers 0 and 1 as well, so the variant can be
        // compared without regard to the family.
        ASSERT_EQ(branch.variant, low >> 8) << std::hex << low;
    }
}

// Mode 7 uses its register field to select absolute, PC-relative and immediate operands, and 5 to
// 7 select nothing. The loop checks this wherever bits 5-0 are an operand field.
TEST(DecodeMapTest, ModeSevenRegistersFiveToSevenAreAlwaysIllegal) {
    for (uint32_t op = 0; op < 0x10000; op++) {
        const unsigned line = op >> 12;
        if (line == 6 || line == 7 || line == 10 || line == 15) continue;
        // Register shifts use bits 5-0 for the count and the kind.
        if (line == 14 && ((op >> 6) & 3) != 3) continue;
        // Mode in bits 5-3 and register in bits 2-0, so 0x3D is mode 7 with register 5.
        const unsigned source = op & 0x3F;
        const bool badSource = source == 0x3D || source == 0x3E || source == 0x3F;
        bool badDestination = false;
        // MOVE keeps its destination with the two fields swapped: mode in bits 8-6, register in
        // bits 11-9. The limit is 2 and not 5, because PC-relative and immediate operands can't be
        // written to. 0x15C0 has mode 7 and register 2, a d16(PC) destination, and must be
        // illegal.
        if (line >= 1 && line <= 3) badDestination = ((op >> 6) & 7) == 7 && ((op >> 9) & 7) >= 2;
        // Either bad half is enough, so a MOVE with a valid source is still refused for its
        // destination.
        if (badSource || badDestination) {
            ASSERT_EQ(decodeOpcode(uint16_t(op)).family, F::Illegal) << std::hex << op;
        }
    }
}

// Builds the opcodes from their fields instead of listing them, six families with three sizes
// each, all on the operand (A0).
TEST(DecodeMapTest, ImmediateSizesFollowBits7And6) {
    // The index is the value of bits 11-9. Entry 4 only holds the place so that EORI and CMPI stay
    // at 5 and 6; the loop skips it.
    const F families[] = {F::Ori, F::Andi, F::Subi, F::Addi, F::Illegal, F::Eori, F::Cmpi};
    for (unsigned kind = 0; kind < 7; kind++) {
        if (kind == 4) continue;  // the static bit operations
        // Stops before 3, as size bits 11 name no size in these families.
        for (unsigned bits76 = 0; bits76 < 3; bits76++) {
            // Kind 2 with size bits 1 gives 0x0400 | 0x0040 | 0x0010 = 0x0450, which is SUBI.W to
            // (A0).
            uint16_t op = uint16_t((kind << 9) | (bits76 << 6) | 0x10);  // (A0)
            Decoded d = decodeOpcode(op);
            EXPECT_EQ(d.family, families[kind]) << std::hex << op;
            // Size bits 0, 1 and 2 become 1, 2 and 4 bytes.
            EXPECT_EQ(d.size, 1u << bits76) << std::hex << op;
        }
    }
}

// ---- a few of the edge cases executed ----

class DecodeExecutionTest : public FlatMachineTest {};

TEST_F(DecodeExecutionTest, MoveqIgnoresBit8) {
    // A nonzero start value, so that the zero loaded by the first MOVEQ shows as a write to all 32
    // bits.
    cpu.d(0) = 0x12345678;
    runAt(0x1000, {0x7100});
    EXPECT_EQ(cpu.d(0), 0u);
    EXPECT_EQ(cpu.pc(), 0x1002u);
    // The data byte 0xFF is sign-extended, so all four bytes of D0 become 0xFF and not just the
    // lowest.
    runAt(0x1002, {0x71FF});
    EXPECT_EQ(cpu.d(0), 0xFFFFFFFFu);
    EXPECT_EQ(cpu.pc(), 0x1004u);
    // An opcode treated as illegal would have left a report here, so the empty console confirms
    // that both ran as real instructions.
    EXPECT_EQ(console.take(), "");
}

TEST_F(DecodeExecutionTest, HolesProduceOneIllegalReportEach) {
    // The same ten opcodes that EDGE_CASES lists as illegal, this time executed to see the report
    // and not just the decoding.
    const uint16_t holes[] = {0x4AFC, 0xA000, 0xF000, 0x1008, 0x1040, 0x0E88, 0x51C0, 0x5148, 0x4E74, 0x087B};
    for (uint16_t op : holes) {
        // Read afresh for each opcode, because the count keeps growing through the loop.
        uint64_t before = cpu.instructionCount.load();
        runAt(0x2000, {op});
        char expected[64];
        // The wording is matched exactly, including the tab and the lower-case gic. The opcode is
        // printed as four upper-case hex digits, so 0x0E88 keeps its leading zero.
        std::snprintf(expected, sizeof expected, "<MC68K>\tgic addr=00002000 code=%04X\n", op);
        // Each opcode's output is taken before the next one runs, so a second report for the same
        // opcode would make this comparison fail.
        EXPECT_EQ(console.take(), expected);
        // The pc stays on the illegal opcode and doesn't step over it, unlike after an executed
        // instruction.
        EXPECT_EQ(cpu.pc(), 0x2000u);
        // An illegal opcode still counts as one instruction, even though the pc hasn't moved.
        EXPECT_EQ(cpu.instructionCount.load(), before + 1);
    }
}

}  // namespace
