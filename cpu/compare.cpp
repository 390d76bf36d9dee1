#include "cpu/families.h"

InstructionHandler selectCompareHandler(const Decoded&) { return nullptr; }
