// The debug monitor's 68000 disassembler.
//
// processorCore.disassembleInstruction() writes one listing line for the
// instruction at disasmCursor, in the interpreter's trace layout ("%08X ",
// the word column, the mnemonic text), and moves disasmCursor past it. It
// reads memory only through the bus and changes nothing but disasmCursor.
#pragma once

#include "core/processor.h"
