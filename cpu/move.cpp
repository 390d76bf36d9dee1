// MOVE, MOVEA and MOVEQ.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

template <int Size, Mode S, Mode D>
struct Move {
    static constexpr int words = 1 + extensionWords<S, Size>() + extensionWords<D, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned sreg = op & 7, dreg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, "MOVE", Size, S, sreg, D, dreg, words);
        uint32_t pc = c.pc();
        auto source = Operand<S, Size>::evaluate(c, sreg, pc + 2);
        Uint<Size> v = source.read(c);
        auto destination = Operand<D, Size>::evaluate(c, dreg, pc + 2 + 2 * extensionWords<S, Size>());
        destination.write(c, v);
        setLogicFlags<Size>(c, v);
        c.pc() = pc + 2 * words;
    }
};

template <int Size, Mode S, Mode D>
struct Movea {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned sreg = op & 7, dreg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            traceSourceDestination(c, "MOVEA", Size, S, sreg, Mode::An, dreg, words);
        uint32_t pc = c.pc();
        Uint<Size> v = Operand<S, Size>::evaluate(c, sreg, pc + 2).read(c);
        Operand<Mode::An, Size>{dreg, 0}.write(c, v);
        c.pc() = pc + 2 * words;
    }
};

// Out of line, so the text buffer stays off the untraced path.
[[gnu::cold, gnu::noinline]] void traceMoveq(ProcessorCore& c, unsigned reg) {
    writeWordColumn(c, c.pc(), 1);
    MnemonicText t;
    t.format("MOVEQ #$%02X,D%u", c.readByte(c.pc() + 1), reg).write();
}

void moveq(ProcessorCore& c, uint16_t op) {
    unsigned reg = (op >> 9) & 7;
    if (traceOn(c)) [[unlikely]]
        traceMoveq(c, reg);
    uint32_t v = signExtend8(op);
    c.d(reg) = v;
    setLogicFlags<4>(c, v);
    c.pc() += 2;
}

}  // namespace

InstructionHandler selectMoveHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Move: return pickSizeModeMode<Move>(d.size, d.source, d.destination);
    case Family::Movea: return pickSizeModeMode<Movea>(d.size, d.source, d.destination);
    case Family::Moveq: return &moveq;
    default: return nullptr;
    }
}
