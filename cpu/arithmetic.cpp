// ADD, ADDA, ADDI, ADDQ, ADDX and their subtracting twins.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

// X, N, Z, V, C of destination + source (or - source) through the core's helpers.
template <bool Subtract, int Size>
inline void setArithmeticFlags(ProcessorCore& c, Uint<Size> destination, Uint<Size> source) {
    if constexpr (Subtract) {
        if constexpr (Size == 1) c.setFlagsSub8(destination, source);
        else if constexpr (Size == 2) c.setFlagsSub16(destination, source);
        else c.setFlagsSub32(destination, source);
    } else {
        if constexpr (Size == 1) c.setFlagsAdd8(destination, source);
        else if constexpr (Size == 2) c.setFlagsAdd16(destination, source);
        else c.setFlagsAdd32(destination, source);
    }
}

template <bool Subtract, int Size>
inline Uint<Size> combine(Uint<Size> destination, Uint<Size> source) {
    return Subtract ? Uint<Size>(destination - source) : Uint<Size>(destination + source);
}

constexpr const char* nameOf(bool subtract, const char* add, const char* sub) { return subtract ? sub : add; }

// ADD <ea>,Dn
template <bool Subtract, int Size, Mode S>
struct ToRegister {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, nameOf(Subtract, "ADD", "SUB"), Size, S, ea, Mode::Dn, reg, words);
        uint32_t pc = c.pc();
        Uint<Size> s = Operand<S, Size>::evaluate(c, ea, pc + 2).read(c);
        Uint<Size> d = Uint<Size>(c.d(reg));
        Uint<Size> r = combine<Subtract, Size>(d, s);
        setArithmeticFlags<Subtract, Size>(c, d, s);
        writeDataRegister<Size>(c, reg, r);
        c.pc() = pc + 2 * words;
    }
};

// ADD Dn,<ea>
template <bool Subtract, int Size, Mode D>
struct ToMemory {
    static constexpr int words = 1 + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, nameOf(Subtract, "ADD", "SUB"), Size, Mode::Dn, reg, D, ea, words);
        uint32_t pc = c.pc();
        Uint<Size> s = Uint<Size>(c.d(reg));
        auto destination = Operand<D, Size>::evaluate(c, ea, pc + 2);
        Uint<Size> d = destination.read(c);
        Uint<Size> r = combine<Subtract, Size>(d, s);
        setArithmeticFlags<Subtract, Size>(c, d, s);
        destination.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// ADDA <ea>,An: the whole register, no condition codes.
template <bool Subtract, int Size, Mode S>
struct Address {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, nameOf(Subtract, "ADDA", "SUBA"), Size, S, ea, Mode::An, reg, words);
        uint32_t pc = c.pc();
        uint32_t s = Operand<S, Size>::evaluate(c, ea, pc + 2).read(c);
        if constexpr (Size == 2) s = signExtend16(s);
        // read after the source's step, so (An)+,An adds to the stepped register
        if constexpr (Subtract) c.a(reg) -= s;
        else c.a(reg) += s;
        c.pc() = pc + 2 * words;
    }
};

// ADDI #imm,<ea>
template <bool Subtract, int Size, Mode D>
struct Immediate {
    static constexpr int immediateWords = extensionWords<Mode::Imm, Size>();
    static constexpr int words = 1 + immediateWords + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, nameOf(Subtract, "ADDI", "SUBI"), Size, Mode::Imm, 0, D, ea, words);
        uint32_t pc = c.pc();
        Uint<Size> s = Operand<Mode::Imm, Size>::evaluate(c, 0, pc + 2).read(c);
        auto destination = Operand<D, Size>::evaluate(c, ea, pc + 2 + 2 * immediateWords);
        Uint<Size> d = destination.read(c);
        Uint<Size> r = combine<Subtract, Size>(d, s);
        setArithmeticFlags<Subtract, Size>(c, d, s);
        destination.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// ADDQ #q,<ea>: q from bits 11-9, 0 standing for 8. To An over all 32 bits
// and without condition codes.
template <bool Subtract, int Size, Mode D>
struct Quick {
    static constexpr int words = 1 + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        unsigned q = (((op >> 9) - 1) & 7) + 1;
        if (traceOn(c)) [[unlikely]] {
            writeWordColumn(c, c.pc(), words);
            MnemonicText t;
            uint32_t ext = c.pc() + 2;
            t.mnemonic(nameOf(Subtract, "ADDQ", "SUBQ"), Size).format("#$%1X,", q);
            t.operand(c, D, ea, Size, ext).write();
        }
        uint32_t pc = c.pc();
        if constexpr (D == Mode::An) {
            if constexpr (Subtract) c.a(ea) -= q;
            else c.a(ea) += q;
        } else {
            auto destination = Operand<D, Size>::evaluate(c, ea, pc + 2);
            Uint<Size> d = destination.read(c);
            Uint<Size> s = Uint<Size>(q);
            Uint<Size> r = combine<Subtract, Size>(d, s);
            setArithmeticFlags<Subtract, Size>(c, d, s);
            destination.write(c, r);
        }
        c.pc() = pc + 2 * words;
    }
};

// ADDX Dy,Dx and ADDX -(Ay),-(Ax): X joins the sum; Z is only ever cleared,
// so a chain over several parts keeps Z only when every part was zero.
template <bool Subtract, int Size, Mode M>
struct Extended {
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ry = op & 7, rx = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, nameOf(Subtract, "ADDX", "SUBX"), Size, M, ry, M, rx, 1);
        Uint<Size> s = Operand<M, Size>::evaluate(c, ry, 0).read(c);
        auto destination = Operand<M, Size>::evaluate(c, rx, 0);
        Uint<Size> d = destination.read(c);
        uint32_t f = c.sr();
        Uint<Size> x = Uint<Size>((f >> 4) & 1);
        Uint<Size> r, carries, overflow;
        if constexpr (Subtract) {
            r = Uint<Size>(d - s - x);
            carries = Uint<Size>((s & r) | (~d & (s | r)));
            overflow = Uint<Size>((s ^ d) & (r ^ d));
        } else {
            r = Uint<Size>(d + s + x);
            carries = Uint<Size>((s & d) | (~r & (s | d)));
            overflow = Uint<Size>((s ^ r) & (d ^ r));
        }
        f &= ~(SR_X | SR_N | SR_V | SR_C);
        if (r != 0) f &= ~SR_Z;
        if (r & MSB<Size>) f |= SR_N;
        if (overflow & MSB<Size>) f |= SR_V;
        if (carries & MSB<Size>) f |= SR_X | SR_C;
        c.sr() = f;
        destination.write(c, r);
        c.pc() += 2;
    }
};

template <int Size, Mode M> using AddToRegister = ToRegister<false, Size, M>;
template <int Size, Mode M> using SubToRegister = ToRegister<true, Size, M>;
template <int Size, Mode M> using AddToMemory = ToMemory<false, Size, M>;
template <int Size, Mode M> using SubToMemory = ToMemory<true, Size, M>;
template <int Size, Mode M> using Adda = Address<false, Size, M>;
template <int Size, Mode M> using Suba = Address<true, Size, M>;
template <int Size, Mode M> using Addi = Immediate<false, Size, M>;
template <int Size, Mode M> using Subi = Immediate<true, Size, M>;
template <int Size, Mode M> using Addq = Quick<false, Size, M>;
template <int Size, Mode M> using Subq = Quick<true, Size, M>;
template <int Size, Mode M> using Addx = Extended<false, Size, M>;
template <int Size, Mode M> using Subx = Extended<true, Size, M>;

bool validSize(int size) { return size == 1 || size == 2 || size == 4; }

}  // namespace

InstructionHandler selectArithmeticHandler(const Decoded& d) {
    if (!validSize(d.size)) return nullptr;
    bool toMemory = d.variant & TO_MEMORY;
    switch (d.family) {
    case Family::Add:
        return toMemory ? pickSizeMode<AddToMemory>(d.size, d.destination) : pickSizeMode<AddToRegister>(d.size, d.source);
    case Family::Sub:
        return toMemory ? pickSizeMode<SubToMemory>(d.size, d.destination) : pickSizeMode<SubToRegister>(d.size, d.source);
    case Family::Adda: return pickSizeMode<Adda>(d.size, d.source);
    case Family::Suba: return pickSizeMode<Suba>(d.size, d.source);
    case Family::Addi: return pickSizeMode<Addi>(d.size, d.destination);
    case Family::Subi: return pickSizeMode<Subi>(d.size, d.destination);
    case Family::Addq: return pickSizeMode<Addq>(d.size, d.destination);
    case Family::Subq:
        // SUBQ to an address register is not implemented
        return d.destination == Mode::An ? nullptr : pickSizeMode<Subq>(d.size, d.destination);
    case Family::Addx:
    case Family::Subx:
        if (d.source != Mode::Dn && d.source != Mode::PreDec) return nullptr;
        return d.family == Family::Addx ? pickSizeMode<Addx>(d.size, d.source) : pickSizeMode<Subx>(d.size, d.source);
    default: return nullptr;
    }
}
