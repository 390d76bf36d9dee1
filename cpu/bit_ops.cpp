// BTST, BCHG, BCLR, BSET (bit number in a register or in an extension word) and TAS.
//
// The bus never looks at the registers, so every handler advances pc first
// and addresses its extension words from the instruction's address: a
// closing write then ends the handler, and pc outlives no bus call.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

enum class BitOp { Test, Change, Clear, Set };

template <BitOp O>
constexpr const char* bitName = O == BitOp::Test ? "BTST" : O == BitOp::Change ? "BCHG" : O == BitOp::Clear ? "BCLR" : "BSET";

// A data register destination is a long (bit number modulo 32), every other
// destination a byte (modulo 8). Static: the bit number is the low byte of
// the word after the opcode, and the destination's words follow it.
template <BitOp O, bool Static, Mode D>
struct Bit : TracedHandler<Bit<O, Static, D>> {
    static constexpr int Size = D == Mode::Dn ? 4 : 1;
    static constexpr int numberWords = Static ? 1 : 0;
    static constexpr int words = 1 + numberWords + extensionWords<D, Size>();

    static void trace(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        writeWordColumn(c, pc, words);
        MnemonicText t;
        uint32_t ext = pc + 2;
        t.mnemonic(bitName<O>);
        if constexpr (Static) {
            t.quick(c.readByte(pc + 3));
            ext += 2;
        } else {
            t.operand(c, Mode::Dn, (op >> 9) & 7, Size, ext);
        }
        t.comma().operand(c, D, op & 7, Size, ext).write();
    }

    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        auto destination = Operand<D, Size>::evaluate(c, op & 7, pc + 2 + 2 * numberWords);
        uint32_t number;
        if constexpr (Static) number = c.readByte(pc + 3);
        else number = c.d((op >> 9) & 7);
        number &= Size * 8 - 1;
        Uint<Size> v = destination.read(c);
        c.sr() = (c.sr() & ~SR_Z) | ((~uint32_t(v) >> number) & 1) << 2;
        Uint<Size> mask = Uint<Size>(1u << number);
        if constexpr (O == BitOp::Change) destination.write(c, Uint<Size>(v ^ mask));
        else if constexpr (O == BitOp::Clear) destination.write(c, Uint<Size>(v & ~mask));
        else if constexpr (O == BitOp::Set) destination.write(c, Uint<Size>(v | mask));
    }
};

// TAS: N and Z from the byte as read, V and C cleared, then bit 7 set.
template <Mode M>
struct Tas : TracedHandler<Tas<M>> {
    static constexpr int words = 1 + extensionWords<M, 1>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "TAS", 0, M, op & 7, words); }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        auto operand = Operand<M, 1>::evaluate(c, op & 7, pc + 2);
        uint8_t v = operand.read(c);
        setLogicFlags<1>(c, v);
        operand.write(c, uint8_t(v | 0x80));
    }
};

template <Mode M> using BtstRegister = Bit<BitOp::Test, false, M>;
template <Mode M> using BchgRegister = Bit<BitOp::Change, false, M>;
template <Mode M> using BclrRegister = Bit<BitOp::Clear, false, M>;
template <Mode M> using BsetRegister = Bit<BitOp::Set, false, M>;
template <Mode M> using BtstStatic = Bit<BitOp::Test, true, M>;
template <Mode M> using BchgStatic = Bit<BitOp::Change, true, M>;
template <Mode M> using BclrStatic = Bit<BitOp::Clear, true, M>;
template <Mode M> using BsetStatic = Bit<BitOp::Set, true, M>;

// Destinations: BTST takes every data mode (#imm only with the number in a
// register); BCHG, BCLR and BSET the alterable data modes and d16(PC).
constexpr ModeSet BTST_REGISTER_MODES = MODES_DATA;
constexpr ModeSet BTST_STATIC_MODES = MODES_DATA & ~bit(Mode::Imm);
constexpr ModeSet CHANGE_MODES = MODES_ALTERABLE_DATA | bit(Mode::PcDisp);

}  // namespace

InstructionHandler selectBitHandler(const Decoded& d) {
    Mode m = d.destination;
    bool isStatic = d.source == Mode::Imm;
    switch (d.family) {
    case Family::Btst:
        if (!inSet(isStatic ? BTST_STATIC_MODES : BTST_REGISTER_MODES, m)) return nullptr;
        return isStatic ? pickMode<BtstStatic>(m) : pickMode<BtstRegister>(m);
    case Family::Bchg:
        if (!inSet(CHANGE_MODES, m)) return nullptr;
        return isStatic ? pickMode<BchgStatic>(m) : pickMode<BchgRegister>(m);
    case Family::Bclr:
        if (!inSet(CHANGE_MODES, m)) return nullptr;
        return isStatic ? pickMode<BclrStatic>(m) : pickMode<BclrRegister>(m);
    case Family::Bset:
        if (!inSet(CHANGE_MODES, m)) return nullptr;
        return isStatic ? pickMode<BsetStatic>(m) : pickMode<BsetRegister>(m);
    case Family::Tas:
        return inSet(MODES_ALTERABLE_DATA, m) ? pickMode<Tas>(m) : nullptr;
    default: return nullptr;
    }
}
