// MOVE, MOVEA and MOVEQ.
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

template <int Size, Mode S, Mode D>
struct Move : TracedHandler<Move<Size, S, D>> {
    static constexpr int words = 1 + extensionWords<S, Size>() + extensionWords<D, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, "MOVE", Size, S, op & 7, D, (op >> 9) & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        auto source = Operand<S, Size>::evaluate(c, op & 7, pc + 2);
        // The value is read before the destination is evaluated, so source steps are visible to
        // it: MOVE.W (A0)+,(A0)+ with A0 = 0x1000 reads 0x1000, writes 0x1002 and leaves 0x1004.
        Uint<Size> v = source.read(c);
        auto destination = Operand<D, Size>::evaluate(c, (op >> 9) & 7, pc + 2 + 2 * extensionWords<S, Size>());
        destination.write(c, v);
        setLogicFlags<Size>(c, v);
        c.pc() = pc + 2 * words;
    }
};

template <int Size, Mode S, Mode D>
struct Movea : TracedHandler<Movea<Size, S, D>> {
    static constexpr int words = 1 + extensionWords<S, Size>();
    static void trace(ProcessorCore& c, uint16_t op) {
        traceSourceDestination(c, "MOVEA", Size, S, op & 7, Mode::An, (op >> 9) & 7, words);
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        Uint<Size> v = Operand<S, Size>::evaluate(c, op & 7, pc + 2).read(c);
        // The An operand widens a word to the whole register, so 0x8000 becomes 0xFFFF8000. It is
        // written after the source's step, so in MOVEA.L (A0)+,A0 the loaded value wins. The
        // condition codes are left alone.
        Operand<Mode::An, Size>{(op >> 9) & 7u, 0}.write(c, v);
        c.pc() = pc + 2 * words;
    }
};

struct Moveq : TracedHandler<Moveq> {
    static void trace(ProcessorCore& c, uint16_t op) {
        writeWordColumn(c, c.pc(), 1);
        MnemonicText t;
        t.format("MOVEQ #$%02X,D%u", c.readByte(c.pc() + 1), (op >> 9) & 7u).write();
    }
    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        // signExtend8 looks at the low byte alone, so the opcode needs no mask: 0x72FF loads D1
        // with 0xFFFFFFFF and sets N.
        uint32_t v = signExtend8(op);
        c.d((op >> 9) & 7) = v;
        setLogicFlags<4>(c, v);
        c.pc() += 2;
    }
};

}  // namespace

InstructionHandler selectMoveHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Move: return pickSizeModeMode<Move>(d.size, d.source, d.destination);
    case Family::Movea: return pickSizeModeMode<Movea>(d.size, d.source, d.destination);
    // MOVEQ has neither a size nor a mode to choose by; its operand sits in the opcode word.
    case Family::Moveq: return &Moveq::run;
    default: return nullptr;
    }
}
