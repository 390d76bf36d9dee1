// TRAP, TRAPV, RTE, STOP, RESET, NOP, MOVE USP and the status-register moves.
#include "core/log_stream.h"
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

// A privileged instruction tests the state before any trace. In user state
// it writes its column and its text with the trap note (also without
// DISP_CODE), then traps. Derived supplies words, text(c, op, t) (the
// mnemonic text without its newline) and execute(c, op).
template <class Derived>
struct Privileged : TracedHandler<Derived> {
    // Hides the run of TracedHandler, so the &Rte::run taken in selectSupervisorHandler is this
    // one. The test has to stand here, ahead of the base run, because the execute functions of the
    // derived types load sr, usp or pc without looking at S again.
    static void run(ProcessorCore& c, uint16_t op) {
        if (!(c.sr() & SR_S)) [[unlikely]]
            return trapInUserState(c, op);
        TracedHandler<Derived>::run(c, op);
    }
    static void trace(ProcessorCore& c, uint16_t op) {
        writeWordColumn(c, c.pc(), Derived::words);
        MnemonicText t;
        Derived::text(c, op, t);
        t.write();
    }
    // Derived::execute is not called on this path, so nothing is popped or loaded. The column and
    // the text are written first, while pc still addresses the instruction; the text of STOP reads
    // its immediate word from there.
    [[gnu::cold, gnu::noinline]] static void trapInUserState(ProcessorCore& c, uint16_t op) {
        writeWordColumn(c, c.pc(), Derived::words);
        MnemonicText t;
        Derived::text(c, op, t);
        t.text(" ").text(USER_STATE_TRAP_MESSAGE);
        logStream.write(t.str());
        takeTrap(c, op);
    }
};

[[gnu::cold]] void traceText(ProcessorCore& c, int words, const char* text) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    t.text(text).write();
}

// ---- exceptions ----

struct Trap : TracedHandler<Trap> {
    static void trace(ProcessorCore& c, uint16_t op) {
        writeWordColumn(c, c.pc(), 1);
        MnemonicText t;
        // The number is the low four opcode bits in hex, so 0x4E4A prints "TRAP #A".
        t.format("TRAP #%01X", op & 0xFu).write();
    }
    static void execute(ProcessorCore& c, uint16_t op) { takeTrap(c, op); }
};

struct Trapv : TracedHandler<Trapv> {
    static void trace(ProcessorCore& c, uint16_t) { traceText(c, 1, "TRAPV"); }
    static void execute(ProcessorCore& c, uint16_t op) {
        // With V set, pc still addresses the opcode when takeTrap is called, just as in Trap. The
        // step over the single word belongs to the untaken case alone.
        if (c.sr() & SR_V) return takeTrap(c, op);
        c.pc() += 2;
    }
};

struct Rte : Privileged<Rte> {
    static constexpr int words = 1;
    static void text(ProcessorCore&, uint16_t, MnemonicText& t) { t.text("RTE"); }
    static void execute(ProcessorCore& c, uint16_t) {
        // The frame is 6 bytes, sr first and the return address behind it. With sp = 0x1000, sr is
        // read at 0x1000 and pc at 0x1002, and the pointer ends at 0x1006.
        uint32_t sp = c.stackPointer();
        c.previousSr = c.sr();
        c.sr() = c.readWord(sp);
        // The pop has to be finished before swapStacksIfModeChanged, so that the 6 bytes come off
        // the stack the frame was read from and not off the one a new sr with S clear makes
        // active.
        c.stackPointer() = sp + 6;
        c.pc() = c.readLong(sp + 2);
        swapStacksIfModeChanged(c);
    }
};

// ---- processor control ----

struct Stop : Privileged<Stop> {
    static constexpr int words = 2;
    static void text(ProcessorCore& c, uint16_t, MnemonicText& t) {
        t.format("STOP #$%04X", unsigned(c.readWord(c.pc() + 2)));
    }
    static void execute(ProcessorCore& c, uint16_t) {
        uint32_t pc = c.pc();
        // Saved before sr is overwritten, because the mode change is the difference between the
        // old and the new value. The immediate is then read through the local pc, as c.pc() has
        // already moved past both words.
        c.previousSr = c.sr();
        c.pc() = pc + 4;
        c.sr() = c.readWord(pc + 2);
        swapStacksIfModeChanged(c);
    }
};

struct Reset : Privileged<Reset> {
    static constexpr int words = 1;
    static void text(ProcessorCore&, uint16_t, MnemonicText& t) { t.text("RESET"); }
    static void execute(ProcessorCore& c, uint16_t) { c.pc() += 2; }
};

struct Nop : TracedHandler<Nop> {
    static void trace(ProcessorCore& c, uint16_t) { traceText(c, 1, "NOP"); }
    static void execute(ProcessorCore& c, uint16_t) { c.pc() += 2; }
};

// ---- MOVE USP ----

struct MoveToUsp : Privileged<MoveToUsp> {
    static constexpr int words = 1;
    static void text(ProcessorCore&, uint16_t op, MnemonicText& t) { t.format("MOVE A%u,USP", op & 7u); }
    static void execute(ProcessorCore& c, uint16_t op) {
        // The low three opcode bits pick the address register, so 0x4E63 copies A3. The flags stay
        // as they are.
        c.usp() = c.a(op & 7);
        c.pc() += 2;
    }
};

struct MoveFromUsp : Privileged<MoveFromUsp> {
    static constexpr int words = 1;
    static void text(ProcessorCore&, uint16_t op, MnemonicText& t) { t.format("MOVE USP,A%u", op & 7u); }
    static void execute(ProcessorCore& c, uint16_t op) {
        c.a(op & 7) = c.usp();
        c.pc() += 2;
    }
};

// ---- status-register moves ----

[[gnu::cold]] void traceMoveFromSr(ProcessorCore& c, Mode m, unsigned reg, int words) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    // Extension words begin right behind the opcode. The mode is a run-time argument, so all
    // instantiations of MoveFromSr share this one function.
    uint32_t ext = c.pc() + 2;
    t.text("MOVE SR,").operand(c, m, reg, 2, ext).write();
}

// "MOVE <ea>,SR" or "MOVE <ea>,CCR".
[[gnu::cold]] void traceMoveToStatus(ProcessorCore& c, Mode m, unsigned reg, int words, const char* status) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    uint32_t ext = c.pc() + 2;
    t.text("MOVE ").operand(c, m, reg, 2, ext).comma().text(status).write();
}

// MOVE to SR in user state: the note after the ordinary trace, then the
// trap; the operand is neither read nor stepped.
[[gnu::cold, gnu::noinline]] void trapMoveToSr(ProcessorCore& c, uint16_t op) {
    logStream.write(USER_STATE_TRAP_MESSAGE);
    takeTrap(c, op);
}

template <Mode M>
struct MoveFromSr : TracedHandler<MoveFromSr<M>> {
    // The opcode plus the extension words of the mode: an absolute long operand has two, which
    // makes 3 words and a step of 6 bytes.
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) { traceMoveFromSr(c, M, op & 7u, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        // There is no test of S, so this runs in user state too. The address is worked out from
        // the local pc, and the write comes last, when pc is already final.
        auto destination = Operand<M, 2>::evaluate(c, op & 7, pc + 2);
        c.pc() = pc + 2 * words;
        destination.write(c, uint16_t(c.sr()));
    }
};

template <Mode M>
struct MoveToSr : TracedHandler<MoveToSr<M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) { traceMoveToStatus(c, M, op & 7u, words, "SR"); }
    static void execute(ProcessorCore& c, uint16_t op) {
        // The test sits in execute and not in run as in Privileged, which is why the ordinary
        // trace comes before the note of trapMoveToSr.
        if (!(c.sr() & SR_S)) [[unlikely]]
            return trapMoveToSr(c, op);
        uint32_t pc = c.pc();
        // The operand is read before sr changes, so one addressed through A7 uses the stack that
        // was active when the instruction began. The swap must follow the load of sr.
        uint16_t v = Operand<M, 2>::evaluate(c, op & 7, pc + 2).read(c);
        c.previousSr = c.sr();
        c.sr() = v;
        c.pc() = pc + 2 * words;
        swapStacksIfModeChanged(c);
    }
};

template <Mode M>
struct MoveToCcr : TracedHandler<MoveToCcr<M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void trace(ProcessorCore& c, uint16_t op) { traceMoveToStatus(c, M, op & 7u, words, "CCR"); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        uint16_t v = Operand<M, 2>::evaluate(c, op & 7, pc + 2).read(c);
        // Only the low byte is replaced: sr 0x2700 and operand 0xFF1F give 0x271F. S lies in the
        // high byte and cannot change here, so neither a privilege test nor a stack swap is
        // needed.
        c.sr() = (c.sr() & 0xFF00u) | (v & 0x00FFu);
        c.pc() = pc + 2 * words;
    }
};

}  // namespace

// Returns null for a family not handled here and for an operand mode outside the permitted set.
// MOVE from SR is checked on its destination, the moves to SR and CCR on their source.
InstructionHandler selectSupervisorHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Trap: return &Trap::run;
    case Family::Trapv: return &Trapv::run;
    case Family::Rte: return &Rte::run;
    case Family::Stop: return &Stop::run;
    case Family::Reset: return &Reset::run;
    case Family::Nop: return &Nop::run;
    case Family::MoveToUsp: return &MoveToUsp::run;
    case Family::MoveFromUsp: return &MoveFromUsp::run;
    case Family::MoveFromSr:
        return inSet(MODES_ALTERABLE_DATA, d.destination) ? pickMode<MoveFromSr>(d.destination) : nullptr;
    case Family::MoveToSr: return inSet(MODES_DATA, d.source) ? pickMode<MoveToSr>(d.source) : nullptr;
    case Family::MoveToCcr: return inSet(MODES_DATA, d.source) ? pickMode<MoveToCcr>(d.source) : nullptr;
    default: return nullptr;
    }
}
