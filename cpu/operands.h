// Operand addressing: the twelve modes as compile-time parameters, so a
// handler specialised for its modes does no run-time dispatch on them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/processor.h"

enum class Mode : uint8_t {
    Dn,       // D%d
    An,       // A%d
    Ind,      // (An)
    PostInc,  // (An)+
    PreDec,   // -(An)
    Disp,     // d16(An)
    Index,    // d8(An,Xn)
    AbsW,     // abs.W
    AbsL,     // abs.L
    PcDisp,   // d16(PC)
    PcIndex,  // d8(PC,Xn)
    Imm,      // #imm
};
constexpr int MODE_COUNT = 12;

// Mode sets, one bit per Mode.
using ModeSet = uint16_t;
constexpr ModeSet bit(Mode m) { return ModeSet(1u << unsigned(m)); }
constexpr ModeSet MODES_ALL = 0x0FFF;
constexpr ModeSet MODES_DATA = MODES_ALL & ~bit(Mode::An);
constexpr ModeSet MODES_ALTERABLE_DATA = bit(Mode::Dn) | bit(Mode::Ind) | bit(Mode::PostInc) | bit(Mode::PreDec) |
                                         bit(Mode::Disp) | bit(Mode::Index) | bit(Mode::AbsW) | bit(Mode::AbsL);
constexpr ModeSet MODES_ALTERABLE_MEMORY = MODES_ALTERABLE_DATA & ~bit(Mode::Dn);
constexpr ModeSet MODES_CONTROL = bit(Mode::Ind) | bit(Mode::Disp) | bit(Mode::Index) | bit(Mode::AbsW) |
                                  bit(Mode::AbsL) | bit(Mode::PcDisp) | bit(Mode::PcIndex);
constexpr bool inSet(ModeSet set, Mode m) { return (set & bit(m)) != 0; }

// The mode of a 6-bit effective-address field (mode bits 5-3, register bits 2-0);
// returns false for mode 7 with register 5, 6 or 7.
constexpr bool modeOfEa(unsigned ea, Mode& mode) {
    unsigned m = (ea >> 3) & 7, r = ea & 7;
    if (m < 7) {
        mode = Mode(m);
        return true;
    }
    if (r > 4) return false;
    mode = Mode(7 + r);
    return true;
}

constexpr bool isRegisterMode(Mode m) { return m == Mode::Dn || m == Mode::An; }
constexpr bool isMemoryMode(Mode m) { return !isRegisterMode(m) && m != Mode::Imm; }

// ---- sizes ----

template <int Size>
using Uint = std::conditional_t<Size == 1, uint8_t, std::conditional_t<Size == 2, uint16_t, uint32_t>>;
template <int Size>
using Sint = std::make_signed_t<Uint<Size>>;
template <int Size>
constexpr uint32_t MSB = 1u << (Size * 8 - 1);

// Extension words a mode takes for an operand of the given size.
template <Mode M, int Size>
constexpr int extensionWords() {
    switch (M) {
    case Mode::Disp: case Mode::Index: case Mode::AbsW: case Mode::PcDisp: case Mode::PcIndex: return 1;
    case Mode::AbsL: return 2;
    case Mode::Imm: return Size == 4 ? 2 : 1;
    default: return 0;
    }
}

// (An)+ and -(An) step: the size, but 2 for a byte on A7.
template <int Size>
inline uint32_t stepOf(unsigned reg) {
    if constexpr (Size == 1) return reg == 7 ? 2 : 1;
    return Size;
}

template <int Size>
inline Uint<Size> readMemory(ProcessorCore& c, uint32_t address) {
    if constexpr (Size == 1) return c.readByte(address);
    else if constexpr (Size == 2) return c.readWord(address);
    else return c.readLong(address);
}

template <int Size>
inline void writeMemory(ProcessorCore& c, uint32_t address, Uint<Size> value) {
    if constexpr (Size == 1) c.writeByte(address, value);
    else if constexpr (Size == 2) c.writeWord(address, value);
    else c.writeLong(address, value);
}

inline uint32_t signExtend8(uint32_t v) { return uint32_t(int32_t(int8_t(v))); }
inline uint32_t signExtend16(uint32_t v) { return uint32_t(int32_t(int16_t(v))); }

// Index plus d8 of a brief extension word.
inline uint32_t briefIndexOffset(ProcessorCore& c, uint16_t word) {
    uint32_t x = c.generalRegister(word >> 12);
    if (!(word & 0x0800)) x = uint32_t(int32_t(int16_t(x)));
    return x + uint32_t(int32_t(int8_t(word & 0xFF)));
}

// Replaces the low Size bytes of a data register.
template <int Size>
inline void writeDataRegister(ProcessorCore& c, unsigned reg, Uint<Size> value) {
    uint32_t& d = c.d(reg);
    if constexpr (Size == 4) d = value;
    else if constexpr (Size == 2) d = (d & 0xFFFF0000u) | value;
    else d = (d & 0xFFFFFF00u) | value;
}

// An operand evaluated once: the register, the address (with the step applied)
// or the immediate's address. read() and write() then act on it.
template <Mode M, int Size>
struct Operand {
    using T = Uint<Size>;
    static constexpr int words = extensionWords<M, Size>();

    unsigned reg;
    uint32_t address;

    // reg: the register field; ext: the address of the mode's first extension word.
    static Operand evaluate(ProcessorCore& c, unsigned reg, uint32_t ext) {
        Operand o{reg, 0};
        if constexpr (M == Mode::Ind) {
            o.address = c.a(reg);
        } else if constexpr (M == Mode::PostInc) {
            o.address = c.a(reg);
            c.a(reg) = o.address + stepOf<Size>(reg);
        } else if constexpr (M == Mode::PreDec) {
            o.address = c.a(reg) - stepOf<Size>(reg);
            c.a(reg) = o.address;
        } else if constexpr (M == Mode::Disp) {
            uint32_t displacement = signExtend16(c.readWord(ext));
            o.address = c.a(reg) + displacement;
        } else if constexpr (M == Mode::Index) {
            uint16_t w = c.readWord(ext);
            o.address = briefIndexOffset(c, w) + c.a(reg);
        } else if constexpr (M == Mode::AbsW) {
            o.address = uint32_t(int32_t(int16_t(c.readWord(ext))));
        } else if constexpr (M == Mode::AbsL) {
            o.address = c.readLong(ext);
        } else if constexpr (M == Mode::PcDisp) {
            o.address = ext + uint32_t(int32_t(int16_t(c.readWord(ext))));
        } else if constexpr (M == Mode::PcIndex) {
            uint16_t w = c.readWord(ext);
            o.address = ext + briefIndexOffset(c, w);
        } else if constexpr (M == Mode::Imm) {
            o.address = ext;
        }
        return o;
    }

    T read(ProcessorCore& c) const {
        if constexpr (M == Mode::Dn) return T(c.d(reg));
        else if constexpr (M == Mode::An) return T(c.a(reg));
        else if constexpr (M == Mode::Imm) {
            if constexpr (Size == 1) return c.readByte(address + 1);
            else return readMemory<Size>(c, address);
        } else return readMemory<Size>(c, address);
    }

    // Dn: the low Size bytes; An: the whole register, a word sign-extended;
    // memory: one write of the size. Immediates are never written.
    void write(ProcessorCore& c, T value) const {
        if constexpr (M == Mode::Dn) writeDataRegister<Size>(c, reg, value);
        else if constexpr (M == Mode::An) c.a(reg) = uint32_t(int32_t(Sint<Size>(value)));
        else if constexpr (M != Mode::Imm) writeMemory<Size>(c, address, value);
    }
};

// ---- condition codes ----

constexpr uint32_t CCR_NZVC = SR_N | SR_Z | SR_V | SR_C;
constexpr uint32_t CCR_XNZVC = SR_X | CCR_NZVC;

// N and Z from the value, V and C cleared, X kept (moves, logic, tests).
template <int Size>
inline void setLogicFlags(ProcessorCore& c, Uint<Size> v) {
    uint32_t n = (uint32_t(v) >> (Size * 8 - 4)) & SR_N;  // the sign bit lands on bit 3
    uint32_t z = uint32_t(v == 0) << 2;
    c.sr() = (c.sr() & ~CCR_NZVC) | n | z;
}

inline bool traceOn(const ProcessorCore& c) { return c.flagSet(DISP_CODE); }

// The frame of a handler: its trace text when DISP_CODE is set, then the
// operation. Derived supplies static trace(c, opcode) and execute(c, opcode);
// the traced path runs out of line, so the untraced one is only the flag
// test and the operation, with no call to save registers for.
template <class Derived>
struct TracedHandler {
    static void run(ProcessorCore& c, uint16_t opcode) {
        if (traceOn(c)) [[unlikely]]
            return runTraced(c, opcode);
        Derived::execute(c, opcode);
    }
    [[gnu::cold, gnu::noinline]] static void runTraced(ProcessorCore& c, uint16_t opcode) {
        Derived::trace(c, opcode);
        Derived::execute(c, opcode);
    }
};
