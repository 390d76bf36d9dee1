// Instruction fetch, decode and dispatch.
#pragma once

#include <cstdint>

#include "cpu/operands.h"

class ProcessorCore;
using InstructionHandler = void (*)(ProcessorCore& c, uint16_t opcode);

// What an opcode is, as the decode map sees it.
enum class Family : uint8_t {
    Illegal,
    // data moves
    Move, Movea, Moveq, Movem, Movep,
    // address and register operations
    Lea, Pea, Exg, Swap, Ext, Clr, Link, Unlk,
    // addition and subtraction
    Add, Adda, Addi, Addq, Addx, Sub, Suba, Subi, Subq, Subx,
    // compare, test, bounds
    Cmp, Cmpa, Cmpi, Cmpm, Tst, Chk,
    // negation, multiplication, division
    Neg, Negx, Mulu, Muls, Divu, Divs,
    // logic
    And, Or, Eor, Not, Andi, Ori, Eori, AndiToCcr, OriToCcr, EoriToCcr, AndiToSr, OriToSr, EoriToSr,
    // bits
    Btst, Bchg, Bclr, Bset, Tas,
    // shifts and rotates (variant: kind, direction, count in a register; size 2 and a mode for memory)
    Shift,
    // branches
    Bra, Bsr, Bcc, Dbcc, Jmp, Jsr, Rts, Rtr,
    // supervisor state and exceptions
    Trap, Trapv, Rte, Stop, Reset, Nop, MoveToUsp, MoveFromUsp, MoveFromSr, MoveToSr, MoveToCcr,
    Count
};

// Shift variant bits.
constexpr uint8_t SHIFT_KIND_MASK = 0x3;  // 0 arithmetic, 1 logical, 2 rotate with extend, 3 rotate
constexpr uint8_t SHIFT_LEFT = 0x4;
constexpr uint8_t SHIFT_COUNT_IN_REGISTER = 0x8;
constexpr uint8_t SHIFT_MEMORY = 0x10;

// Operand direction of the two-operand forms with a named register.
constexpr uint8_t TO_MEMORY = 1;  // OR/AND/SUB/ADD Dn,<ea>; MOVEM registers to memory; MOVEP Dn,d16(An)

struct Decoded {
    Family family = Family::Illegal;
    uint8_t size = 0;  // 1, 2 or 4; 0 where the operation has none
    Mode source = Mode::Dn;
    Mode destination = Mode::Dn;
    uint8_t variant = 0;  // condition (Bcc, DBcc), shift bits, TO_MEMORY, EXG kind
};

// The decode map: which handler family, size and modes serve an opcode.
Decoded decodeOpcode(uint16_t opcode);

// The handler that executes an opcode (the illegal report for holes).
InstructionHandler handlerFor(uint16_t opcode);
void illegalInstruction(ProcessorCore& c, uint16_t opcode);
