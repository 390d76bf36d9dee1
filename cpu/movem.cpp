// MOVEM and MOVEP.
#include <bit>

#include "core/log_stream.h"
#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

constexpr ModeSet MOVEM_STORE_MODES = bit(Mode::Ind) | bit(Mode::PreDec) | bit(Mode::Disp) | bit(Mode::Index) |
                                      bit(Mode::AbsW) | bit(Mode::AbsL);
constexpr ModeSet MOVEM_LOAD_MODES = bit(Mode::Ind) | bit(Mode::PostInc) | bit(Mode::Disp) | bit(Mode::Index) |
                                     bit(Mode::AbsW) | bit(Mode::AbsL) | bit(Mode::PcDisp) | bit(Mode::PcIndex);

// The first transfer address; the mode's extension word follows the mask.
// (An)+ and -(An) start at An and step it themselves.
template <Mode M>
inline uint32_t movemAddress(ProcessorCore& c, unsigned reg, uint32_t ext) {
    if constexpr (M == Mode::PostInc || M == Mode::PreDec) return c.a(reg);
    else return Operand<M, 4>::evaluate(c, reg, ext).address;
}

// The frame of the MOVEM handlers: the mask is read first, then the trace
// is written when DISP_CODE is set, then Derived::transfer(c, op, mask)
// runs. The traced path is out of line.
template <class Derived>
struct MovemHandler {
    static void run(ProcessorCore& c, uint16_t op) {
        uint32_t mask = c.readWord(c.pc() + 2);
        if (traceOn(c)) [[unlikely]]
            return runTraced(c, op, mask);
        Derived::transfer(c, op, mask);
    }
    [[gnu::cold, gnu::noinline]] static void runTraced(ProcessorCore& c, uint16_t op, uint32_t mask) {
        Derived::trace(c, op & 7);
        Derived::transfer(c, op, mask);
    }
};

// MOVEM registers,<ea>: mask bit b is register b, or register 15 - b for
// -(An), which stores from A7 down to D0 at falling addresses. The loops
// visit the set bits only, lowest first. pc is set before the transfers:
// the bus never looks at it.
template <int Size, Mode M>
struct MovemStore : MovemHandler<MovemStore<Size, M>> {
    static constexpr int words = 2 + extensionWords<M, Size>();
    static constexpr bool predecrement = M == Mode::PreDec;

    static void trace(ProcessorCore& c, unsigned reg) {
        uint32_t pc = c.pc();
        writeWordColumn(c, pc, words);
        MnemonicText t;
        logStream.write(t.mnemonic("MOVEM", Size).str());
        writeRegisterList(c.readWord(pc + 2), predecrement);
        uint32_t ext = pc + 4;
        t.clear();
        t.comma().operand(c, M, reg, Size, ext).write();
    }

    [[gnu::always_inline]] static void transfer(ProcessorCore& c, uint16_t op, uint32_t mask) {
        unsigned reg = op & 7;
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        uint32_t address = movemAddress<M>(c, reg, pc + 4);
        if constexpr (predecrement) {
            // An is written back only at the end, so a listed An is stored as it was.
            while (mask) {
                unsigned b = unsigned(std::countr_zero(mask));
                mask &= mask - 1;
                address -= Size;
                writeMemory<Size>(c, address, Uint<Size>(c.generalRegister(b ^ 15)));  // 15 - b
            }
            c.a(reg) = address;
        } else {
            while (mask) {
                unsigned b = unsigned(std::countr_zero(mask));
                mask &= mask - 1;
                writeMemory<Size>(c, address, Uint<Size>(c.generalRegister(b)));
                address += Size;
            }
        }
    }
};

// MOVEM <ea>,registers: words are sign-extended into whole registers; (An)+
// writes the final address back after the loads.
template <int Size, Mode M>
struct MovemLoad : MovemHandler<MovemLoad<Size, M>> {
    static constexpr int words = 2 + extensionWords<M, Size>();

    static void trace(ProcessorCore& c, unsigned reg) {
        uint32_t pc = c.pc();
        writeWordColumn(c, pc, words);
        MnemonicText t;
        uint32_t ext = pc + 4;
        logStream.write(t.mnemonic("MOVEM", Size).operand(c, M, reg, Size, ext).comma().str());
        writeRegisterList(c.readWord(pc + 2), false);
        logStream.write("\n");
    }

    [[gnu::always_inline]] static void transfer(ProcessorCore& c, uint16_t op, uint32_t mask) {
        unsigned reg = op & 7;
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        uint32_t address = movemAddress<M>(c, reg, pc + 4);
        while (mask) {
            unsigned b = unsigned(std::countr_zero(mask));
            mask &= mask - 1;
            if constexpr (Size == 2) c.generalRegister(b) = signExtend16(c.readWord(address));
            else c.generalRegister(b) = c.readLong(address);
            address += Size;
        }
        if constexpr (M == Mode::PostInc) c.a(reg) = address;
    }
};

// MOVEP: the register's bytes, high first, at T, T + 2, ... with
// T = An + d16.
template <int Size, bool ToMemory>
struct Movep : TracedHandler<Movep<Size, ToMemory>> {
    static void trace(ProcessorCore& c, uint16_t op) {
        unsigned areg = op & 7, dreg = (op >> 9) & 7;
        writeWordColumn(c, c.pc(), 2);
        MnemonicText t;
        uint32_t ext = c.pc() + 2;
        t.mnemonic("MOVEP", Size);
        if constexpr (ToMemory) t.format("D%u,", dreg).operand(c, Mode::Disp, areg, Size, ext);
        else t.operand(c, Mode::Disp, areg, Size, ext).format(",D%u", dreg);
        t.write();
    }

    static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        uint32_t address = c.a(op & 7) + signExtend16(c.readWord(pc + 2));
        c.pc() = pc + 4;
        uint32_t& d = c.d((op >> 9) & 7);
        if constexpr (ToMemory) {
            uint32_t v = d;
            for (int shift = Size * 8 - 8; shift >= 0; shift -= 8, address += 2)
                c.writeByte(address, uint8_t(v >> shift));
        } else {
            uint32_t v = 0;
            for (int i = 0; i < Size; i++, address += 2) v = (v << 8) | c.readByte(address);
            if constexpr (Size == 2) d = (d & 0xFFFF0000u) | v;
            else d = v;
        }
    }
};

}  // namespace

InstructionHandler selectMovemHandler(const Decoded& d) {
    switch (d.family) {
    case Family::Movem:
        if (d.variant & TO_MEMORY)
            return inSet(MOVEM_STORE_MODES, d.destination) ? pickSizeMode<MovemStore>(d.size, d.destination) : nullptr;
        return inSet(MOVEM_LOAD_MODES, d.source) ? pickSizeMode<MovemLoad>(d.size, d.source) : nullptr;
    case Family::Movep:
        if (d.variant & TO_MEMORY) return d.size == 4 ? &Movep<4, true>::run : &Movep<2, true>::run;
        return d.size == 4 ? &Movep<4, false>::run : &Movep<2, false>::run;
    default: return nullptr;
    }
}
