// LEA, PEA, EXG, SWAP, EXT, CLR, LINK and UNLK.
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
struct Lea {
    static constexpr int words = 1 + extensionWords<M, 4>();
    [[gnu::cold, gnu::noinline]] static void trace(ProcessorCore& c, unsigned ea, unsigned reg) {
        writeWordColumn(c, c.pc(), words);
        MnemonicText t;
        uint32_t ext = c.pc() + 2;
        t.mnemonic("LEA");
        if constexpr (M == Mode::PcDisp) t.pcTargetOperand(c, ext);
        else t.operand(c, M, ea, 4, ext);
        t.format(",A%u", reg).write();
    }
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7, reg = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]]
            trace(c, ea, reg);
        uint32_t pc = c.pc();
        c.a(reg) = Operand<M, 4>::evaluate(c, ea, pc + 2).address;
        c.pc() = pc + 2 * words;
    }
};

// PEA <ea>: the address is taken before A7 is lowered.
template <Mode M>
struct Pea {
    static constexpr int words = 1 + extensionWords<M, 4>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSingleOperand(c, "PEA", 0, M, ea, words);
        uint32_t pc = c.pc();
        uint32_t address = Operand<M, 4>::evaluate(c, ea, pc + 2).address;
        uint32_t sp = c.stackPointer() - 4;
        c.stackPointer() = sp;
        c.writeLong(sp, address);
        c.pc() = pc + 2 * words;
    }
};

// EXG by kind: 0 Dx,Dy; 1 Ax,Ay; 2 Dx,Ay. x is bits 11-9, y bits 2-0; the
// text names y first.
template <int Kind>
struct Exg {
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned y = op & 7, x = (op >> 9) & 7;
        if (traceOn(c)) [[unlikely]] {
            static constexpr const char* FORMATS[] = {"EXG D%u,D%u", "EXG A%u,A%u", "EXG A%u,D%u"};
            traceLine(c, 1, FORMATS[Kind], y, x);
        }
        uint32_t& rx = c.generalRegister(Kind == 1 ? 8 + x : x);
        uint32_t& ry = c.generalRegister(Kind == 0 ? y : 8 + y);
        uint32_t v = rx;
        rx = ry;
        ry = v;
        c.pc() += 2;
    }
};

void swapHalves(ProcessorCore& c, uint16_t op) {
    unsigned reg = op & 7;
    if (traceOn(c)) [[unlikely]]
        traceLine(c, 1, "SWAP D%u", reg);
    uint32_t v = c.d(reg);
    v = (v >> 16) | (v << 16);
    c.d(reg) = v;
    setLogicFlags<4>(c, v);
    c.pc() += 2;
}

// EXT.W: byte to word in the low word; EXT.L: word to long.
template <int Size>
struct Ext {
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned reg = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceLine(c, 1, Size == 2 ? "EXT.W D%u" : "EXT.L D%u", reg);
        uint32_t& d = c.d(reg);
        if constexpr (Size == 2) {
            uint32_t v = signExtend8(d) & 0xFFFF;
            d = (d & 0xFFFF0000u) | v;
            setLogicFlags<2>(c, uint16_t(v));
        } else {
            d = signExtend16(d);
            setLogicFlags<4>(c, d);
        }
        c.pc() += 2;
    }
};

// CLR <ea>: writes zero without reading the operand.
template <int Size, Mode M>
struct Clr {
    static constexpr int words = 1 + extensionWords<M, Size>();
    static void run(ProcessorCore& c, uint16_t op) {
        unsigned ea = op & 7;
        if (traceOn(c)) [[unlikely]]
            traceSingleOperand(c, "CLR", Size, M, ea, words);
        uint32_t pc = c.pc();
        Operand<M, Size>::evaluate(c, ea, pc + 2).write(c, 0);
        c.sr() = (c.sr() & ~CCR_NZVC) | SR_Z;
        c.pc() = pc + 2 * words;
    }
};

// LINK An,#d16: push An, An = A7, A7 += d16. LINK A7 pushes the lowered A7.
void linkFrame(ProcessorCore& c, uint16_t op) {
    unsigned reg = op & 7;
    uint32_t pc = c.pc();
    if (traceOn(c)) [[unlikely]]
        traceLine(c, 2, "LINK A%u,#$%04X", reg, unsigned(c.readWord(pc + 2)));
    uint32_t displacement = signExtend16(c.readWord(pc + 2));
    uint32_t sp = c.stackPointer() - 4;
    c.stackPointer() = sp;
    c.writeLong(sp, c.a(reg));
    c.a(reg) = sp;
    c.stackPointer() = sp + displacement;
    c.pc() = pc + 4;
}

// UNLK An: A7 = An, pop An. UNLK A7 ends with the popped long + 4.
void unlinkFrame(ProcessorCore& c, uint16_t op) {
    unsigned reg = op & 7;
    if (traceOn(c)) [[unlikely]]
        traceLine(c, 1, "UNLK A%u", reg);
    c.stackPointer() = c.a(reg);
    c.a(reg) = c.readLong(c.stackPointer());
    c.stackPointer() += 4;
    c.pc() += 2;
}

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
    case Family::Swap: return &swapHalves;
    case Family::Ext: return d.size == 2 ? &Ext<2>::run : &Ext<4>::run;
    case Family::Clr:
        return inSet(MODES_ALTERABLE_DATA, d.destination) ? pickSizeMode<Clr>(d.size, d.destination) : nullptr;
    case Family::Link: return &linkFrame;
    case Family::Unlk: return &unlinkFrame;
    default: return nullptr;
    }
}
