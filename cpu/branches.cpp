// Bcc, BRA, BSR, DBcc, JMP, JSR, RTS and RTR.
#include <array>
#include <utility>

#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

// Whether a condition holds for the flags N Z V C (bits 3-0 of sr).
constexpr bool conditionOf(unsigned condition, unsigned nzvc) {
    // Stored as bool so that n and v can be compared below. As raw masks they sit at different
    // bits and would not be equal even when both are set.
    bool n = nzvc & SR_N, z = nzvc & SR_Z, v = nzvc & SR_V, cf = nzvc & SR_C;
    switch (condition) {
    case 0: return true;
    case 1: return false;
    // Conditions come in pairs, the odd one being the negation of the even one before it. 2 to 5
    // suit unsigned comparisons, 12 to 15 signed ones.
    case 2: return !cf && !z;
    case 3: return cf || z;
    case 4: return !cf;
    case 5: return cf;
    case 6: return !z;
    case 7: return z;
    case 8: return !v;
    case 9: return v;
    case 10: return !n;
    case 11: return n;
    // N equal to V means greater or equal in signed terms. Comparing byte 0x80 (-128) with 0x01
    // leaves 0x7F with N clear and V set, so they differ and condition 13, less than, holds.
    case 12: return n == v;
    case 13: return n != v;
    case 14: return !z && n == v;
    default: return z || n != v;
    }
}

// Per condition, one bit per value of the NZVC nibble.
constexpr auto CONDITION_TABLE = [] {
    // Worked out at compile time. Condition 7 tests Z, bit 2 of the nibble, so bits 4-7 and 12-15
    // are set and its entry is 0xF0F0.
    std::array<uint16_t, 16> table{};
    for (unsigned condition = 0; condition < 16; condition++)
        for (unsigned nzvc = 0; nzvc < 16; nzvc++)
            if (conditionOf(condition, nzvc)) table[condition] |= uint16_t(1u << nzvc);
    return table;
}();

template <unsigned Condition>
inline bool conditionHolds(uint32_t sr) {
    // The two constant conditions need neither the table nor sr. For the others the low nibble of
    // sr selects the bit: with only Z set it is 4, and 0xF0F0 >> 4 ends in 1.
    if constexpr (Condition == 0) return true;
    else if constexpr (Condition == 1) return false;
    else return (CONDITION_TABLE[Condition] >> (sr & 0xF)) & 1;
}

// Instances H<0>..H<15>, by condition.
template <template <unsigned> class H>
InstructionHandler pickCondition(unsigned condition) {
    static constexpr auto table = []<unsigned... I>(std::integer_sequence<unsigned, I...>) {
        return std::array<InstructionHandler, 16>{&H<I>::run...};
    }(std::make_integer_sequence<unsigned, 16>{});
    // The mask keeps the index inside the 16 entries whatever the caller passes.
    return table[condition & 0xF];
}

// ---- Bcc, BRA, BSR ----

// The bus never looks at the registers, so pc and A7 are set before the
// push that ends BSR and JSR, and the push ends the handler.

[[gnu::cold]] void traceBranch(ProcessorCore& c, unsigned condition, bool wordDisplacement) {
    uint32_t pc = c.pc();
    writeWordColumn(c, pc, wordDisplacement ? 2 : 1);
    // The short displacement is the low byte of the opcode, which lies at pc + 1 in big-endian
    // memory.
    unsigned d = wordDisplacement ? c.readWord(pc + 2) : c.readByte(pc + 1);
    uint32_t target = pc + 2 + (wordDisplacement ? signExtend16(d) : signExtend8(d));
    MnemonicText t;
    t.mnemonic(BRANCH_NAMES[condition]).branchTarget(target, d, wordDisplacement).write();
}

// Condition 0 is BRA, 1 is BSR, the others Bcc.
template <unsigned Condition, bool WordDisplacement>
struct Branch : TracedHandler<Branch<Condition, WordDisplacement>> {
    // Distance to the following instruction, used both to fall through and as the return address
    // of BSR.
    static constexpr uint32_t length = WordDisplacement ? 4 : 2;
    static void trace(ProcessorCore& c, uint16_t) { traceBranch(c, Condition, WordDisplacement); }
    static void execute(ProcessorCore& c, uint16_t op) {
        if constexpr (Condition >= 2) {
            // A branch not taken leaves before the displacement word is read, so it causes no bus
            // access here.
            if (!conditionHolds<Condition>(c.sr())) {
                c.pc() += length;
                return;
            }
        }
        uint32_t displacement;
        if constexpr (WordDisplacement) displacement = signExtend16(c.readWord(c.pc() + 2));
        else displacement = signExtend8(op);
        // pc is read after the bus read, so nothing has to outlive the call
        uint32_t pc = c.pc();
        // Displacements count from pc + 2 in both forms, even when a word follows the opcode. At
        // 0x1000 a short displacement of 0xFE is -2 and branches to itself.
        c.pc() = pc + 2 + displacement;
        if constexpr (Condition == 1) {
            uint32_t sp = c.stackPointer() - 4;
            c.stackPointer() = sp;
            // BSR at 0x1000 pushes 0x1002 in the short form and 0x1004 in the word form.
            c.writeLong(sp, pc + length);
        }
    }
};

template <unsigned Condition>
using ShortBranch = Branch<Condition, false>;
template <unsigned Condition>
using WordBranch = Branch<Condition, true>;

// ---- DBcc ----

[[gnu::cold]] void traceDbcc(ProcessorCore& c, unsigned condition, unsigned reg) {
    uint32_t pc = c.pc();
    writeWordColumn(c, pc, 2);
    MnemonicText t;
    t.text("DB").mnemonic(CONDITION_NAMES[condition]).format("D%u,", reg);
    t.target(pc + 2 + signExtend16(c.readWord(pc + 2))).write();
}

// A condition that holds ends the loop with the counter untouched. Otherwise the counter drops by
// one and the branch is taken unless it passed below zero, so a start value of 2 branches twice
// and then falls through.
template <unsigned Condition>
struct Dbcc : TracedHandler<Dbcc<Condition>> {
    static void trace(ProcessorCore& c, uint16_t op) { traceDbcc(c, Condition, op & 7u); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        if (conditionHolds<Condition>(c.sr())) {
            c.pc() = pc + 4;
            return;
        }
        uint32_t& d = c.d(op & 7);
        // Only the low word counts, and the upper half of the register is kept: 0x00050000 becomes
        // 0x0005FFFF, and the count of 0xFFFF ends the loop.
        uint32_t count = (d - 1) & 0xFFFF;
        d = (d & 0xFFFF0000u) | count;
        if (count == 0xFFFF) {
            c.pc() = pc + 4;
            return;
        }
        uint32_t displacement = signExtend16(c.readWord(pc + 2));
        c.pc() += 2 + displacement;  // read again after the bus read, not kept across it
    }
};

// ---- JMP, JSR ----

template <Mode M>
struct Jmp : TracedHandler<Jmp<M>> {
    static constexpr int words = 1 + extensionWords<M, 4>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "JMP", 0, M, op & 7, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        // The address itself is the target and nothing is read from it. No step over the extension
        // words is needed, so words serves only the trace.
        c.pc() = Operand<M, 4>::evaluate(c, op & 7, c.pc() + 2).address;
    }
};

[[gnu::cold]] void traceJsrPcDisp(ProcessorCore& c) {
    uint32_t pc = c.pc();
    writeWordColumn(c, pc, 2);
    uint32_t ext = pc + 2;
    MnemonicText t;
    t.mnemonic("JSR").pcTargetOperand(c, ext).write();
}

template <Mode M>
struct Jsr : TracedHandler<Jsr<M>> {
    static constexpr int words = 1 + extensionWords<M, 4>();
    static void trace(ProcessorCore& c, uint16_t op) {
        if constexpr (M == Mode::PcDisp) traceJsrPcDisp(c);
        else traceSingleOperand(c, "JSR", 0, M, op & 7, words);
    }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        // The target is taken before A7 is lowered, so a JSR addressed through A7 uses the old
        // stack pointer.
        uint32_t target = Operand<M, 4>::evaluate(c, op & 7, pc + 2).address;
        uint32_t sp = c.stackPointer() - 4;
        c.stackPointer() = sp;
        c.pc() = target;
        // The return address lies past the extension words: a JSR with a 32-bit absolute address
        // has 3 words, so at 0x1000 it pushes 0x1006.
        c.writeLong(sp, pc + 2 * words);
    }
};

// ---- RTS, RTR ----

[[gnu::cold]] void traceConstant(ProcessorCore& c, const char* text) {
    writeWordColumn(c, c.pc(), 1);
    MnemonicText t;
    t.text(text).write();
}

struct Rts : TracedHandler<Rts> {
    static void trace(ProcessorCore& c, uint16_t) { traceConstant(c, "RTS"); }
    static void execute(ProcessorCore& c, uint16_t) {
        uint32_t sp = c.stackPointer();
        // A7 is raised before the read, so the old value has to be kept in sp to address the
        // popped long.
        c.stackPointer() = sp + 4;
        c.pc() = c.readLong(sp);
    }
};

struct Rtr : TracedHandler<Rtr> {
    static void trace(ProcessorCore& c, uint16_t) { traceConstant(c, "RTR"); }
    static void execute(ProcessorCore& c, uint16_t) {
        uint32_t sp = c.stackPointer();
        uint16_t ccr = c.readWord(sp);
        // Only the low byte of the popped word reaches sr; the upper byte keeps its current value,
        // so RTR cannot change the system bits.
        c.sr() = (c.sr() & 0xFF00u) | (ccr & 0x00FFu);
        // The frame is a word and then a long, 6 bytes in all: with A7 at 0x2000 the flags come
        // from 0x2000, pc from 0x2002, and A7 ends at 0x2006.
        c.stackPointer() = sp + 6;
        c.pc() = c.readLong(sp + 2);
    }
};

}  // namespace

// For the branch families the variant carries the condition number, which is how BRA and BSR share
// the table with Bcc. A null result means no handler here fits.
InstructionHandler selectBranchHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Bra: case Family::Bsr: case Family::Bcc:
        return d.size == 2 ? pickCondition<WordBranch>(d.variant) : pickCondition<ShortBranch>(d.variant);
    case Family::Dbcc: return pickCondition<Dbcc>(d.variant);
    // JMP and JSR use only the operand's address, so modes outside the control set are refused
    // before an instance is picked.
    case Family::Jmp: return inSet(MODES_CONTROL, d.source) ? pickMode<Jmp>(d.source) : nullptr;
    case Family::Jsr: return inSet(MODES_CONTROL, d.source) ? pickMode<Jsr>(d.source) : nullptr;
    case Family::Rts: return &Rts::run;
    case Family::Rtr: return &Rtr::run;
    default: return nullptr;
    }
}
