// Helpers of the disassembler tests: a flat machine that lists words placed
// in memory, and the expected listing line built independently of the code
// under test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "monitor/disassembler.h"
#include "support/machine_fixture.h"

// "%08X ", then count words "%04X" each followed by one blank, padded to 25
// characters, then the text and "\n". Words beyond the given ones are 0.
inline std::string expectedLine(uint32_t address, const std::vector<uint16_t>& words, int count,
                                const std::string& text) {
    char piece[16];
    std::snprintf(piece, sizeof piece, "%08X ", address);
    std::string line = piece;
    std::string column;
    for (int i = 0; i < count; i++) {
        std::snprintf(piece, sizeof piece, "%04X ", size_t(i) < words.size() ? unsigned(words[size_t(i)]) : 0u);
        column += piece;
    }
    column.resize(25, ' ');
    return line + column + text + "\n";
}

class DisassemblerTest : public FlatMachineTest {
protected:
    // Places the words at address (the ten bytes there cleared first), lists
    // one instruction from there and returns what reached the console.
    std::string listAt(uint32_t address, const std::vector<uint16_t>& words) {
        writeWords(address, {0, 0, 0, 0, 0});
        for (size_t i = 0; i < words.size(); i++) writeWords(address + 2 * uint32_t(i), {words[i]});
        cpu.disasmCursor() = address;
        console.take();
        cpu.disassembleInstruction();
        return console.take();
    }
};
