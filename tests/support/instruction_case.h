// Tables of single-instruction cases: a prepared machine state, one
// instruction at CODE, and everything that must hold after it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

// Where a case's code starts.
constexpr uint32_t CODE = 0x1000;

// What a case sets and checks: D0-D7, A0-A7 (A7 is the active stack), the
// other stack pointers usp and ssp, and previousSr (the sr an instruction
// saved before loading a new one).
enum Register : unsigned {
    D0, D1, D2, D3, D4, D5, D6, D7,
    A0, A1, A2, A3, A4, A5, A6, A7,
    USP, SSP, PREVIOUS_SR, REGISTER_COUNT
};

struct RegisterValue {
    Register reg;
    uint32_t value;
};

// Bytes at an address, given as a value of 1, 2 or 4 bytes (most significant
// first), {address, size, value}, or byte by byte, {address, {bytes}}.
struct MemoryBytes {
    MemoryBytes(uint32_t address, int size, uint32_t value);
    MemoryBytes(uint32_t address, std::vector<uint8_t> bytes);
    uint32_t address;
    std::vector<uint8_t> bytes;
};

// One instruction at CODE.
// Before: the registers named in `registers` (every other one 0), `sr` and
// `memory`. After: each register keeps its value unless `changed` names it,
// sr is `srAfter`, pc is `pcAfter`, and the instruction wrote exactly the
// bytes of `written`, with those values. The text written is `trace` with
// DISP_CODE set, and nothing with it clear; with `textWithoutTrace` (the
// user-state trap text) it is `trace` less its address column even then.
struct Case {
    std::string name;
    std::vector<uint16_t> code;
    std::vector<RegisterValue> registers;
    uint32_t sr = 0;
    std::vector<MemoryBytes> memory;
    std::vector<RegisterValue> changed;
    uint32_t srAfter = 0;
    std::vector<MemoryBytes> written;
    uint32_t pcAfter = 0;
    std::string trace;
    bool textWithoutTrace = false;
};

// Runs cases on the flat machine.
class InstructionTest : public FlatMachineTest {
protected:
    enum class Tracing { Both, On, Off };

    // Set before each case's own registers: a register named here starts at
    // (and, unless changed, keeps) this value instead of 0.
    std::vector<RegisterValue> startRegisters;

    uint32_t& reg(Register r);

    // Runs the case from its state before, with DISP_CODE set or clear, and
    // checks everything after, the text included.
    void runCase(const Case& k, bool traced);
    // Runs each case with DISP_CODE set, then clear (Both), or only one way.
    void runCases(const std::vector<Case>& cases, Tracing tracing = Tracing::Both);

    // Runs `code` at CODE from the state the test prepared, with DISP_CODE
    // set or clear, and checks that it is an illegal instruction: the report
    // (after the address column when traced), pc still at CODE, the processor
    // stopped, and no register, sr or memory byte changed.
    void expectIllegal(std::initializer_list<uint16_t> code, bool traced);
};
