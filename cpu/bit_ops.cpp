#include "cpu/families.h"

InstructionHandler selectBitHandler(const Decoded&) { return nullptr; }
