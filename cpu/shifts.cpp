// ASL, ASR, LSL, LSR, ROL, ROR, ROXL and ROXR on data registers and on
// words in memory.
//
// The bus never looks at the registers, so every handler advances pc first
// and addresses its extension words from the instruction's address: a
// closing write then ends the handler, and pc outlives no bus call.
#include <array>
#include <bit>
#include <utility>

#include "core/processor.h"
#include "cpu/dispatch.h"
#include "cpu/families.h"
#include "cpu/listing.h"

namespace {

constexpr int ARITHMETIC = 0, LOGICAL = 1, ROTATE_EXTEND = 2, ROTATE = 3;

// The result of n one-position steps, computed at once so that every count
// 0-63 gives exactly the step-by-step result (no host shift ever reaches the
// width of its operand). Sets X N Z V C in sr as the steps leave them; the
// rotates keep X.
// n: 1-63; the rotates through X also take 0 (C = X then).
template <int Kind, bool Left, int Size>
struct Shifter {
    static constexpr unsigned BITS = Size * 8;
    static constexpr uint32_t MASK = uint32_t(uint64_t(1) << BITS) - 1;

    static uint32_t apply(uint32_t v, unsigned n, uint32_t& sr) {
        uint32_t r, carry, overflow = 0;
        if constexpr (Kind == ROTATE_EXTEND) {
            // a ring of the operand and X, BITS + 1 wide
            constexpr unsigned RING = BITS + 1;
            constexpr uint64_t RING_MASK = (uint64_t(1) << RING) - 1;
            unsigned k = n % RING;
            uint64_t ring = (uint64_t(sr & SR_X) << (BITS - 4)) | v;
            if constexpr (Left) ring = ((ring << k) | (ring >> (RING - k))) & RING_MASK;
            else ring = ((ring >> k) | (ring << (RING - k))) & RING_MASK;
            r = uint32_t(ring) & MASK;
            carry = uint32_t(ring >> BITS);
        } else if constexpr (Kind == ROTATE) {
            int k = int(n & (BITS - 1));
            Uint<Size> w = Uint<Size>(v);
            r = Left ? std::rotl(w, k) : std::rotr(w, k);
            carry = Left ? r & 1 : r >> (BITS - 1);
        } else if constexpr (Left) {
            uint64_t w = uint64_t(v) << n;
            r = uint32_t(w) & MASK;
            carry = uint32_t(w >> BITS) & 1;
            if constexpr (Kind == ARITHMETIC) {
                // the sign changed at some step when the top n + 1 bits differ
                int64_t top = int64_t(uint64_t(v) << (64 - BITS));
                overflow = (int64_t(uint64_t(top) << n) >> n) != top;
            }
        } else {
            // the last step's input: the operand shifted by n - 1
            uint64_t last;
            if constexpr (Kind == ARITHMETIC) last = uint64_t(int64_t(Sint<Size>(v)) >> (n - 1));
            else last = uint64_t(v) >> (n - 1);
            r = uint32_t(last >> 1) & MASK;
            carry = uint32_t(last) & 1;
        }
        uint32_t ccr = uint32_t(r == 0) << 2 | ((r >> (BITS - 4)) & SR_N) | overflow << 1 | carry;
        if constexpr (Kind != ROTATE) ccr |= carry << 4;
        sr = (sr & ~(Kind == ROTATE ? CCR_NZVC : CCR_XNZVC)) | ccr;
        return r;
    }
};

constexpr int kindOf(int variant) { return variant & SHIFT_KIND_MASK; }
constexpr bool leftOf(int variant) { return (variant & SHIFT_LEFT) != 0; }
inline const char* nameOf(int variant) { return SHIFT_NAMES[kindOf(variant) * 2 + (leftOf(variant) ? 1 : 0)]; }

// Shifts a data register by the count field (1-8) or by a count register (0-63).
template <int Variant, int Size>
struct ShiftRegister : TracedHandler<ShiftRegister<Variant, Size>> {
    static constexpr int KIND = kindOf(Variant);
    static constexpr bool IN_REGISTER = (Variant & SHIFT_COUNT_IN_REGISTER) != 0;

    static void trace(ProcessorCore& c, uint16_t op) {
        unsigned countField = (op >> 9) & 7;
        writeWordColumn(c, c.pc(), 1);
        MnemonicText t;
        uint32_t ext = c.pc() + 2;
        t.mnemonic(nameOf(Variant), Size);
        if constexpr (IN_REGISTER) t.operand(c, Mode::Dn, countField, Size, ext);
        else t.quick(quickCount(countField));
        t.comma().operand(c, Mode::Dn, op & 7, Size, ext).write();
    }

    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        c.pc() += 2;
        unsigned countField = (op >> 9) & 7, reg = op & 7;
        unsigned n;
        if constexpr (IN_REGISTER) n = c.d(countField) & 63;
        else n = ((countField - 1) & 7) + 1;
        uint32_t v = Uint<Size>(c.d(reg));
        if constexpr (IN_REGISTER && KIND != ROTATE_EXTEND) {
            if (n == 0) [[unlikely]] {
                setLogicFlags<Size>(c, Uint<Size>(v));  // C and V clear, X kept
                return;
            }
        }
        uint32_t sr = c.sr();
        uint32_t r = Shifter<KIND, leftOf(Variant), Size>::apply(v, n, sr);
        c.sr() = sr;
        writeDataRegister<Size>(c, reg, Uint<Size>(r));
    }
};

// Shifts the word at a memory operand by one position.
template <int Variant, Mode M>
struct ShiftMemory : TracedHandler<ShiftMemory<Variant, M>> {
    static constexpr int words = 1 + extensionWords<M, 2>();

    static void trace(ProcessorCore& c, uint16_t op) { traceSingleOperand(c, nameOf(Variant), 2, M, op & 7, words); }

    [[gnu::flatten]] static void execute(ProcessorCore& c, uint16_t op) {
        uint32_t pc = c.pc();
        c.pc() = pc + 2 * words;
        auto operand = Operand<M, 2>::evaluate(c, op & 7, pc + 2);
        uint16_t v = operand.read(c);
        uint32_t sr = c.sr();
        uint32_t r = Shifter<kindOf(Variant), leftOf(Variant), 2>::apply(v, 1, sr);
        c.sr() = sr;
        operand.write(c, uint16_t(r));
    }
};

constexpr int VARIANTS = 16;  // kind, direction, count kind

InstructionHandler pickRegisterShift(int variant, int size) {
    static constexpr auto table = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<InstructionHandler, VARIANTS * 3>{&ShiftRegister<I / 3, sizeAt(I % 3)>::run...};
    }(std::make_integer_sequence<int, VARIANTS * 3>{});
    return table[variant * 3 + sizeIndex(size)];
}

InstructionHandler pickMemoryShift(int variant, Mode m) {
    constexpr int operations = SHIFT_LEFT * 2;  // kind and direction
    static constexpr auto table = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<InstructionHandler, operations * MODE_COUNT>{
            &ShiftMemory<I / MODE_COUNT, Mode(I % MODE_COUNT)>::run...};
    }(std::make_integer_sequence<int, operations * MODE_COUNT>{});
    return table[variant * MODE_COUNT + int(m)];
}

}  // namespace

InstructionHandler selectShiftHandler(const Decoded& d) {
    if (d.family != Family::Shift) return nullptr;
    if (d.variant & SHIFT_MEMORY) {
        if (!inSet(MODES_ALTERABLE_MEMORY, d.destination)) return nullptr;
        return pickMemoryShift(d.variant & (SHIFT_KIND_MASK | SHIFT_LEFT), d.destination);
    }
    return pickRegisterShift(d.variant & (SHIFT_KIND_MASK | SHIFT_LEFT | SHIFT_COUNT_IN_REGISTER), d.size);
}
