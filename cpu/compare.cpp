// CMP, CMPA, CMPI, CMPM, TST and CHK.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

constexpr uint32_t CHK_VECTOR_ADDRESS = 0x18;

// N, Z, V, C of destination - source; X and the rest of sr kept.
template <int Size>
inline void setCompareFlags(ProcessorCore& c, Uint<Size> d, Uint<Size> s) {
    Uint<Size> r = Uint<Size>(d - s);
    uint32_t f = c.sr() & ~CCR_NZVC;
    if (r == 0) f |= SR_Z;
    if (r & MSB<Size>) f |= SR_N;
    if ((d ^ s) & (d ^ r) & MSB<Size>) f |= SR_V;
    if (s > d) f |= SR_C;
    c.sr() = f;
}

// CMP <ea>,Dn
template <int Size, Mode S>
struct Cmp {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, "CMP", Size, S, ea, Mode::Dn, reg, words);
        uint32_t pc = c.pc();
        Uint<Size> s = Operand<S, Size>::evaluate(c, ea, pc + 2).read(c);
        setCompareFlags<Size>(c, Uint<Size>(c.d(reg)), s);
        c.pc() = pc + 2 * words;
    }
};

// CMPA <ea>,An: a word source sign-extended, the compare over 32 bits.
template <int Size, Mode S>
struct Cmpa {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, "CMPA", Size, S, ea, Mode::An, reg, words);
        uint32_t pc = c.pc();
        uint32_t s = Operand<S, Size>::evaluate(c, ea, pc + 2).read(c);
        if constexpr (Size == 2) s = signExtend16(s);
        // An read after the source's step: (An)+,An compares with the stepped register
        setCompareFlags<4>(c, c.a(reg), s);
        c.pc() = pc + 2 * words;
    }
};

// CMPI #imm,<ea>
template <int Size, Mode D>
struct Cmpi {
    static constexpr int immediateWords = extensionWords<Mode::Imm, Size>();
    static constexpr int words = 1 + immediateWords + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, "CMPI", Size, Mode::Imm, 0, D, ea, words);
        uint32_t pc = c.pc();
        Uint<Size> d = Operand<D, Size>::evaluate(c, ea, pc + 2 + 2 * immediateWords).read(c);
        Uint<Size> s = Operand<Mode::Imm, Size>::evaluate(c, 0, pc + 2).read(c);
        setCompareFlags<Size>(c, d, s);
        c.pc() = pc + 2 * words;
    }
};

// CMPM (Ay)+,(Ax)+: the source first, so with Ax = Ay the destination is the
// operand after the source.
template <int Size>
struct Cmpm {
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ry = op & 7, rx = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, "CMPM", Size, Mode::PostInc, ry, Mode::PostInc, rx, 1);
        Uint<Size> s = Operand<Mode::PostInc, Size>::evaluate(c, ry, 0).read(c);
        Uint<Size> d = Operand<Mode::PostInc, Size>::evaluate(c, rx, 0).read(c);
        setCompareFlags<Size>(c, d, s);
        c.pc() += 2;
    }
};

template <int Size, Mode M>
struct Tst {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSingleOperand(c, "TST", Size, M, ea, words);
        uint32_t pc = c.pc();
        setLogicFlags<Size>(c, Operand<M, Size>::evaluate(c, ea, pc + 2).read(c));
        c.pc() = pc + 2 * words;
    }
};

// CHK <ea>,Dn: the low word of Dn against 0 and the signed bound; outside
// them, N tells which side and the exception of vector 6 is taken.
template <Mode M>
struct Chk {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]] {
            writeWordColumn(c, c.pc(), words);
            MnemonicText t;
            uint32_t ext = c.pc() + 2;
            t.mnemonic("CHK").operand(c, M, ea, 2, ext).format(",D%u", reg).write();
        }
        uint32_t pc = c.pc();
        int16_t v = int16_t(c.d(reg));
        auto bound = Operand<M, 2>::evaluate(c, ea, pc + 2);
        if (v < 0) {
            c.sr() |= SR_N;
        } else if (v > int16_t(bound.read(c))) {
            c.sr() &= ~SR_N;
        } else {
            c.pc() = pc + 2 * words;
            return;
        }
        pushExceptionFrame(c, pc + 2 * words);
        c.pc() = c.readLong(CHK_VECTOR_ADDRESS);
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
