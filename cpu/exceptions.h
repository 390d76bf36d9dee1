// Exception entry and the exchange of stack pointers between the states.
#pragma once

#include <cstdint>

class ProcessorCore;

// Pushes the six-byte frame on the supervisor stack: switches from the user
// stack first when SR_S is clear (usp = A7, A7 = ssp), writes the return
// long at A7 - 4, then the status word at A7 - 6, and sets SR_S.
void pushExceptionFrame(ProcessorCore& c, uint32_t returnAddress);

// TRAP, TRAPV and the privileged instructions in user state: the frame with
// pc + 2 as return address, then pc from the vector 0x80 + 4 * (opcode & 0xF).
void takeTrap(ProcessorCore& c, uint16_t opcode);

// After an instruction stored the old sr in previousSr and loaded a new one:
// exchanges A7 with usp or ssp when SR_S changed.
void swapStacksIfModeChanged(ProcessorCore& c);
