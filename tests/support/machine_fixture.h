// Test machines: the processor object over 16 MB of flat memory, or over
// the machine's own memory map.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/processor.h"
#include "support/console_capture.h"

// 16 MB of memory whose addresses wrap at 24 bits, so a long at $FFFFFE
// takes its last two bytes from $000000. Remembers every byte written so a
// test can wipe just those.
class FlatMemory final : public Device {
public:
    static constexpr uint32_t SIZE = 0x1000000;
    FlatMemory();
    ~FlatMemory();

    uint8_t* storage;
    std::vector<uint32_t> written;

    uint8_t& at(uint32_t address) { return storage[address & (SIZE - 1)]; }
    // Zeroes every byte written since the last call.
    void wipeWritten();
    // Maps all 65536 pages of processorCore to this memory.
    void mapAll();

    uint8_t read8(uint8_t* base, uint32_t offset) override;
    uint16_t read16(uint8_t* base, uint32_t offset) override;
    uint32_t read32(uint8_t* base, uint32_t offset) override;
    void write8(uint8_t* base, uint32_t offset, uint8_t value) override;
    void write16(uint8_t* base, uint32_t offset, uint16_t value) override;
    void write32(uint8_t* base, uint32_t offset, uint32_t value) override;

private:
    uint32_t addressOf(const uint8_t* base, uint32_t offset) const {
        return uint32_t(base - storage) + offset;
    }
    uint32_t readBytes(uint32_t address, int count);
    void writeBytes(uint32_t address, uint32_t value, int count);
};

// Clears the processor object's registers, flags, breakpoints, requests and count.
void clearProcessorState();

// A processor over flat memory, with the console captured. Each test starts
// with zeroed registers and zeroed memory (only the bytes earlier tests wrote
// are wiped).
class FlatMachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static FlatMemory& memory();
    ProcessorCore& cpu = processorCore;
    ConsoleCapture console;

    void writeWords(uint32_t address, std::initializer_list<uint16_t> words);
    void writeBytes(uint32_t address, std::initializer_list<uint8_t> bytes);
    void writeLongAt(uint32_t address, uint32_t value);
    uint8_t byteAt(uint32_t address) { return memory().at(address); }
    uint16_t wordAt(uint32_t address);
    uint32_t longAt(uint32_t address);
    // Places the words at address, points pc there and executes one instruction.
    void runAt(uint32_t address, std::initializer_list<uint16_t> words);
    // The same with DISP_CODE set; returns D0-D7/A0-A7 as they stood just before it.
    std::array<uint32_t, 16> runTracedAt(uint32_t address, const std::vector<uint16_t>& words);
    // D0-D7/A0-A7 equal `before` but for the listed (register number, value) changes.
    void expectGeneralRegisters(const std::array<uint32_t, 16>& before,
                                const std::vector<std::pair<unsigned, uint32_t>>& changes);
    void step() { cpu.executeInstruction(); }
};

// The machine's own memory map (RAM, ROMs, I/O page), with RAM and the
// writable blocks zeroed and the ROMs filled with a pattern.
class MachineMapTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ProcessorCore& cpu = processorCore;
    ConsoleCapture console;
};
