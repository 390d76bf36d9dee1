#include "cpu/families.h"

InstructionHandler selectMulDivHandler(const Decoded&) { return nullptr; }
