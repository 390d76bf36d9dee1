#include "cpu/families.h"

InstructionHandler selectBranchHandler(const Decoded&) { return nullptr; }
