/*
 * Enters exceptions through a frame on the supervisor stack and keeps A7 on the stack of the
 * current state, with usp or ssp holding the pointer to switch to.
 */
#include "cpu/exceptions.h"

#include "core/processor.h"

void pushExceptionFrame(ProcessorCore& c, uint32_t returnAddress) {
    // Saved before SR_S is set, so that the frame records the interrupted state.
    uint32_t oldSr = c.sr();
    if (!(oldSr & SR_S)) {
        c.usp() = c.stackPointer();
        c.stackPointer() = c.ssp();
    }
    c.stackPointer() -= 4;
    c.writeLong(c.stackPointer(), returnAddress);
    c.stackPointer() -= 2;
    c.writeWord(c.stackPointer(), static_cast<uint16_t>(oldSr));
    c.sr() = oldSr | SR_S;
}

void takeTrap(ProcessorCore& c, uint16_t opcode) {
    pushExceptionFrame(c, c.pc() + 2);
    // TRAP #3, opcode 0x4E43, loads pc from 0x8C.
    c.pc() = c.readLong(0x80 + 4 * (opcode & 0xFu));
}

void swapStacksIfModeChanged(ProcessorCore& c) {
    if (((c.previousSr ^ c.sr()) & SR_S) == 0) return;
    if (c.sr() & SR_S) {
        c.usp() = c.stackPointer();
        c.stackPointer() = c.ssp();
    } else {
        c.ssp() = c.stackPointer();
        c.stackPointer() = c.usp();
    }
}
