// LEA, PEA, EXG, SWAP, EXT, CLR, LINK and UNLK.
//
// The bus never looks at the registers, so the handlers set pc and the
// stack pointer before their last bus access: that access then ends the
// handler, and no register value has to outlive a bus call.
#include <cstdarg>
#include <cstdio>

#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

// The line of an instruction whose text is one format: the word column,
// then the text.
[[gnu::cold, gnu::noinline, gnu::format(printf, 3, 4)]] void traceLine(ProcessorCore& c, int words,
                                                                     const char* format, ...) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    va_list args;
    va_start(args, format);
    char text[64];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    t.text(text).write();
}

// LEA <ea>,An
template <Mode M>
struct Lea : TracedHandler<Lea<M>> {
    static constexpr int words = 1 + extensionWords<M, 4>();
    static void trace(ProcessorCore& c, uint16_t op) {
        writeWordColumn(c, c.pc(), words);
        MnemonicText t;
        uint32_t ext = c.pc() + 2;
        t.mnemonic("LEA");
        if constexpr (M == Mode::PcDisp) t.pcTargetOperand(c, ext);
        else t.operand(c, M, op & 7, 4, ext);
        t.format(",A%u", (op >> 9) & 7u).write();
    }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        uint32_t address = Operand<M, 4>::evaluate(c, op & 7, pc + 2).address;
        c.a((op >> 9) & 7) = address;
    }
};

// PEA <ea>: the address is taken before A7 is lowered.
template <Mode M>
struct Pea : TracedHandler<Pea<M>> {
    static constexpr int words = 1 + extensionWords<M, 4>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "PEA", 0, M, op & 7, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        uint32_t address = Operand<M, 4>::evaluate(c, op & 7, pc + 2).address;
        uint32_t sp = c.stackPointer() - 4;
        c.stackPointer() = sp;
        c.pc() = pc + 2 * words;
        c.writeLong(sp, address);
    }
};

// EXG by kind: 0 Dx,Dy; 1 Ax,Ay; 2 Dx,Ay. x is bits 11-9, y bits 2-0; the
// text names y first.
template <int Kind>
struct Exg : TracedHandler<Exg<Kind>> {
    static void trace(ProcessorCore& c, uint16_t op) {
        static constexpr const char* FORMATS[] = {"EXG D%u,D%u", "EXG A%u,A%u", "EXG A%u,D%u"};
        traceLine(c, 1, FORMATS[Kind], op & 7u, (op >> 9) & 7u);
    }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t& rx = c.generalRegister((Kind == 1 ? 8 : 0) + ((op >> 9) & 7));
        uint32_t& ry = c.generalRegister((Kind == 0 ? 0 : 8) + (op & 7));
        uint32_t v = rx;
        rx = ry;
        ry = v;
        c.pc() += 2;
    }
};

struct Swap : TracedHandler<Swap> {
    static void trace(ProcessorCore& c, uint16_t op) { traceLine(c, 1, "SWAP D%u", op & 7u); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t& d = c.d(op & 7);
        uint32_t v = (d >> 16) | (d << 16);
        d = v;
        setLogicFlags<4>(c, v);
        c.pc() += 2;
    }
};

// EXT.W: byte to word in the low word; EXT.L: word to long.
template <int Size>
struct Ext : TracedHandler<Ext<Size>> {
    static void trace(ProcessorCore& c, uint16_t op) {
        traceLine(c, 1, Size == 2 ? "EXT.W D%u" : "EXT.L D%u", op & 7u);
    }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t& d = c.d(op & 7);
        if constexpr (Size == 2) {
            uint16_t v = uint16_t(int16_t(int8_t(d)));
            d = (d & 0xFFFF0000u) | v;
            setLogicFlags<2>(c, v);
        } else {
            uint32_t v = signExtend16(d);
            d = v;
            setLogicFlags<4>(c, v);
        }
        c.pc() += 2;
    }
};

// CLR <ea>: writes zero without reading the operand.
template <int Size, Mode M>
struct Clr : TracedHandler<Clr<Size, M>> {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, "CLR", Size, M, op & 7, words); }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        auto operand = Operand<M, Size>::evaluate(c, op & 7, pc + 2);
        c.sr() = (c.sr() & ~CCR_NZVC) | SR_Z;
        c.pc() = pc + 2 * words;
        operand.write(c, 0);
    }
};

// LINK An,#d16: push An, An = A7, A7 += d16. LINK A7 pushes the lowered A7.
struct Link : TracedHandler<Link> {
    static void trace(ProcessorCore& c, uint16_t op) {
        // the column first, so the note of an unmapped re-read falls after it
        writeWordColumn(c, c.pc(), 2);
        MnemonicText t;
        t.format("LINK A%u,#$%04X", op & 7u, unsigned(c.readWord(c.pc() + 2))).write();
    }
    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        uint32_t displacement = signExtend16(c.readWord(pc + 2));
        unsigned reg = op & 7;
        uint32_t sp = c.stackPointer() - 4;
        c.stackPointer() = sp;
        uint32_t saved = c.a(reg);
        c.a(reg) = sp;
        c.stackPointer() = sp + displacement;
        c.pc() = pc + 4;
        c.writeLong(sp, saved);
    }
};

// UNLK An: A7 = An, pop An. UNLK A7 ends with the popped long + 4.
struct Unlk : TracedHandler<Unlk> {
    static void trace(ProcessorCore& c, uint16_t op) { traceLine(c, 1, "UNLK A%u", op & 7u); }
    static void execute(ProcessorCore& c, uint16_t op) {
        unsigned reg = op & 7;
        uint32_t frame = c.a(reg);
        c.stackPointer() = frame;
        c.pc() += 2;
        c.a(reg) = c.readLong(frame);
        c.stackPointer() += 4;
    }
};

}  // namespace

InstructionHandler selectAddressHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Lea: return inSet(MODES_CONTROL, d.source) ? pickMode<Lea>(d.source) : nullptr;
    case Family::Pea: return inSet(MODES_CONTROL, d.source) ? pickMode<Pea>(d.source) : nullptr;
    case Family::Exg:
        switch (d.variant) {
        case 0: return &Exg<0>::run;
        case 1: return &Exg<1>::run;
        case 2: return &Exg<2>::run;
        default: return nullptr;
        }
    case Family::Swap: return &Swap::run;
    case Family::Ext: return d.size == 2 ? &Ext<2>::run : &Ext<4>::run;
    case Family::Clr:
        return inSet(MODES_ALTERABLE_DATA, d.destination) ? pickSizeMode<Clr>(d.size, d.destination) : nullptr;
    case Family::Link: return &Link::run;
    case Family::Unlk: return &Unlk::run;
    default: return nullptr;
    }
}
