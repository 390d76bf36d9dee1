// ADD, ADDA, ADDI, ADDQ, ADDX and their subtracting twins.
//
// The bus never looks at the registers, so every handler advances pc first
// and addresses its extension words from the instruction's address: a
// closing write then ends the handler, and pc outlives no bus call.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

// X, N, Z, V, C of destination + source (or - source) through the core's helpers.
template <bool Subtract, int Size>
inline void setArithmeticFlags(ProcessorCore& c, Uint<Size> destination, Uint<Size> source) {
    // Callers pass the values from before the operation, destination first, because a difference
    // depends on which is which. Size is settled at compile time, so each instance keeps a single
    // helper call.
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

// The outer cast cuts the result back to the operand width, since C++ widens bytes and words to
// int before adding. For bytes, 0xFF + 0x01 gives 0x100 and is kept as 0x00, and 0x00 - 0x01 is
// kept as 0xFF.
template <bool Subtract, int Size>
inline Uint<Size> combine(Uint<Size> destination, Uint<Size> source) {
    return Subtract ? Uint<Size>(destination - source) : Uint<Size>(destination + source);
}

constexpr const char* nameOf(bool subtract, const char* add, const char* sub) { return subtract ? sub : add; }

// ADD <ea>,Dn
template <bool Subtract, int Size, Mode S>
struct ToRegister : TracedHandler<ToRegister<Subtract, Size, S>> {
    // The trace column and the step of pc share this count, so the listing and the execution agree
    // on the instruction's length.
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, nameOf(Subtract, "ADD", "SUB"), Size, S, op & 7, Mode::Dn, (op >> 9) & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        // The extension words are addressed from the saved pc, because c.pc() already points at
        // the next instruction here.
        Uint<Size> s = Operand<S, Size>::evaluate(c, op & 7, pc + 2).read(c);
        unsigned reg = (op >> 9) & 7;
        Uint<Size> d = Uint<Size>(c.d(reg));
        // The flags need the old d, which is why it is copied out before the register is
        // overwritten.
        setArithmeticFlags<Subtract, Size>(c, d, s);
        writeDataRegister<Size>(c, reg, combine<Subtract, Size>(d, s));
    }
};

// ADD Dn,<ea>
template <bool Subtract, int Size, Mode D>
struct ToMemory : TracedHandler<ToMemory<Subtract, Size, D>> {
    static constexpr int words = 1 + extensionWords<D, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, nameOf(Subtract, "ADD", "SUB"), Size, Mode::Dn, (op >> 9) & 7, D, op & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        // One evaluated operand serves both the read and the write, so the result goes back to the
        // address the old value came from and the effective address is not worked out twice.
        auto destination = Operand<D, Size>::evaluate(c, op & 7, pc + 2);
        Uint<Size> d = destination.read(c);
        Uint<Size> s = Uint<Size>(c.d((op >> 9) & 7));
        setArithmeticFlags<Subtract, Size>(c, d, s);
        destination.write(c, combine<Subtract, Size>(d, s));
    }
};

// ADDA <ea>,An: the whole register, no condition codes.
template <bool Subtract, int Size, Mode S>
struct Address : TracedHandler<Address<Subtract, Size, S>> {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, nameOf(Subtract, "ADDA", "SUBA"), Size, S, op & 7, Mode::An, (op >> 9) & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        uint32_t s = Operand<S, Size>::evaluate(c, op & 7, pc + 2).read(c);
        // A word source counts as signed over all 32 bits: 0xFFFE becomes 0xFFFFFFFE, so ADDA.W
        // lowers An by 2.
        if constexpr (Size == 2) s = signExtend16(s);
        // read after the source's step, so (An)+,An adds to the stepped register
        uint32_t& an = c.a((op >> 9) & 7);
        if constexpr (Subtract) an -= s;
        else an += s;
    }
};

// ADDI #imm,<ea>
template <bool Subtract, int Size, Mode D>
struct Immediate : TracedHandler<Immediate<Subtract, Size, D>> {
    // The immediate's words come straight after the opcode, and the destination's words after
    // them. ADDI.L #imm,d16(An) has 2 immediate words and 1 displacement word, so words is 4, pc
    // moves by 8 and the displacement is read at pc + 6.
    static constexpr int immediateWords = extensionWords<Mode::Imm, Size>();
    static constexpr int words = 1 + immediateWords + extensionWords<D, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, nameOf(Subtract, "ADDI", "SUBI"), Size, Mode::Imm, 0, D, op & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        // Built directly instead of through evaluate, as the address of the immediate is already
        // known.
        Uint<Size> s = Operand<Mode::Imm, Size>{0, pc + 2}.read(c);
        auto destination = Operand<D, Size>::evaluate(c, op & 7, pc + 2 + 2 * immediateWords);
        Uint<Size> d = destination.read(c);
        setArithmeticFlags<Subtract, Size>(c, d, s);
        destination.write(c, combine<Subtract, Size>(d, s));
    }
};

// ADDQ #q,<ea>: q from bits 11-9, 0 standing for 8. To An over all 32 bits
// and without condition codes.
template <bool Subtract, int Size, Mode D>
struct Quick : TracedHandler<Quick<Subtract, Size, D>> {
    static constexpr int words = 1 + extensionWords<D, Size>();
    // Taking 1 off before the mask makes field 0 wrap to 7 and come out as 8, while field 3 gives
    // 2 and then 3. The opcode bits above the field are still in the shifted value, and the mask
    // drops them.
    static unsigned quickValue(uint16_t op) { return (((op >> 9) - 1) & 7) + 1; }
    static void trace(ProcessorCore& c, uint16_t op) {
        writeWordColumn(c, c.pc(), words);
        MnemonicText t;
        uint32_t ext = c.pc() + 2;
        t.mnemonic(nameOf(Subtract, "ADDQ", "SUBQ"), Size).quick(quickCount((op >> 9) & 7)).comma();
        t.operand(c, D, op & 7, Size, ext).write();
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        unsigned q = quickValue(op);
        // Size has no part in this sum, so a word ADDQ to An can change the upper half as well.
        if constexpr (D == Mode::An) {
            uint32_t& an = c.a(op & 7);
            if constexpr (Subtract) an -= q;
            else an += q;
        } else {
            auto destination = Operand<D, Size>::evaluate(c, op & 7, pc + 2);
            Uint<Size> d = destination.read(c);
            Uint<Size> s = Uint<Size>(q);
            setArithmeticFlags<Subtract, Size>(c, d, s);
            destination.write(c, combine<Subtract, Size>(d, s));
        }
    }
};

// ADDX Dy,Dx and ADDX -(Ay),-(Ax): X joins the sum; Z is only ever cleared,
// so a chain over several parts keeps Z only when every part was zero.
template <bool Subtract, int Size, Mode M>
struct Extended : TracedHandler<Extended<Subtract, Size, M>> {
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, nameOf(Subtract, "ADDX", "SUBX"), Size, M, op & 7, M, (op >> 9) & 7, 1);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        c.pc() += 2;
        // The source is evaluated and read in full before the destination is evaluated. This
        // matters when both fields name the same register: a long ADDX -(A0),-(A0) with A0 at
        // 0x1000 takes the source from 0x0FFC and the destination from 0x0FF8. The extension
        // address is 0 because neither Dn nor -(An) has extension words, which holds only while
        // selectArithmeticHandler admits just those two modes.
        Uint<Size> s = Operand<M, Size>::evaluate(c, op & 7, 0).read(c);
        auto destination = Operand<M, Size>::evaluate(c, (op >> 9) & 7, 0);
        Uint<Size> d = destination.read(c);
        uint32_t f = c.sr();
        Uint<Size> x = Uint<Size>((f >> 4) & 1);
        Uint<Size> r, carries, overflow;
        if constexpr (Subtract) {
            r = Uint<Size>(d - s - x);
            // The top bit of this expression is the borrow. Comparing s with d alone would miss
            // the part X plays: for bytes, d = s = 0x10 with X = 1 give r = 0xFF, and ~d & (s | r)
            // is 0xEF, whose top bit reports the borrow.
            carries = Uint<Size>((s & r) | (~d & (s | r)));
            // Overflow needs operands of different sign and a result whose sign differs from d.
            overflow = Uint<Size>((s ^ d) & (r ^ d));
        } else {
            r = Uint<Size>(d + s + x);
            // The same idea for a sum: a carry leaves the top bit if both operands have it, or if
            // one has it and the result lost it. For bytes, d = 0x7F, s = 0 and X = 1 give r =
            // 0x80: no carry, but overflow is set because r differs in sign from both operands.
            carries = Uint<Size>((s & d) | (~r & (s | d)));
            overflow = Uint<Size>((s ^ r) & (d ^ r));
        }
        constexpr unsigned TOP = Size * 8 - 1;
        uint32_t c1 = (uint32_t(carries) >> TOP) & 1;
        // SR_Z joins the cleared bits only for a nonzero result. A zero result leaves Z as it was
        // found, so a chain has to start with Z set for the final Z to mean anything.
        f &= ~(SR_X | SR_N | SR_V | SR_C | (r != 0 ? SR_Z : 0));
        // The carry goes to C at bit 0 and also to X at bit 4, where the next part of a chain
        // picks it up. A zero result with a carry sets 0x11.
        f |= ((uint32_t(r) >> TOP) & 1) << 3 | ((uint32_t(overflow) >> TOP) & 1) << 1 | c1 | c1 << 4;
        c.sr() = f;
        destination.write(c, r);
    }
};

// pickSizeMode takes templates over size and mode only, so these aliases fix the direction
// beforehand.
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

// Maps a decoded instruction to the handler instance for its size and mode. A null result means
// that no handler here covers it, so the caller has to check before calling.
InstructionHandler selectArithmeticHandler(const Decoded& d) {
    if (!validSize(d.size)) return nullptr;
    bool toMemory = d.variant & TO_MEMORY;
    switch (d.family) {
    case Family::Add:
        // The instance depends on the operand that is not the plain data register: the destination
        // when writing to memory, otherwise the source. The register number itself stays in the
        // opcode and is read at run time.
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
        // Extended uses one mode for both operands, so the source mode alone picks the instance.
        if (d.source != Mode::Dn && d.source != Mode::PreDec) return nullptr;
        return d.family == Family::Addx ? pickSizeMode<Addx>(d.size, d.source) : pickSizeMode<Subx>(d.size, d.source);
    default: return nullptr;
    }
}
