// Handler selection of each instruction family file.
#pragma once

#include "cpu/decode.h"

InstructionHandler selectMoveHandler(const Decoded& d);        // Move, Movea, Moveq
InstructionHandler selectMovemHandler(const Decoded& d);       // Movem, Movep
InstructionHandler selectAddressHandler(const Decoded& d);     // Lea, Pea, Exg, Swap, Ext, Clr, Link, Unlk
InstructionHandler selectArithmeticHandler(const Decoded& d);  // Add ... Subx
InstructionHandler selectCompareHandler(const Decoded& d);     // Cmp, Cmpa, Cmpi, Cmpm, Tst, Chk
InstructionHandler selectMulDivHandler(const Decoded& d);      // Neg, Negx, Mulu, Muls, Divu, Divs
InstructionHandler selectLogicalHandler(const Decoded& d);     // And ... EoriToSr
InstructionHandler selectBitHandler(const Decoded& d);         // Btst, Bchg, Bclr, Bset, Tas
InstructionHandler selectShiftHandler(const Decoded& d);       // Shift
InstructionHandler selectBranchHandler(const Decoded& d);      // Bra ... Rtr
InstructionHandler selectSupervisorHandler(const Decoded& d);  // Trap ... MoveToCcr
