#include "cpu/families.h"

InstructionHandler selectSupervisorHandler(const Decoded&) { return nullptr; }
