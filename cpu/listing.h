// The listing line that shows one instruction, shared by the interpreter's
// trace and the disassembler: the word column, the operand notation and the
// mnemonic names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/operands.h"

constexpr int WORD_COLUMN_WIDTH = 25;
constexpr int MAX_INSTRUCTION_WORDS = 5;
constexpr const char* UNKNOWN_INSTRUCTION_TEXT = "???\n";
constexpr const char* USER_STATE_TRAP_MESSAGE = "<User State! TRAP!>\n";

// The five word-column formats, by word count 1-5.
extern const char* const WORD_COLUMN_FORMATS[MAX_INSTRUCTION_WORDS];

// Writes the column of the words at address, address + 2, ... (read again
// through the bus).
void writeWordColumn(ProcessorCore& c, uint32_t address, int words);

// ".B", ".W", ".L"; "" for size 0.
const char* sizeSuffix(int size);

// Condition mnemonics by condition field 0-15: "T", "F", "HI", ... "LE".
extern const char* const CONDITION_NAMES[16];
// Branch mnemonics by condition field: "BRA", "BSR", "BHI", ... "BLE".
extern const char* const BRANCH_NAMES[16];
// Shift and rotate mnemonics by kind (0-3) * 2 + left.
extern const char* const SHIFT_NAMES[8];

// Extension words of a mode at run time (the disassembler's view).
int operandWords(Mode m, int size);

// The address field that starts a listing line: "%08X ".
void writeAddressField(uint32_t address);

// Register names by number: D0-D7, then A0-A7.
extern const char* const REGISTER_NAMES[16];

// MOVEM's register list, one piece per set bit of mask from bit 15 down, each
// name followed by "/" while a lower bit is set. Bit b names register b, or
// register 15 - b for the -(An) form.
void writeRegisterList(uint16_t mask, bool predecrement);

// The value of a quick or shift-count field: 0 stands for 8.
constexpr unsigned quickCount(unsigned field) { return field == 0 ? 8 : field; }

// One mnemonic text, built piece by piece in the 68000 assembler notation.
class MnemonicText {
public:
    MnemonicText& text(const char* s);
    MnemonicText& format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The mnemonic, its size suffix (none for size 0) and one blank.
    MnemonicText& mnemonic(const char* name, int size = 0);
    // The operand in its notation; its extension words are read again through
    // the bus at ext, which then moves past them.
    MnemonicText& operand(ProcessorCore& c, Mode m, unsigned reg, int size, uint32_t& ext);
    MnemonicText& comma() { return text(","); }
    // "#$%1X": a quick value, an immediate shift count or a static bit number.
    MnemonicText& quick(unsigned value);
    // "$%08X": a computed target address.
    MnemonicText& target(uint32_t address);
    // A branch target, a tab and the raw displacement in parentheses:
    // "$%08X\t($%02X)" for a byte displacement, "$%08X\t($%04X)" for a word.
    MnemonicText& branchTarget(uint32_t address, unsigned displacement, bool word);
    // The d16(PC) operand of LEA and JSR, target first: "$%08X > $%04X(PC)".
    // The target is ext + the sign-extended word; ext moves past the word.
    MnemonicText& pcTargetOperand(ProcessorCore& c, uint32_t& ext);

    const char* str() const { return buf; }
    size_t size() const { return length; }
    void clear() { length = 0; buf[0] = '\0'; }

    // Writes the text followed by "\n". A listing line writes its word column
    // first (writeWordColumn), then builds and writes its text, so the bus
    // notes of the re-reads fall between the pieces they belong to.
    void write();

private:
    char buf[4096] = {};
    size_t length = 0;
};

// The listing of the common two-operand shape: "NAME.S src,dst\n", with the
// column of the whole instruction. Handlers with nothing special use it.
void traceSourceDestination(ProcessorCore& c, const char* name, int size, Mode s, unsigned sreg, Mode d,
                            unsigned dreg, int words);
// "NAME.S operand\n".
void traceSingleOperand(ProcessorCore& c, const char* name, int size, Mode m, unsigned reg, int words);
