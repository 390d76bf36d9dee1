#include "cpu/families.h"

InstructionHandler selectShiftHandler(const Decoded&) { return nullptr; }
