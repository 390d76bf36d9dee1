// CMP, CMPA, CMPI, CMPM, TST and CHK.
//
// The bus never looks at the registers, so every handler advances pc first
// and addresses its extension words from the instruction's address: a
// closing write then ends the handler, and pc outlives no bus call.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

constexpr uint32_t CHK_VECTOR_ADDRESS = 0x18;

// N, Z, V, C of destination - source; X and the rest of sr kept.
// The signed subtraction gives V, N and Z; C is the unsigned borrow.
template <int Size>
inline void setCompareFlags(ProcessorCore& c, Uint<Size> d, Uint<Size> s) {
    Sint<Size> r;
    uint32_t v = __builtin_sub_overflow(Sint<Size>(d), Sint<Size>(s), &r);
    uint32_t f = c.sr() & ~CCR_NZVC;
    c.sr() = f | uint32_t(s > d) | v << 1 | uint32_t(r == 0) << 2 | uint32_t(r < 0) << 3;
}

// CMP <ea>,Dn
template <int Size, Mode S>
struct Cmp : TracedHandler<Cmp<Size, S>> {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, "CMP", Size, S, op & 7, Mode::Dn, (op >> 9) & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        Uint<Size> s = Operand<S, Size>::evaluate(c, op & 7, pc + 2).read(c);
        setCompareFlags<Size>(c, Uint<Size>(c.d((op >> 9) & 7)), s);
    }
};

// CMPA <ea>,An: a word source sign-extended, the compare over 32 bits.
template <int Size, Mode S>
struct Cmpa : TracedHandler<Cmpa<Size, S>> {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, "CMPA", Size, S, op & 7, Mode::An, (op >> 9) & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        uint32_t s = Operand<S, Size>::evaluate(c, op & 7, pc + 2).read(c);
        if constexpr (Size == 2) s = signExtend16(s);
        // An read after the source's step: (An)+,An compares with the stepped register
        setCompareFlags<4>(c, c.a((op >> 9) & 7), s);
    }
};

// CMPI #imm,<ea>
template <int Size, Mode D>
struct Cmpi : TracedHandler<Cmpi<Size, D>> {
    static constexpr int immediateWords = extensionWords<Mode::Imm, Size>();
    static constexpr int words = 1 + immediateWords + extensionWords<D, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, "CMPI", Size, Mode::Imm, 0, D, op & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        Uint<Size> d, s;
        if constexpr (D == Mode::Dn) {
            // the immediate is the only bus read
            s = Operand<Mode::Imm, Size>{0, pc + 2}.read(c);
            d = Uint<Size>(c.d(op & 7));
        } else {
            d = Operand<D, Size>::evaluate(c, op & 7, pc + 2 + 2 * immediateWords).read(c);
            s = Operand<Mode::Imm, Size>{0, pc + 2}.read(c);
        }
        setCompareFlags<Size>(c, d, s);
    }
};

// CMPM (Ay)+,(Ax)+: the source first, so with Ax = Ay the destination is the
// operand after the source.
template <int Size>
struct Cmpm : TracedHandler<Cmpm<Size>> {
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, "CMPM", Size, Mode::PostInc, op & 7, Mode::PostInc, (op >> 9) & 7, 1);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        c.pc() += 2;
        Uint<Size> s = Operand<Mode::PostInc, Size>::evaluate(c, op & 7, 0).read(c);
        Uint<Size> d = Operand<Mode::PostInc, Size>::evaluate(c, (op >> 9) & 7, 0).read(c);
        setCompareFlags<Size>(c, d, s);
    }
};

template <int Size, Mode M>
struct Tst : TracedHandler<Tst<Size, M>> {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "TST", Size, M, op & 7, words); }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        setLogicFlags<Size>(c, Operand<M, Size>::evaluate(c, op & 7, pc + 2).read(c));
    }
};

// The exception of a failed bounds check, returning to the next instruction.
[[gnu::cold, gnu::noinline]] void boundsException(ProcessorCore& c, uint32_t returnAddress) {
    pushExceptionFrame(c, returnAddress);
    c.pc() = c.readLong(CHK_VECTOR_ADDRESS);
}

// CHK <ea>,Dn: the low word of Dn against 0 and the signed bound; outside
// them, N tells which side and the exception of vector 6 is taken.
template <Mode M>
struct Chk : TracedHandler<Chk<M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) {
        writeWordColumn(c, c.pc(), words);
        MnemonicText t;
        uint32_t ext = c.pc() + 2;
        t.mnemonic("CHK").operand(c, M, op & 7, 2, ext).comma().operand(c, Mode::Dn, (op >> 9) & 7, 2, ext).write();
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc(), next = pc + 2 * words;
        c.pc() = next;
        int16_t v = int16_t(c.d((op >> 9) & 7));
        auto bound = Operand<M, 2>::evaluate(c, op & 7, pc + 2);
        if (v < 0) {
            c.sr() |= SR_N;
        } else if (v > int16_t(bound.read(c))) {
            c.sr() &= ~SR_N;
        } else {
            return;
        }
        boundsException(c, next);
    }
};

InstructionHandler pickCmpm(int size) {
    switch (size) {
    case 1: return &Cmpm<1>::run;
    case 2: return &Cmpm<2>::run;
    case 4: return &Cmpm<4>::run;
    default: return nullptr;
    }
}

bool validSize(int size) { return size == 1 || size == 2 || size == 4; }

}  // namespace

InstructionHandler selectCompareHandler(const Decoded& d) {
    if (!validSize(d.size)) return nullptr;
    switch (d.family) {
    case Family::Cmp: return pickSizeMode<Cmp>(d.size, d.source);
    case Family::Cmpa: return pickSizeMode<Cmpa>(d.size, d.source);
    case Family::Cmpi: return pickSizeMode<Cmpi>(d.size, d.destination);
    case Family::Cmpm: return pickCmpm(d.size);
    case Family::Tst: return pickSizeMode<Tst>(d.size, d.destination);
    case Family::Chk: return d.size == 2 ? pickMode<Chk>(d.source) : nullptr;
    default: return nullptr;
    }
}
