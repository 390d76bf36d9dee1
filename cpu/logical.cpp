// AND, OR, EOR, NOT, ANDI, ORI, EORI, and the immediate forms on CCR and SR.
#include "core/log_stream.h"
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

enum class Logic { And, Or, Eor };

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
struct ToRegister {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, registerName<L>, Size, S, ea, Mode::Dn, reg, words);
        uint32_t pc = c.pc();
        Uint<Size> s = Operand<S, Size>::evaluate(c, ea, pc + 2).read(c);
        Uint<Size> r = combine<L>(Uint<Size>(c.d(reg)), s);
        setLogicFlags<Size>(c, r);
        writeDataRegister<Size>(c, reg, r);
        c.pc() = pc + 2 * words;
    }
};

// AND/OR/EOR Dn,<ea>
template <Logic L, int Size, Mode D>
struct ToOperand {
    static constexpr int words = 1 + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, registerName<L>, Size, Mode::Dn, reg, D, ea, words);
        uint32_t pc = c.pc();
        auto destination = Operand<D, Size>::evaluate(c, ea, pc + 2);
        Uint<Size> d = destination.read(c);
        Uint<Size> r = combine<L>(d, Uint<Size>(c.d(reg)));
        setLogicFlags<Size>(c, r);
        destination.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// ANDI/ORI/EORI #imm,<ea>: the destination's words follow the immediate.
template <Logic L, int Size, Mode D>
struct Immediate {
    static constexpr int immediateWords = extensionWords<Mode::Imm, Size>();
    static constexpr int words = 1 + immediateWords + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, immediateName<L>, Size, Mode::Imm, 0, D, ea, words);
        uint32_t pc = c.pc();
        auto destination = Operand<D, Size>::evaluate(c, ea, pc + 2 + 2 * immediateWords);
        Uint<Size> d = destination.read(c);
        Uint<Size> s = Operand<Mode::Imm, Size>{0, pc + 2}.read(c);
        Uint<Size> r = combine<L>(d, s);
        setLogicFlags<Size>(c, r);
        destination.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

template <int Size, Mode D>
struct Not {
    static constexpr int words = 1 + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSingleOperand(c, "NOT", Size, D, ea, words);
        uint32_t pc = c.pc();
        auto destination = Operand<D, Size>::evaluate(c, ea, pc + 2);
        Uint<Size> r = Uint<Size>(~destination.read(c));
        setLogicFlags<Size>(c, r);
        destination.write(c, r);
        c.pc() = pc + 2 * words;
    }
};

// #imm8,CCR: the whole byte acts on bits 7-0 of sr; ANDI keeps bits 15-8.
template <Logic L>
void toCcr(ProcessorCore& c, uint16_t) {
    uint32_t pc = c.pc();
    if (traceOn(c)) [[unlikely]] {
        writeWordColumn(c, pc, 2);
        MnemonicText t;
        t.format("%s #$%02X,CCR", immediateName<L>, c.readByte(pc + 3)).write();
    }
    uint32_t imm = c.readByte(pc + 3);
    if constexpr (L == Logic::And) imm |= 0xFF00;
    c.sr() = combine<L>(c.sr(), imm);
    c.pc() = pc + 4;
}

// #imm16,SR: privileged. In user state the text is written whatever
// DISP_CODE says and the instruction traps through the vector at 0xB0.
template <Logic L>
void toSr(ProcessorCore& c, uint16_t op) {
    uint32_t pc = c.pc();
    if (!(c.sr() & SR_S)) [[unlikely]] {
        writeWordColumn(c, pc, 2);
        MnemonicText t;
        t.format("%s #$%04X,SR ", immediateName<L>, c.readWord(pc + 2)).text(USER_STATE_TRAP_MESSAGE);
        logStream.write(t.str());
        takeTrap(c, op);
        return;
    }
    if (traceOn(c)) [[unlikely]] {
        writeWordColumn(c, pc, 2);
        MnemonicText t;
        t.format("%s #$%04X,SR", immediateName<L>, c.readWord(pc + 2)).write();
    }
    uint32_t imm = c.readWord(pc + 2);
    c.previousSr = c.sr();
    c.sr() = combine<L>(c.sr(), imm);
    swapStacksIfModeChanged(c);
    c.pc() = pc + 4;
}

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
    switch (d.family) {
    case Family::AndiToCcr: return &toCcr<Logic::And>;
    case Family::OriToCcr: return &toCcr<Logic::Or>;
    case Family::EoriToCcr: return &toCcr<Logic::Eor>;
    case Family::AndiToSr: return &toSr<Logic::And>;
    case Family::OriToSr: return &toSr<Logic::Or>;
    case Family::EoriToSr: return &toSr<Logic::Eor>;
    default: break;
    }
    if (!validSize(d.size)) return nullptr;
    bool toOperand = d.variant & TO_MEMORY;
    switch (d.family) {
    case Family::And:
    case Family::Or:
        if (toOperand) {
            if (!inSet(MODES_ALTERABLE_MEMORY, d.destination)) return nullptr;
            return d.family == Family::And ? pickSizeMode<AndToOperand>(d.size, d.destination)
                                           : pickSizeMode<OrToOperand>(d.size, d.destination);
        }
        if (!inSet(MODES_DATA, d.source)) return nullptr;
        return d.family == Family::And ? pickSizeMode<AndToRegister>(d.size, d.source)
                                       : pickSizeMode<OrToRegister>(d.size, d.source);
    case Family::Eor:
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
