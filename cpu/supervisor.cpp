// TRAP, TRAPV, RTE, STOP, RESET, NOP, MOVE USP and the status-register moves.
#include <cstdio>

#include "core/log_stream.h"
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/exceptions.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

inline bool userState(ProcessorCore& c) { return !(c.sr() & SR_S); }

// A privileged instruction in user state: its column and its text with the
// trap note (also without DISP_CODE), then the trap.
[[gnu::cold, gnu::noinline]] void trapInUserState(ProcessorCore& c, uint16_t op, int words, const char* text) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    t.text(text).text(" ").text(USER_STATE_TRAP_MESSAGE);
    logStream.write(t.str());
    takeTrap(c, op);
}

[[gnu::cold]] void traceText(ProcessorCore& c, int words, const char* text) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    t.text(text).write();
}

// ---- exceptions ----

void trap(ProcessorCore& c, uint16_t op) {
    if (traceOn(c)) [[unlikely]] {
        writeWordColumn(c, c.pc(), 1);
        MnemonicText t;
        t.format("TRAP #%01X", op & 0xFu).write();
    }
    takeTrap(c, op);
}

void trapv(ProcessorCore& c, uint16_t op) {
    if (traceOn(c)) [[unlikely]]
        traceText(c, 1, "TRAPV");
    if (c.sr() & SR_V) takeTrap(c, op);
    else c.pc() += 2;
}

void rte(ProcessorCore& c, uint16_t op) {
    if (userState(c)) [[unlikely]]
        return trapInUserState(c, op, 1, "RTE");
    if (traceOn(c)) [[unlikely]]
        traceText(c, 1, "RTE");
    uint32_t sp = c.stackPointer();
    c.previousSr = c.sr();
    c.sr() = c.readWord(sp);
    c.pc() = c.readLong(sp + 2);
    c.stackPointer() = sp + 6;
    swapStacksIfModeChanged(c);
}

// ---- processor control ----

void stop(ProcessorCore& c, uint16_t op) {
    if (userState(c)) [[unlikely]] {
        char text[32];
        std::snprintf(text, sizeof text, "STOP #$%04X", unsigned(c.readWord(c.pc() + 2)));
        return trapInUserState(c, op, 2, text);
    }
    uint32_t pc = c.pc();
    if (traceOn(c)) [[unlikely]] {
        writeWordColumn(c, pc, 2);
        MnemonicText t;
        t.format("STOP #$%04X", unsigned(c.readWord(pc + 2))).write();
    }
    c.previousSr = c.sr();
    c.sr() = c.readWord(pc + 2);
    swapStacksIfModeChanged(c);
    c.pc() = pc + 4;
}

void reset(ProcessorCore& c, uint16_t op) {
    if (userState(c)) [[unlikely]]
        return trapInUserState(c, op, 1, "RESET");
    if (traceOn(c)) [[unlikely]]
        traceText(c, 1, "RESET");
    c.pc() += 2;
}

void nop(ProcessorCore& c, uint16_t) {
    if (traceOn(c)) [[unlikely]]
        traceText(c, 1, "NOP");
    c.pc() += 2;
}

// ---- MOVE USP ----

void moveToUsp(ProcessorCore& c, uint16_t op) {
    unsigned reg = op & 7;
    if (userState(c)) [[unlikely]] {
        char text[32];
        std::snprintf(text, sizeof text, "MOVE A%u,USP", reg);
        return trapInUserState(c, op, 1, text);
    }
    if (traceOn(c)) [[unlikely]] {
        writeWordColumn(c, c.pc(), 1);
        MnemonicText t;
        t.format("MOVE A%u,USP", reg).write();
    }
    c.usp() = c.a(reg);
    c.pc() += 2;
}

void moveFromUsp(ProcessorCore& c, uint16_t op) {
    unsigned reg = op & 7;
    if (userState(c)) [[unlikely]] {
        char text[32];
        std::snprintf(text, sizeof text, "MOVE USP,A%u", reg);
        return trapInUserState(c, op, 1, text);
    }
    if (traceOn(c)) [[unlikely]] {
        writeWordColumn(c, c.pc(), 1);
        MnemonicText t;
        t.format("MOVE USP,A%u", reg).write();
    }
    c.a(reg) = c.usp();
    c.pc() += 2;
}

// ---- status-register moves ----

[[gnu::cold]] void traceMoveFromSr(ProcessorCore& c, Mode m, unsigned reg, int words) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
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

template <Mode M>
struct MoveFromSr {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned reg = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceMoveFromSr(c, M, reg, words);
        uint32_t pc = c.pc();
        Operand<M, 2>::evaluate(c, reg, pc + 2).write(c, uint16_t(c.sr()));
        c.pc() = pc + 2 * words;
    }
};

template <Mode M>
struct MoveToSr {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned reg = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceMoveToStatus(c, M, reg, words, "SR");
        if (userState(c)) [[unlikely]] {
            logStream.write(USER_STATE_TRAP_MESSAGE);
            return takeTrap(c, op);
        }
        uint32_t pc = c.pc();
        uint16_t v = Operand<M, 2>::evaluate(c, reg, pc + 2).read(c);
        c.previousSr = c.sr();
        c.sr() = v;
        swapStacksIfModeChanged(c);
        c.pc() = pc + 2 * words;
    }
};

template <Mode M>
struct MoveToCcr {
    static constexpr int words = 1 + extensionWords<M, 2>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned reg = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceMoveToStatus(c, M, reg, words, "CCR");
        uint32_t pc = c.pc();
        uint16_t v = Operand<M, 2>::evaluate(c, reg, pc + 2).read(c);
        c.sr() = (c.sr() & 0xFF00u) | (v & 0x00FFu);
        c.pc() = pc + 2 * words;
    }
};

}  // namespace

InstructionHandler selectSupervisorHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Trap: return &trap;
    case Family::Trapv: return &trapv;
    case Family::Rte: return &rte;
    case Family::Stop: return &stop;
    case Family::Reset: return &reset;
    case Family::Nop: return &nop;
    case Family::MoveToUsp: return &moveToUsp;
    case Family::MoveFromUsp: return &moveFromUsp;
    case Family::MoveFromSr:
        return inSet(MODES_ALTERABLE_DATA, d.destination) ? pickMode<MoveFromSr>(d.destination) : nullptr;
    case Family::MoveToSr: return inSet(MODES_DATA, d.source) ? pickMode<MoveToSr>(d.source) : nullptr;
    case Family::MoveToCcr: return inSet(MODES_DATA, d.source) ? pickMode<MoveToCcr>(d.source) : nullptr;
    default: return nullptr;
    }
}
