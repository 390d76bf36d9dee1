/*
 * Fills a table with one handler per 16-bit opcode, once, during static initialisation, so that
 * executing an instruction takes only a fetch and an indexed call. Each opcode passes through
 * decodeOpcode, which reduces it to a Decoded, and then through selectHandler, which hands that to
 * the selector of its family. A default Decoded means the illegal family. That result, or a null
 * from a selector, puts illegalInstruction into the entry, so the finished table holds no null
 * pointer. No instruction may execute before the table is built.
 */
#include "cpu/decode.h"

#include <cstdio>

#include "core/log_stream.h"
#include "core/processor.h"
#include "cpu/execute.h"
#include "cpu/families.h"

namespace {

// Value 3 also gives 4, so a decoder must treat size bits of 3 as a separate case before it uses
// the result.
constexpr int sizeOfBits(unsigned bits) { return bits == 0 ? 1 : bits == 1 ? 2 : 4; }

// Dn is also the mode of an operand that does not exist, so a selector must go by the family to
// know which modes count.
Decoded make(Family f, int size = 0, Mode source = Mode::Dn, Mode destination = Mode::Dn, uint8_t variant = 0) {
    Decoded d;
    d.family = f;
    d.size = static_cast<uint8_t>(size);
    d.source = source;
    d.destination = destination;
    d.variant = variant;
    return d;
}

// The mode of bits 5-3 / 2-0 if it lies in the set.
bool eaIn(uint16_t opcode, ModeSet set, Mode& m) { return modeOfEa(opcode & 0x3F, m) && inSet(set, m); }

constexpr ModeSet BIT_DESTINATIONS = MODES_ALTERABLE_DATA | bit(Mode::PcDisp);

// Bit 8 set means a bit operation with its bit number in a data register, or MOVEP. With bit 8
// clear, bits 11-9 choose an immediate operation or the bit operations with an immediate bit
// number.
Decoded decodeLine0(uint16_t op) {
    Mode m;
    unsigned bits76 = (op >> 6) & 3;
    if (op & 0x0100) {
        // Mode field 1 would be an address register, which bit operations do not take, so MOVEP
        // occupies it. Bit 6 chooses long, bit 7 the direction: 0x0188 has bits 7-6 = 2 and
        // becomes a word move to memory.
        if (((op >> 3) & 7) == 1)
            return make(Family::Movep, (bits76 & 1) ? 4 : 2, Mode::Disp, Mode::Dn, (bits76 & 2) ? TO_MEMORY : 0);
        // BTST only reads its operand and so has a wider mode set than the three operations that
        // write it back. The size is 4 for a data register, where the bit number counts over 32
        // bits, and 1 for memory, where it counts within a byte.
        if (bits76 == 0) {
            if (eaIn(op, MODES_DATA, m)) return make(Family::Btst, m == Mode::Dn ? 4 : 1, Mode::Dn, m);
        } else if (eaIn(op, BIT_DESTINATIONS, m)) {
            static constexpr Family f[] = {Family::Btst, Family::Bchg, Family::Bclr, Family::Bset};
            return make(f[bits76], m == Mode::Dn ? 4 : 1, Mode::Dn, m);
        }
        return {};
    }
    unsigned kind = (op >> 9) & 7;
    if (kind == 4) {  // static bit operations
        if (bits76 == 0) {
            // The immediate is already the bit number here, so it is taken out of the modes the
            // tested operand may have.
            if (eaIn(op, MODES_DATA & ~bit(Mode::Imm), m)) return make(Family::Btst, m == Mode::Dn ? 4 : 1, Mode::Imm, m);
        } else if (eaIn(op, BIT_DESTINATIONS, m)) {
            static constexpr Family f[] = {Family::Btst, Family::Bchg, Family::Bclr, Family::Bset};
            return make(f[bits76], m == Mode::Dn ? 4 : 1, Mode::Imm, m);
        }
        return {};
    }
    // Without this test kind 7 would reach the default branch below and be decoded as CMPI. Kind 4
    // has returned above, which leaves 2, 3 and 6 for that branch.
    if (kind == 7 || bits76 == 3) return {};
    int size = sizeOfBits(bits76);
    // 0x3C is the immediate mode, which cannot be a destination; ORI, ANDI and EORI use the
    // pattern to name the status register.
    bool toStatus = (op & 0x3F) == 0x3C;
    switch (kind) {
    case 0: case 1: case 5:
        if (toStatus) {
            // The status forms exist as byte (CCR) and word (SR) only.
            if (bits76 == 2) return {};
            // Both tables are indexed by kind, and the Illegal entries only fill the gap at 2 to
            // 4. 0x0A7C has kind 5 and size bits 1, so it picks EoriToSr with size 2.
            static constexpr Family ccr[] = {Family::OriToCcr, Family::AndiToCcr, Family::Illegal, Family::Illegal,
                                             Family::Illegal, Family::EoriToCcr};
            static constexpr Family sr[] = {Family::OriToSr, Family::AndiToSr, Family::Illegal, Family::Illegal,
                                            Family::Illegal, Family::EoriToSr};
            return make(bits76 == 0 ? ccr[kind] : sr[kind], bits76 == 0 ? 1 : 2, Mode::Imm);
        }
        if (eaIn(op, MODES_ALTERABLE_DATA, m)) {
            static constexpr Family f[] = {Family::Ori, Family::Andi, Family::Illegal, Family::Illegal,
                                           Family::Illegal, Family::Eori};
            return make(f[kind], size, Mode::Imm, m);
        }
        return {};
    default:
        if (eaIn(op, MODES_ALTERABLE_DATA, m)) {
            Family f = kind == 2 ? Family::Subi : kind == 3 ? Family::Addi : Family::Cmpi;
            return make(f, size, Mode::Imm, m);
        }
        return {};
    }
}

// MOVE has a size code of its own in bits 13-12: 1 is byte, 3 is word and 2 is long, so sizeOfBits
// does not apply.
Decoded decodeMove(uint16_t op) {
    int size = (op >> 12) == 1 ? 1 : (op >> 12) == 3 ? 2 : 4;
    Mode s, d;
    if (!modeOfEa(op & 0x3F, s)) return {};
    // The destination has its register in bits 11-9 and its mode in bits 8-6, the reverse of the
    // source. This puts them back in the usual order: 0x3080 gives 0x10, mode 2 with register 0,
    // hence MOVE.W D0,(A0).
    unsigned destinationEa = ((op >> 3) & 0x38) | ((op >> 9) & 7);
    if (!modeOfEa(destinationEa, d)) return {};
    if (size == 1 && s == Mode::An) return {};
    // An address register as destination makes it MOVEA, which has no byte form. This must come
    // before the set test, because the alterable data modes leave out An.
    if (d == Mode::An) return size == 1 ? Decoded{} : make(Family::Movea, size, s, d);
    if (!inSet(MODES_ALTERABLE_DATA, d)) return {};
    return make(Family::Move, size, s, d);
}

// Bit 8 set leaves only CHK and LEA, with a register in bits 11-9. Otherwise bits 11-8 select the
// group, and size bits of 3 often stand for a different instruction.
Decoded decodeLine4(uint16_t op) {
    Mode m;
    unsigned bits76 = (op >> 6) & 3;
    if (op & 0x0100) {
        if (bits76 == 2 && eaIn(op, MODES_DATA, m)) return make(Family::Chk, 2, m, Mode::Dn);
        if (bits76 == 3 && eaIn(op, MODES_CONTROL, m)) return make(Family::Lea, 4, m, Mode::An);
        return {};
    }
    unsigned sub = (op >> 8) & 0xF;
    switch (sub) {
    case 0x0:
        if (!eaIn(op, MODES_ALTERABLE_DATA, m)) return {};
        // Size bits 3 name no size, so that slot holds another instruction: 0x4000 is NEGX.B D0,
        // but 0x40C0 is MOVE SR,D0.
        return bits76 == 3 ? make(Family::MoveFromSr, 2, Mode::Dn, m) : make(Family::Negx, sizeOfBits(bits76), m, m);
    case 0x2:
        if (bits76 == 3 || !eaIn(op, MODES_ALTERABLE_DATA, m)) return {};
        return make(Family::Clr, sizeOfBits(bits76), m, m);
    case 0x4:
        if (bits76 == 3) return eaIn(op, MODES_DATA, m) ? make(Family::MoveToCcr, 2, m) : Decoded{};
        return eaIn(op, MODES_ALTERABLE_DATA, m) ? make(Family::Neg, sizeOfBits(bits76), m, m) : Decoded{};
    case 0x6:
        if (bits76 == 3) return eaIn(op, MODES_DATA, m) ? make(Family::MoveToSr, 2, m) : Decoded{};
        return eaIn(op, MODES_ALTERABLE_DATA, m) ? make(Family::Not, sizeOfBits(bits76), m, m) : Decoded{};
    case 0x8: {
        unsigned mode = (op >> 3) & 7;
        if (bits76 == 0) return {};  // NBCD is not implemented
        // PEA needs a control address, which a data register is not, so mode 0 is free for SWAP.
        // EXT uses mode 0 of the MOVEM store slots in the same way.
        if (bits76 == 1) {
            if (mode == 0) return make(Family::Swap, 4);
            return eaIn(op, MODES_CONTROL, m) ? make(Family::Pea, 4, m) : Decoded{};
        }
        if (mode == 0) return make(Family::Ext, bits76 == 2 ? 2 : 4);
        // Stores allow predecrement but neither postincrement nor the PC-relative modes. The set
        // for loads further down is the counterpart, with postincrement and the PC-relative modes
        // but no predecrement.
        constexpr ModeSet stores = bit(Mode::Ind) | bit(Mode::PreDec) | bit(Mode::Disp) | bit(Mode::Index) |
                                   bit(Mode::AbsW) | bit(Mode::AbsL);
        return eaIn(op, stores, m) ? make(Family::Movem, bits76 == 2 ? 2 : 4, Mode::Dn, m, TO_MEMORY) : Decoded{};
    }
    case 0xA:
        // 0x4AFC is the processor's own ILLEGAL instruction, so it is kept in the illegal family
        // and away from TAS, whose bit pattern it shares.
        if (op == 0x4AFC || !eaIn(op, MODES_ALTERABLE_DATA, m)) return {};
        return bits76 == 3 ? make(Family::Tas, 1, m, m) : make(Family::Tst, sizeOfBits(bits76), m, m);
    case 0xC: {
        constexpr ModeSet loads = bit(Mode::Ind) | bit(Mode::PostInc) | bit(Mode::Disp) | bit(Mode::Index) |
                                  bit(Mode::AbsW) | bit(Mode::AbsL) | bit(Mode::PcDisp) | bit(Mode::PcIndex);
        if (bits76 < 2 || !eaIn(op, loads, m)) return {};
        return make(Family::Movem, bits76 == 2 ? 2 : 4, m, Mode::Dn);
    }
    case 0xE:
        if (bits76 == 1) {
            switch ((op >> 3) & 7) {
            // The trap number takes four bits, so it reaches into the mode field and fills both
            // values 0 and 1.
            case 0: case 1: return make(Family::Trap);
            case 2: return make(Family::Link, 4, Mode::An);
            case 3: return make(Family::Unlk, 4, Mode::An);
            case 4: return make(Family::MoveToUsp, 4, Mode::An);
            case 5: return make(Family::MoveFromUsp, 4, Mode::An);
            case 6: {
                // Indexed by the low three bits: 0x4E75 has mode field 6 and low bits 5, which is
                // RTS.
                static constexpr Family f[] = {Family::Reset, Family::Nop, Family::Stop, Family::Rte,
                                               Family::Illegal, Family::Rts, Family::Trapv, Family::Rtr};
                return make(f[op & 7]);
            }
            default: return {};
            }
        }
        if (bits76 == 2 && eaIn(op, MODES_CONTROL, m)) return make(Family::Jsr, 0, m);
        if (bits76 == 3 && eaIn(op, MODES_CONTROL, m)) return make(Family::Jmp, 0, m);
        return {};
    default:
        return {};
    }
}

Decoded decodeLine5(uint16_t op) {
    Mode m;
    unsigned bits76 = (op >> 6) & 3;
    if (bits76 == 3) {
        // Size bits 3 with mode field 1 is DBcc. Its condition travels in the variant: 0x51C8
        // gives 1, the condition that is never true, so the loop ends by its counter alone.
        if (((op >> 3) & 7) == 1) return make(Family::Dbcc, 2, Mode::Dn, Mode::Dn, uint8_t((op >> 8) & 0xF));
        return {};  // Scc is not implemented
    }
    int size = sizeOfBits(bits76);
    if (op & 0x0100) return eaIn(op, MODES_ALTERABLE_DATA, m) ? make(Family::Subq, size, Mode::Imm, m) : Decoded{};
    // An address register can be the target of a word or long ADDQ but not of a byte one, so An
    // joins the set by size.
    ModeSet set = size == 1 ? MODES_ALTERABLE_DATA : MODES_ALTERABLE_DATA | bit(Mode::An);
    return eaIn(op, set, m) ? make(Family::Addq, size, Mode::Imm, m) : Decoded{};
}

// Conditions 0 and 1, true and false, would make no useful conditional branch and encode BRA and
// BSR. A zero low byte means that the displacement is in the next word, hence size 2: 0x6600 is
// BNE with a word displacement, 0x6604 BNE with a byte displacement of 4.
Decoded decodeLine6(uint16_t op) {
    unsigned condition = (op >> 8) & 0xF;
    Family f = condition == 0 ? Family::Bra : condition == 1 ? Family::Bsr : Family::Bcc;
    return make(f, (op & 0xFF) == 0 ? 2 : 1, Mode::Dn, Mode::Dn, uint8_t(condition));
}

// Lines 8, 9, 11, 12, 13: the register-and-operand forms by bits 8-6.
Decoded decodeRegisterForms(uint16_t op) {
    Mode m;
    unsigned line = op >> 12;
    // Values 0 to 2 are the forms with Dn as destination and 4 to 6 the opposite direction, the
    // low two bits giving the size in both. Values 3 and 7 carry no size there and are handled
    // first, before size is used.
    unsigned opmode = (op >> 6) & 7;
    unsigned mode = (op >> 3) & 7;
    int size = sizeOfBits(opmode & 3);
    bool arithmetic = line == 9 || line == 13;
    bool isAdd = line == 13;
    if (opmode == 3 || opmode == 7) {
        bool isLong = opmode == 7;
        switch (line) {
        case 8: return eaIn(op, MODES_DATA, m) ? make(isLong ? Family::Divs : Family::Divu, 2, m) : Decoded{};
        case 12: return eaIn(op, MODES_DATA, m) ? make(isLong ? Family::Muls : Family::Mulu, 2, m) : Decoded{};
        case 11:
            return eaIn(op, MODES_ALL, m) ? make(Family::Cmpa, isLong ? 4 : 2, m, Mode::An) : Decoded{};
        default:
            return eaIn(op, MODES_ALL, m) ? make(isAdd ? Family::Adda : Family::Suba, isLong ? 4 : 2, m, Mode::An)
                                          : Decoded{};
        }
    }
    if (opmode < 3) {  // <ea>,Dn
        // AND and OR do not accept an address register as source. The other operations do, except
        // in byte size.
        ModeSet sources = line == 8 || line == 12 ? MODES_DATA : size == 1 ? MODES_DATA : MODES_ALL;
        if (!eaIn(op, sources, m)) return {};
        Family f = line == 8    ? Family::Or
                   : line == 12 ? Family::And
                   : line == 11 ? Family::Cmp
                   : isAdd      ? Family::Add
                                : Family::Sub;
        return make(f, size, m, Mode::Dn);
    }
    // Dn,<ea> and the register-pair forms
    if (arithmetic) {
        // Two data registers are already covered by the form with Dn as destination, so modes 0
        // and 1 are free here for ADDX and SUBX: 0xD109 is ADDX.B -(A1),-(A0).
        if (mode == 0) return make(isAdd ? Family::Addx : Family::Subx, size, Mode::Dn, Mode::Dn);
        if (mode == 1) return make(isAdd ? Family::Addx : Family::Subx, size, Mode::PreDec, Mode::PreDec);
        return eaIn(op, MODES_ALTERABLE_MEMORY, m) ? make(isAdd ? Family::Add : Family::Sub, size, Mode::Dn, m, TO_MEMORY)
                                                   : Decoded{};
    }
    if (line == 11) {
        // An address register cannot be the destination of EOR, so CMPM takes mode 1. EOR has no
        // form with <ea> as source, so a data register destination is decoded here too, and
        // TO_MEMORY then only means that Dn is the source.
        if (mode == 1) return make(Family::Cmpm, size, Mode::PostInc, Mode::PostInc);
        return eaIn(op, MODES_ALTERABLE_DATA, m) ? make(Family::Eor, size, Mode::Dn, m, TO_MEMORY) : Decoded{};
    }
    if (line == 12) {
        // The variant tells the register pairs apart: 0 for two data registers, 1 for two address
        // registers, 2 for one of each. These must be matched before the AND fallback below.
        if (opmode == 5 && mode == 0) return make(Family::Exg, 4, Mode::Dn, Mode::Dn, 0);
        if (opmode == 5 && mode == 1) return make(Family::Exg, 4, Mode::An, Mode::An, 1);
        if (opmode == 6 && mode == 1) return make(Family::Exg, 4, Mode::Dn, Mode::An, 2);
    }
    // line 8 or 12 with opmode 4-6: mode 0 and 1 of opmode 4 are SBCD/ABCD, not implemented
    Family f = line == 8 ? Family::Or : Family::And;
    return eaIn(op, MODES_ALTERABLE_MEMORY, m) ? make(f, size, Mode::Dn, m, TO_MEMORY) : Decoded{};
}

Decoded decodeLine14(uint16_t op) {
    unsigned bits76 = (op >> 6) & 3;
    uint8_t left = (op & 0x0100) ? SHIFT_LEFT : 0;
    if (bits76 != 3) {
        // Bits 4-3 are the kind and bit 5 says that bits 11-9 name a count register. 0xE188 has
        // kind 1 and the left bit, so its variant is 1 | 4 = 5, a long LSL.
        uint8_t variant = uint8_t(((op >> 3) & 3) | left | ((op & 0x20) ? SHIFT_COUNT_IN_REGISTER : 0));
        return make(Family::Shift, sizeOfBits(bits76), Mode::Dn, Mode::Dn, variant);
    }
    unsigned kind = (op >> 9) & 7;
    Mode m;
    // The low six bits hold the address here, so the kind moves up to bits 10-9, and a kind above
    // 3 means that bit 11 is set. 0xE3D0 gives kind 1, left and memory, variant 0x15, which is LSL
    // (A0).
    if (kind > 3 || !eaIn(op, MODES_ALTERABLE_MEMORY, m)) return {};
    return make(Family::Shift, 2, m, m, uint8_t(kind | left | SHIFT_MEMORY));
}

}  // namespace

Decoded decodeOpcode(uint16_t op) {
    switch (op >> 12) {
    case 0x0: return decodeLine0(op);
    case 0x1: case 0x2: case 0x3: return decodeMove(op);
    case 0x4: return decodeLine4(op);
    case 0x5: return decodeLine5(op);
    case 0x6: return decodeLine6(op);
    case 0x7: return make(Family::Moveq, 4, Mode::Imm, Mode::Dn);
    case 0x8: case 0x9: case 0xB: case 0xC: case 0xD: return decodeRegisterForms(op);
    case 0xE: return decodeLine14(op);
    default: return {};  // lines 10 and 15
    }
}

// Has the signature of a handler so that it can stand in the table, which lets the dispatcher call
// an entry without testing it.
void illegalInstruction(ProcessorCore& c, uint16_t) { c.reportIllegalInstruction(); }

namespace {

// The switch lists every family and has no default, so a compiler can warn about a new family that
// is not routed. Register numbers are not in Decoded: 0xB041 and 0xB042 both become Cmp with size
// 2 and source Dn, share one handler, and differ only in the opcode passed at run time.
InstructionHandler selectHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Illegal:
    case Family::Count:
        return nullptr;
    case Family::Move: case Family::Movea: case Family::Moveq:
        return selectMoveHandler(d);
    case Family::Movem: case Family::Movep:
        return selectMovemHandler(d);
    case Family::Lea: case Family::Pea: case Family::Exg: case Family::Swap: case Family::Ext: case Family::Clr:
    case Family::Link: case Family::Unlk:
        return selectAddressHandler(d);
    case Family::Add: case Family::Adda: case Family::Addi: case Family::Addq: case Family::Addx:
    case Family::Sub: case Family::Suba: case Family::Subi: case Family::Subq: case Family::Subx:
        return selectArithmeticHandler(d);
    case Family::Cmp: case Family::Cmpa: case Family::Cmpi: case Family::Cmpm: case Family::Tst: case Family::Chk:
        return selectCompareHandler(d);
    case Family::Neg: case Family::Negx: case Family::Mulu: case Family::Muls: case Family::Divu: case Family::Divs:
        return selectMulDivHandler(d);
    case Family::And: case Family::Or: case Family::Eor: case Family::Not: case Family::Andi: case Family::Ori:
    case Family::Eori: case Family::AndiToCcr: case Family::OriToCcr: case Family::EoriToCcr:
    case Family::AndiToSr: case Family::OriToSr: case Family::EoriToSr:
        return selectLogicalHandler(d);
    case Family::Btst: case Family::Bchg: case Family::Bclr: case Family::Bset: case Family::Tas:
        return selectBitHandler(d);
    case Family::Shift:
        return selectShiftHandler(d);
    case Family::Bra: case Family::Bsr: case Family::Bcc: case Family::Dbcc: case Family::Jmp: case Family::Jsr:
    case Family::Rts: case Family::Rtr:
        return selectBranchHandler(d);
    case Family::Trap: case Family::Trapv: case Family::Rte: case Family::Stop: case Family::Reset: case Family::Nop:
    case Family::MoveToUsp: case Family::MoveFromUsp: case Family::MoveFromSr: case Family::MoveToSr:
    case Family::MoveToCcr:
        return selectSupervisorHandler(d);
    }
    return nullptr;
}

}  // namespace

// The entries are null until the initialiser below has run, so a static initialiser in another
// source file must not execute instructions.
InstructionHandler instructionHandlers[65536];

namespace {

// Fills the table during static initialisation, before any thread can execute.
const bool handlersBuilt = [] {
    // The counter is wider than an opcode because a 16-bit one would wrap from 65535 to 0 and the
    // loop would not end.
    for (uint32_t op = 0; op < 65536; op++) {
        InstructionHandler h = selectHandler(decodeOpcode(uint16_t(op)));
        instructionHandlers[op] = h != nullptr ? h : &illegalInstruction;
    }
    // The value only gives the constant something to hold; its initialiser exists to run the loop.
    return true;
}();

}  // namespace

InstructionHandler handlerFor(uint16_t opcode) { return instructionHandlers[opcode]; }

void ProcessorCore::executeInstruction() { executeOneInstruction(*this, flags()); }
