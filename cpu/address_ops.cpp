#include "cpu/families.h"

InstructionHandler selectAddressHandler(const Decoded&) { return nullptr; }
