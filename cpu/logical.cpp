// AND, OR, EOR, NOT, ANDI, ORI, EORI, and the immediate forms on CCR and SR.
//
// The bus never looks at the registers, so every handler advances pc first
// and addresses its extension words from the instruction's address: a
// closing write then ends the handler, and pc outlives no bus call.
#include "core/log_stream.h"
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

// The operation is a template parameter of the handlers below, so combine and the mnemonic names
// are settled at compile time and execute never tests which operation it runs.
enum class Logic { And, Or, Eor };

// Both arguments must deduce the same T, which is why callers narrow the register to Uint<Size>
// first. The casts bring the result back to T, since bytes and words are promoted to int by the
// operators.
template <Logic L, typename T>
constexpr T combine(T a, T b) {
    if constexpr (L == Logic::And) return T(a & b);
    else if constexpr (L == Logic::Or) return T(a | b);
    else return T(a ^ b);
}

template <Logic L>
constexpr const char* registerName = L == Logic::And ? "AND" : L == Logic::Or ? "OR" : "EOR";
template <Logic L>
constexpr const char* immediateName = L == Logic::And ? "ANDI" : L == Logic::Or ? "ORI" : "EORI";

// AND/OR <ea>,Dn
template <Logic L, int Size, Mode S>
struct ToRegister : TracedHandler<ToRegister<L, Size, S>> {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, registerName<L>, Size, S, op & 7, Mode::Dn, (op >> 9) & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        // c.pc() is already past the instruction here, so the extension address comes from the
        // saved pc. The PC-relative modes use that address as their base, so passing c.pc() would
        // shift their targets. evaluate also applies any (An)+ or -(An) step.
        Uint<Size> s = Operand<S, Size>::evaluate(c, op & 7, pc + 2).read(c);
        unsigned reg = (op >> 9) & 7;
        // Just the low Size bytes take part, and writeDataRegister keeps the rest. AND.B with D0 =
        // 0x12345678 and s = 0x0F gives r = 0x08 and D0 = 0x12345608, with N and Z clear.
        Uint<Size> r = combine<L>(Uint<Size>(c.d(reg)), s);
        setLogicFlags<Size>(c, r);
        writeDataRegister<Size>(c, reg, r);
    }
};

// AND/OR/EOR Dn,<ea>
template <Logic L, int Size, Mode D>
struct ToOperand : TracedHandler<ToOperand<L, Size, D>> {
    static constexpr int words = 1 + extensionWords<D, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, registerName<L>, Size, Mode::Dn, (op >> 9) & 7, D, op & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        // The operand is evaluated once and then both read and written, so (An)+ and -(An) step An
        // a single time and both accesses hit the same address.
        auto destination = Operand<D, Size>::evaluate(c, op & 7, pc + 2);
        Uint<Size> d = destination.read(c);
        Uint<Size> r = combine<L>(d, Uint<Size>(c.d((op >> 9) & 7)));
        setLogicFlags<Size>(c, r);
        destination.write(c, r);
    }
};

// ANDI/ORI/EORI #imm,<ea>: the destination's words follow the immediate.
template <Logic L, int Size, Mode D>
struct Immediate : TracedHandler<Immediate<L, Size, D>> {
    static constexpr int immediateWords = extensionWords<Mode::Imm, Size>();
    // The longest case is a long immediate with an abs.L destination: 1 + 2 + 2 = 5 words, which
    // is exactly MAX_INSTRUCTION_WORDS.
    static constexpr int words = 1 + immediateWords + extensionWords<D, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, immediateName<L>, Size, Mode::Imm, 0, D, op & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        if constexpr (D == Mode::Dn) {
            // the immediate is the only bus read
            Uint<Size> s = Operand<Mode::Imm, Size>{0, pc + 2}.read(c);
            unsigned reg = op & 7;
            Uint<Size> r = combine<L>(Uint<Size>(c.d(reg)), s);
            setLogicFlags<Size>(c, r);
            writeDataRegister<Size>(c, reg, r);
        } else {
            // The destination's extension words start at pc + 4 after a byte or word immediate and
            // at pc + 6 after a long one. The bus sees these words first, then the operand, then
            // the immediate, so moving the immediate's read up would change the order of accesses.
            auto destination = Operand<D, Size>::evaluate(c, op & 7, pc + 2 + 2 * immediateWords);
            Uint<Size> d = destination.read(c);
            Uint<Size> s = Operand<Mode::Imm, Size>{0, pc + 2}.read(c);
            Uint<Size> r = combine<L>(d, s);
            setLogicFlags<Size>(c, r);
            destination.write(c, r);
        }
    }
};

template <int Size, Mode D>
struct Not : TracedHandler<Not<Size, D>> {
    static constexpr int words = 1 + extensionWords<D, Size>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "NOT", Size, D, op & 7, words); }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        auto destination = Operand<D, Size>::evaluate(c, op & 7, pc + 2);
        // The complement is computed as a wider integer and must be cut back before the flags are
        // set: for a byte 0x0F it is 0xFFFFFFF0, stored as 0xF0, which sets N. Uncut, a byte 0xFF
        // would not look like zero.
        Uint<Size> r = Uint<Size>(~destination.read(c));
        setLogicFlags<Size>(c, r);
        destination.write(c, r);
    }
};

// #imm8,CCR: the whole byte acts on bits 7-0 of sr; ANDI keeps bits 15-8.
template <Logic L>
struct ToCcr : TracedHandler<ToCcr<L>> {
    static void trace(ProcessorCore& c, uint16_t) {
        // The trace runs before execute, so pc still points at the opcode word here.
        writeWordColumn(c, c.pc(), 2);
        MnemonicText t;
        uint32_t ext = c.pc() + 2;
        t.mnemonic(immediateName<L>).operand(c, Mode::Imm, 0, 1, ext).text(",CCR").write();
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t) {
        uint32_t pc = c.pc();
        c.pc() = pc + 4;
        // The immediate is the low byte of its extension word, and the 68000 stores words high
        // byte first, hence pc + 3.
        uint32_t imm = c.readByte(pc + 3);
        // With ones above the byte, ANDI leaves the system half alone: sr 0x2715 with #$1E becomes
        // 0x2715 & 0xFF1E = 0x2714. OR and EOR need no filling because zeros change nothing. S
        // therefore stays as it was and no stack swap is needed.
        if constexpr (L == Logic::And) imm |= 0xFF00;
        c.sr() = combine<L>(c.sr(), imm);
    }
};

// The text of a to-SR form, "ORI #$%04X,SR" and the like, after its column.
template <Logic L>
MnemonicText& srText(ProcessorCore& c, MnemonicText& t) {
    writeWordColumn(c, c.pc(), 2);
    uint32_t ext = c.pc() + 2;
    // The caller's own t is returned still open, so userState can append the trap message while
    // trace just ends the line.
    return t.mnemonic(immediateName<L>).operand(c, Mode::Imm, 0, 2, ext).text(",SR");
}

// #imm16,SR: privileged. In user state the text is written whatever
// DISP_CODE says and the instruction traps through the vector at 0xB0.
template <Logic L>
struct ToSr {
    [[gnu::cold, gnu::noinline]] static void userState(ProcessorCore& c, uint16_t op) {
        MnemonicText t;
        srText<L>(c, t).text(" ").text(USER_STATE_TRAP_MESSAGE);
        // The message already ends in a newline, so the text goes straight to the log; t.write()
        // would add a second one.
        logStream.write(t.str());
        // Neither pc nor sr has been changed by this handler when the trap is taken.
        takeTrap(c, op);
    }
    [[gnu::cold, gnu::noinline]] static void trace(ProcessorCore& c) {
        MnemonicText t;
        srText<L>(c, t).write();
    }
    static void run(ProcessorCore& c, uint16_t op) {
        // The privilege test precedes the trace test because userState writes the listing itself;
        // the other way round, a traced trap would be listed twice. TracedHandler does not fit
        // here for the same reason.
        if (!(c.sr() & SR_S)) [[unlikely]]
            return userState(c, op);
        if (traceOn(c)) [[unlikely]]
            trace(c);
        uint32_t pc = c.pc();
        c.pc() = pc + 4;
        uint32_t imm = c.readWord(pc + 2);
        // The old sr must be saved before it is overwritten, and the swap check runs after both. S
        // was set on entry, so the one possible change is to user state: ANDI #$DFFF turns 0x2700
        // into 0x0700, and EORI with bit 13 set also clears S, while ORI cannot.
        c.previousSr = c.sr();
        c.sr() = combine<L>(c.sr(), imm);
        swapStacksIfModeChanged(c);
    }
};

// These aliases bind the operation and leave size and mode open, the template shape that
// pickSizeMode is given below.
template <int Size, Mode M> using AndToRegister = ToRegister<Logic::And, Size, M>;
template <int Size, Mode M> using OrToRegister = ToRegister<Logic::Or, Size, M>;
template <int Size, Mode M> using AndToOperand = ToOperand<Logic::And, Size, M>;
template <int Size, Mode M> using OrToOperand = ToOperand<Logic::Or, Size, M>;
template <int Size, Mode M> using EorToOperand = ToOperand<Logic::Eor, Size, M>;
template <int Size, Mode M> using Andi = Immediate<Logic::And, Size, M>;
template <int Size, Mode M> using Ori = Immediate<Logic::Or, Size, M>;
template <int Size, Mode M> using Eori = Immediate<Logic::Eor, Size, M>;

bool validSize(int size) { return size == 1 || size == 2 || size == 4; }

}  // namespace

InstructionHandler selectLogicalHandler(const Decoded& d) {
    // The CCR and SR forms have a fixed size and no effective address, so they are chosen before
    // d.size is checked.
    switch (d.family) {
    case Family::AndiToCcr: return &ToCcr<Logic::And>::run;
    case Family::OriToCcr: return &ToCcr<Logic::Or>::run;
    case Family::EoriToCcr: return &ToCcr<Logic::Eor>::run;
    case Family::AndiToSr: return &ToSr<Logic::And>::run;
    case Family::OriToSr: return &ToSr<Logic::Or>::run;
    case Family::EoriToSr: return &ToSr<Logic::Eor>::run;
    default: break;
    }
    if (!validSize(d.size)) return nullptr;
    bool toOperand = d.variant & TO_MEMORY;
    switch (d.family) {
    case Family::And:
    case Family::Or:
        if (toOperand) {
            // Dn is refused as a destination here; AND and OR between two data registers run
            // through ToRegister, whose source set includes Dn. A null result means that no
            // handler exists for the combination.
            if (!inSet(MODES_ALTERABLE_MEMORY, d.destination)) return nullptr;
            return d.family == Family::And ? pickSizeMode<AndToOperand>(d.size, d.destination)
                                           : pickSizeMode<OrToOperand>(d.size, d.destination);
        }
        if (!inSet(MODES_DATA, d.source)) return nullptr;
        return d.family == Family::And ? pickSizeMode<AndToRegister>(d.size, d.source)
                                       : pickSizeMode<OrToRegister>(d.size, d.source);
    case Family::Eor:
        // EOR has no form with a register destination and a general source, so Dn is accepted as
        // the destination operand instead.
        if (!toOperand || !inSet(MODES_ALTERABLE_DATA, d.destination)) return nullptr;
        return pickSizeMode<EorToOperand>(d.size, d.destination);
    case Family::Not:
        return inSet(MODES_ALTERABLE_DATA, d.destination) ? pickSizeMode<Not>(d.size, d.destination) : nullptr;
    case Family::Andi:
    case Family::Ori:
    case Family::Eori:
        if (!inSet(MODES_ALTERABLE_DATA, d.destination)) return nullptr;
        return d.family == Family::Andi  ? pickSizeMode<Andi>(d.size, d.destination)
               : d.family == Family::Ori ? pickSizeMode<Ori>(d.size, d.destination)
                                         : pickSizeMode<Eori>(d.size, d.destination);
    default: return nullptr;
    }
}
