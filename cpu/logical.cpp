#include "cpu/families.h"

InstructionHandler selectLogicalHandler(const Decoded&) { return nullptr; }
