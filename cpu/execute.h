// The body of executeInstruction, inlined into the run loop's run mode.
#pragma once

#include "core/log_stream.h"
#include "core/processor.h"
#include "cpu/decode.h"

// The handler of every opcode, filled during static initialisation.
extern InstructionHandler instructionHandlers[65536];

// flags: the control flags as the caller just read them.
[[gnu::always_inline]] inline void executeOneInstruction(ProcessorCore& c, uint32_t flags) {
    uint16_t opcode = c.readWord(c.pc());
    if (flags & DISP_CODE) [[unlikely]]
        logStream.print("%08X ", c.pc());
    c.instructionCount.store(c.instructionCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    instructionHandlers[opcode](c, opcode);
}
