#include "cpu/families.h"

InstructionHandler selectMovemHandler(const Decoded&) { return nullptr; }
