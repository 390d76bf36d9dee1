// NEG, NEGX, MULU, MULS, DIVU and DIVS.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

constexpr uint32_t ZERO_DIVIDE_VECTOR = 0x14;

template <int Size, Mode M>
struct Neg {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned reg = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSingleOperand(c, "NEG", Size, M, reg, words);
        uint32_t pc = c.pc();
        auto operand = Operand<M, Size>::evaluate(c, reg, pc + 2);
        Uint<Size> v = operand.read(c);
        Uint<Size> r = Uint<Size>(0u - v);
        uint32_t f = c.sr() & ~CCR_XNZVC;
        if (r == 0) f |= SR_Z;
        else f |= SR_X | SR_C;
        if (r & MSB<Size>) f |= SR_N;
        if (r == MSB<Size>) f |= SR_V;
        c.sr() = f;
        operand.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// Z is only ever cleared, so a chain NEG, NEGX, ... ends with Z set only
// when the whole multi-precision result is zero.
template <int Size, Mode M>
struct Negx {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned reg = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSingleOperand(c, "NEGX", Size, M, reg, words);
        uint32_t pc = c.pc();
        auto operand = Operand<M, Size>::evaluate(c, reg, pc + 2);
        Uint<Size> v = operand.read(c);
        uint32_t sr = c.sr();
        uint32_t x = (sr >> 4) & 1;
        Uint<Size> r = Uint<Size>(0u - v - x);
        uint32_t f = sr & ~(SR_X | SR_N | SR_V | SR_C);
        if (r != 0) f &= ~SR_Z;
        if (r & MSB<Size>) f |= SR_N;
        if (v & r & MSB<Size>) f |= SR_V;
        if ((v | x) != 0) f |= SR_X | SR_C;
        c.sr() = f;
        operand.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// "NAME source,Dn" with a word source.
[[gnu::cold, gnu::noinline]] void traceWordSource(ProcessorCore& c, const char* name, Mode m, unsigned sreg,
                                                  unsigned dreg, int words) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    uint32_t ext = c.pc() + 2;
    t.mnemonic(name).operand(c, m, sreg, 2, ext).format(",D%u", dreg);
    t.write();
}

// N and Z from a 32-bit product, V and C cleared, X kept.
inline void setProductFlags(ProcessorCore& c, uint32_t product) { setLogicFlags<4>(c, product); }

template <Mode M>
struct Mulu {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned sreg = op & 7, dreg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceWordSource(c, "MULU", M, sreg, dreg, words);
        uint32_t pc = c.pc();
        uint32_t s = Operand<M, 2>::evaluate(c, sreg, pc + 2).read(c);
        uint32_t product = s * uint16_t(c.d(dreg));
        c.d(dreg) = product;
        setProductFlags(c, product);
        c.pc() = pc + 2 * words;
    }
};

template <Mode M>
struct Muls {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned sreg = op & 7, dreg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceWordSource(c, "MULS", M, sreg, dreg, words);
        uint32_t pc = c.pc();
        int32_t s = int16_t(Operand<M, 2>::evaluate(c, sreg, pc + 2).read(c));
        uint32_t product = uint32_t(s * int32_t(int16_t(c.d(dreg))));
        c.d(dreg) = product;
        setProductFlags(c, product);
        c.pc() = pc + 2 * words;
    }
};

// The zero-divide exception: the frame returns to the next instruction.
[[gnu::cold, gnu::noinline]] void takeZeroDivide(ProcessorCore& c, uint32_t nextPc) {
    pushExceptionFrame(c, nextPc);
    c.pc() = c.readLong(ZERO_DIVIDE_VECTOR);
}

template <Mode M>
struct Divu {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned sreg = op & 7, dreg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceWordSource(c, "DIVU", M, sreg, dreg, words);
        uint32_t pc = c.pc();
        uint32_t s = Operand<M, 2>::evaluate(c, sreg, pc + 2).read(c);
        uint32_t f = c.sr() & ~CCR_NZVC;
        if (s == 0) [[unlikely]] {
            c.sr() = f;
            takeZeroDivide(c, pc + 2 * words);
            return;
        }
        uint32_t dividend = c.d(dreg);
        uint32_t q = dividend / s;
        if (q > 0xFFFF) {
            f |= SR_V;
        } else {
            uint32_t rem = dividend % s;
            c.d(dreg) = (rem << 16) | q;
            if (q == 0) f |= SR_Z;
            if (q & 0x8000) f |= SR_N;
        }
        c.sr() = f;
        c.pc() = pc + 2 * words;
    }
};

template <Mode M>
struct Divs {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned sreg = op & 7, dreg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceWordSource(c, "DIVS", M, sreg, dreg, words);
        uint32_t pc = c.pc();
        int64_t s = int16_t(Operand<M, 2>::evaluate(c, sreg, pc + 2).read(c));
        uint32_t f = c.sr() & ~CCR_NZVC;
        if (s == 0) [[unlikely]] {
            c.sr() = f;
            takeZeroDivide(c, pc + 2 * words);
            return;
        }
        // 64-bit, so -2^31 / -1 is an ordinary overflow
        int64_t dividend = int32_t(c.d(dreg));
        int64_t q = dividend / s;
        if (q < -32768 || q > 32767) {
            f |= SR_V;
        } else {
            int64_t rem = dividend - q * s;
            c.d(dreg) = (uint32_t(rem) << 16) | (uint32_t(q) & 0xFFFF);
            if (q == 0) f |= SR_Z;
            if (q < 0) f |= SR_N;
        }
        c.sr() = f;
        c.pc() = pc + 2 * words;
    }
};

}  // namespace

InstructionHandler selectMulDivHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Neg:
        return inSet(MODES_ALTERABLE_DATA, d.source) ? pickSizeMode<Neg>(d.size, d.source) : nullptr;
    case Family::Negx:
        return inSet(MODES_ALTERABLE_DATA, d.source) ? pickSizeMode<Negx>(d.size, d.source) : nullptr;
    case Family::Mulu: return inSet(MODES_DATA, d.source) ? pickMode<Mulu>(d.source) : nullptr;
    case Family::Muls: return inSet(MODES_DATA, d.source) ? pickMode<Muls>(d.source) : nullptr;
    case Family::Divu: return inSet(MODES_DATA, d.source) ? pickMode<Divu>(d.source) : nullptr;
    case Family::Divs: return inSet(MODES_DATA, d.source) ? pickMode<Divs>(d.source) : nullptr;
    default: return nullptr;
    }
}
