// NEG, NEGX, MULU, MULS, DIVU and DIVS.
#include <cstdint>

#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

// This is the address of the vector, not its number: vector 5 at four bytes each.
constexpr uint32_t ZERO_DIVIDE_VECTOR = 0x14;

// The sign bit of a value of the size, moved to bit 0.
template <int Size>
inline uint32_t signBit(uint32_t v) {
    return (v >> (Size * 8 - 1)) & 1;
}

template <int Size, Mode M>
struct Neg : TracedHandler<Neg<Size, M>> {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "NEG", Size, M, op & 7, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        auto operand = Operand<M, Size>::evaluate(c, op & 7, pc + 2);
        Uint<Size> v = operand.read(c);
        Uint<Size> r = Uint<Size>(0u - v);
        // V: r is the sign-bit value exactly when v is, the one case where both are negative
        uint32_t f = r == 0 ? SR_Z : SR_X | SR_C;
        // The shifts put N on bit 3 and V on bit 1. For a byte, v = 0x80 gives r = 0x80 and sets
        // X, N, V and C; v = 0x01 gives r = 0xFF, where v & r = 0x01 has no sign bit, so V stays
        // clear.
        f |= signBit<Size>(r) << 3 | signBit<Size>(v & r) << 1;
        c.sr() = (c.sr() & ~CCR_XNZVC) | f;
        operand.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// Z is only ever cleared, so a chain NEG, NEGX, ... ends with Z set only
// when the whole multi-precision result is zero.
template <int Size, Mode M>
struct Negx : TracedHandler<Negx<Size, M>> {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "NEGX", Size, M, op & 7, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        auto operand = Operand<M, Size>::evaluate(c, op & 7, pc + 2);
        Uint<Size> v = operand.read(c);
        uint32_t sr = c.sr();
        uint32_t x = (sr >> 4) & 1;
        // X carries the borrow from the lower part. Negating the 64-bit value 1, NEG.L turns the
        // low half into 0xFFFFFFFF and sets X, then NEGX.L turns the high half 0 into 0 - 0 - 1 =
        // 0xFFFFFFFF.
        Uint<Size> r = Uint<Size>(0u - v - x);
        // For a zero result the mask leaves the old Z in place; otherwise Z is cleared with the
        // rest.
        uint32_t keep = r == 0 ? ~(SR_X | SR_N | SR_V | SR_C) : ~CCR_XNZVC;
        // A zero result does not rule out a borrow here, unlike in Neg: byte v = 0xFF with X set
        // gives r = 0 and still borrows. Only v and X both zero avoid it.
        uint32_t f = (v | x) != 0 ? SR_X | SR_C : 0;
        f |= signBit<Size>(r) << 3 | signBit<Size>(v & r) << 1;
        c.sr() = (sr & keep) | f;
        operand.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// "NAME source,Dn" with a word source.
[[gnu::cold]] void traceWordSource(ProcessorCore& c, const char* name, Mode m, uint16_t op, int words) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    uint32_t ext = c.pc() + 2;
    // The mnemonic is given no size, so no suffix is printed, while the operand is still decoded
    // as a word.
    t.mnemonic(name).operand(c, m, op & 7, 2, ext).format(",D%u", (op >> 9) & 7u);
    t.write();
}

// N and Z from a 32-bit product, V and C cleared, X kept.
inline void setProductFlags(ProcessorCore& c, uint32_t product) { setLogicFlags<4>(c, product); }

template <Mode M>
struct Mulu : TracedHandler<Mulu<M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) { traceWordSource(c, "MULU", M, op, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        uint32_t s = Operand<M, 2>::evaluate(c, op & 7, pc + 2).read(c);
        uint32_t& d = c.d((op >> 9) & 7);
        // s is 32 bits wide, so the product is unsigned; two uint16_t factors would be promoted to
        // int and could overflow. The largest product, 0xFFFF * 0xFFFF = 0xFFFE0001, fits.
        uint32_t product = s * uint16_t(d);
        d = product;
        setProductFlags(c, product);
        c.pc() = pc + 2 * words;
    }
};

template <Mode M>
struct Muls : TracedHandler<Muls<M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) { traceWordSource(c, "MULS", M, op, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        int32_t s = int16_t(Operand<M, 2>::evaluate(c, op & 7, pc + 2).read(c));
        uint32_t& d = c.d((op >> 9) & 7);
        // Both factors are sign-extended words, so the largest magnitude is 0x8000 * 0x8000 = 2^30
        // and the int product cannot overflow.
        uint32_t product = uint32_t(s * int32_t(int16_t(d)));
        d = product;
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
struct Divu : TracedHandler<Divu<M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) { traceWordSource(c, "DIVU", M, op, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        uint32_t s = Operand<M, 2>::evaluate(c, op & 7, pc + 2).read(c);
        // X survives from the old sr; N, Z, V and C start clear and are added below as the case
        // requires.
        uint32_t f = c.sr() & ~CCR_NZVC;
        if (s == 0) [[unlikely]] {
            c.sr() = f;
            // The return skips the closing pc assignment, which would overwrite the address loaded
            // from the vector. The cleared flags are stored before the frame is pushed.
            return takeZeroDivide(c, pc + 2 * words);
        }
        uint32_t& d = c.d((op >> 9) & 7);
        uint32_t dividend = d;
        // the quotient fits in 16 bits exactly when the upper word is below the divisor
        if ((dividend >> 16) >= s) [[unlikely]] {
            // On overflow the register keeps its dividend. 0x00020000 / 2 ends here, as the
            // quotient would be 0x10000; 0x0001FFFF / 2 still fits, with quotient 0xFFFF and
            // remainder 1.
            f |= SR_V;
        } else {
            uint32_t q = dividend / s;
            uint32_t rem = dividend % s;
            d = (rem << 16) | q;
            f |= (q == 0 ? SR_Z : 0) | (q >> 15) << 3;
        }
        c.sr() = f;
        c.pc() = pc + 2 * words;
    }
};

template <Mode M>
struct Divs : TracedHandler<Divs<M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) { traceWordSource(c, "DIVS", M, op, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        int32_t s = int16_t(Operand<M, 2>::evaluate(c, op & 7, pc + 2).read(c));
        uint32_t f = c.sr() & ~CCR_NZVC;
        if (s == 0) [[unlikely]] {
            c.sr() = f;
            return takeZeroDivide(c, pc + 2 * words);
        }
        uint32_t& d = c.d((op >> 9) & 7);
        int32_t dividend = int32_t(d);
        // -2^31 / -1 has no 32-bit quotient; it overflows like any quotient beyond 16 bits
        if (dividend == INT32_MIN && s == -1) [[unlikely]] {
            f |= SR_V;
        } else {
            // The case excluded above would be undefined behaviour in this division. C++ truncates
            // toward zero and gives the remainder the dividend's sign: -7 / 2 yields -3 and -1,
            // packed as 0xFFFFFFFD.
            int32_t q = dividend / s;
            int32_t rem = dividend % s;
            // One unsigned comparison checks both ends of the range: -32768 maps to 0 and 32767 to
            // 0xFFFF, while 32768 maps to 0x10000 and -32769 wraps to 0xFFFFFFFF.
            if (uint32_t(q) + 32768u > 0xFFFF) {
                f |= SR_V;
            } else {
                d = (uint32_t(rem) << 16) | (uint32_t(q) & 0xFFFF);
                f |= (q == 0 ? SR_Z : 0) | (uint32_t(q) >> 31) << 3;
            }
        }
        c.sr() = f;
        c.pc() = pc + 2 * words;
    }
};

}  // namespace

InstructionHandler selectMulDivHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Neg:
        // The single operand is looked up in d.source although it is also written, so the set must
        // be the alterable one.
        return inSet(MODES_ALTERABLE_DATA, d.source) ? pickSizeMode<Neg>(d.size, d.source) : nullptr;
    case Family::Negx:
        return inSet(MODES_ALTERABLE_DATA, d.source) ? pickSizeMode<Negx>(d.size, d.source) : nullptr;
    // Multiply and divide read a word source whatever d.size holds, so the mode alone picks the
    // handler; of the twelve modes just An is refused.
    case Family::Mulu: return inSet(MODES_DATA, d.source) ? pickMode<Mulu>(d.source) : nullptr;
    case Family::Muls: return inSet(MODES_DATA, d.source) ? pickMode<Muls>(d.source) : nullptr;
    case Family::Divu: return inSet(MODES_DATA, d.source) ? pickMode<Divu>(d.source) : nullptr;
    case Family::Divs: return inSet(MODES_DATA, d.source) ? pickMode<Divs>(d.source) : nullptr;
    default: return nullptr;
    }
}
