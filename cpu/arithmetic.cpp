#include "cpu/families.h"

InstructionHandler selectArithmeticHandler(const Decoded&) { return nullptr; }
