/*
 * Runs one instruction at a time and compares the whole machine with what the test predicts.
 * runCases picks the tracing modes and hands each case to runCase, which resets memory and
 * processor, loads the case, steps once, and then compares registers, sr, pc, writes and console
 * text. expectIllegal instead keeps the state the test prepared and compares it with a snapshot.
 * Both take their position in the write log after loading the code, because set-up writes are
 * logged too.
 */
#include "support/instruction_case.h"

#include <cstdio>
#include <set>
#include <utility>

namespace {

const char* const REGISTER_NAMES[REGISTER_COUNT] = {
    "D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "A0", "A1",
    "A2", "A3", "A4", "A5", "A6", "A7", "usp", "ssp", "previousSr",
};

constexpr uint32_t ADDRESS_MASK = FlatMemory::SIZE - 1;

}  // namespace

MemoryBytes::MemoryBytes(uint32_t address, int size, uint32_t value) : address(address) {
    // Pushes the highest byte first: size 2 with value 0x1234 shifts by 8, then by 0, giving 0x12,
    // 0x34.
    for (int i = size - 1; i >= 0; i--) bytes.push_back(uint8_t(value >> (8 * i)));
}

MemoryBytes::MemoryBytes(uint32_t address, std::vector<uint8_t> bytes) : address(address), bytes(std::move(bytes)) {}

uint32_t& InstructionTest::reg(Register r) {
    if (r < USP) return cpu.generalRegister(r);
    if (r == USP) return cpu.usp();
    if (r == SSP) return cpu.ssp();
    return cpu.previousSr;
}

void InstructionTest::runCase(const Case& k, bool traced) {
    SCOPED_TRACE(k.name + (traced ? " (DISP_CODE set)" : " (DISP_CODE clear)"));
    memory().wipeWritten();
    clearProcessorState();
    for (size_t i = 0; i < k.code.size(); i++) writeWords(CODE + 2 * uint32_t(i), {k.code[i]});
    for (const MemoryBytes& m : k.memory)
        for (size_t i = 0; i < m.bytes.size(); i++) writeBytes(m.address + uint32_t(i), {m.bytes[i]});
    uint32_t expected[REGISTER_COUNT] = {};
    for (const RegisterValue& r : startRegisters) reg(r.reg) = expected[r.reg] = r.value;
    // Runs after startRegisters, so a case's own value wins, both in the register and in what is
    // expected of it.
    for (const RegisterValue& r : k.registers) reg(r.reg) = expected[r.reg] = r.value;
    for (const RegisterValue& r : k.changed) expected[r.reg] = r.value;
    cpu.sr() = k.sr;
    cpu.pc() = CODE;
    if (traced) cpu.setFlags(DISP_CODE);
    size_t firstWrite = memory().written.size();

    step();

    for (unsigned r = 0; r < REGISTER_COUNT; r++)
        EXPECT_EQ(reg(Register(r)), expected[r]) << std::hex << REGISTER_NAMES[r] << " is $" << reg(Register(r))
                                                 << ", want $" << expected[r];
    EXPECT_EQ(cpu.sr(), k.srAfter);
    EXPECT_EQ(cpu.pc(), k.pcAfter);

    std::set<uint32_t> wantWrites;
    for (const MemoryBytes& m : k.written) {
        for (size_t i = 0; i < m.bytes.size(); i++) {
            // The log holds wrapped addresses, so the wanted ones are wrapped as well: offset 2
            // from $FFFFFE becomes $000000.
            uint32_t a = (m.address + uint32_t(i)) & ADDRESS_MASK;
            EXPECT_EQ(byteAt(a), m.bytes[i]) << std::hex << "at $" << a;
            wantWrites.insert(a);
        }
    }
    // The sets drop order and repeats, so a byte written twice counts once.
    std::set<uint32_t> writes(memory().written.begin() + firstWrite, memory().written.end());
    for (uint32_t a : writes) EXPECT_TRUE(wantWrites.count(a)) << std::hex << "stray write at $" << a;
    for (uint32_t a : wantWrites) EXPECT_TRUE(writes.count(a)) << std::hex << "no write at $" << a;

    // The trace's address column is eight hex digits and a space, so substr(9) drops exactly that.
    std::string text = traced ? k.trace : k.textWithoutTrace ? k.trace.substr(9) : "";
    EXPECT_EQ(console.take(), text);
}

void InstructionTest::runCases(const std::vector<Case>& cases, Tracing tracing) {
    for (const Case& k : cases) {
        if (tracing != Tracing::Off) runCase(k, true);
        if (tracing != Tracing::On) runCase(k, false);
    }
}

void InstructionTest::expectIllegal(std::initializer_list<uint16_t> code, bool traced) {
    writeWords(CODE, code);
    uint32_t before[REGISTER_COUNT];
    for (unsigned r = 0; r < REGISTER_COUNT; r++) before[r] = reg(Register(r));
    uint32_t srBefore = cpu.sr();
    cpu.pc() = CODE;
    // Set beforehand so that finding it clear after the step shows the instruction stopped the
    // processor.
    cpu.setFlags(PROCESSOR_ACTIVE);
    if (traced) cpu.setFlags(DISP_CODE);
    else cpu.clearFlags(DISP_CODE);
    size_t firstWrite = memory().written.size();

    step();

    char text[64];
    int column = traced ? std::snprintf(text, sizeof text, "%08X ", CODE) : 0;
    // Starts at column, 0 or 9, and overwrites the first call's terminator when traced.
    std::snprintf(text + column, sizeof text - column, "<MC68K>\tgic addr=%08X code=%04X\n", CODE, *code.begin());
    EXPECT_EQ(console.take(), text);
    EXPECT_EQ(cpu.pc(), CODE);
    EXPECT_FALSE(cpu.flagSet(PROCESSOR_ACTIVE));
    EXPECT_EQ(cpu.sr(), srBefore);
    for (unsigned r = 0; r < REGISTER_COUNT; r++) EXPECT_EQ(reg(Register(r)), before[r]) << REGISTER_NAMES[r];
    for (size_t i = firstWrite; i < memory().written.size(); i++)
        ADD_FAILURE() << std::hex << "stray write at $" << memory().written[i];
}
