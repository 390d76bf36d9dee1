/*
 * Produces the text of a traced instruction: a fixed-width column of its words in hex, then the
 * mnemonic and operands. The column goes straight to logStream, while MnemonicText gathers the
 * rest in a fixed buffer through chained calls and sends it with write(). One extension address
 * passes by reference through the operand calls, so operands must be added in the order of their
 * words in the instruction. The trace helpers start from pc, which must still be the address of
 * the opcode.
 */
#include "cpu/listing.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/log_stream.h"
#include "core/processor.h"

// Each format yields 25 characters, so the mnemonics line up whatever the instruction's length.
const char* const WORD_COLUMN_FORMATS[MAX_INSTRUCTION_WORDS] = {
    "%04X                     ",
    "%04X %04X                ",
    "%04X %04X %04X           ",
    "%04X %04X %04X %04X      ",
    "%04X %04X %04X %04X %04X ",
};

void writeWordColumn(ProcessorCore& c, uint32_t address, int words) {
    // The count indexes both the formats and w, so it is clamped to the range they cover.
    if (words < 1) words = 1;
    if (words > MAX_INSTRUCTION_WORDS) words = MAX_INSTRUCTION_WORDS;
    unsigned w[MAX_INSTRUCTION_WORDS] = {};
    for (int i = 0; i < words; i++) w[i] = c.readWord(address + 2 * uint32_t(i));
    char column[WORD_COLUMN_WIDTH + 1];
    std::snprintf(column, sizeof column, WORD_COLUMN_FORMATS[words - 1], w[0], w[1], w[2], w[3], w[4]);
    logStream.write(column);
}

const char* sizeSuffix(int size) {
    switch (size) {
    case 1: return ".B";
    case 2: return ".W";
    case 4: return ".L";
    default: return "";
    }
}

const char* const CONDITION_NAMES[16] = {"T",  "F",  "HI", "LS", "CC", "CS", "NE", "EQ",
                                         "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
const char* const BRANCH_NAMES[16] = {"BRA", "BSR", "BHI", "BLS", "BCC", "BCS", "BNE", "BEQ",
                                      "BVC", "BVS", "BPL", "BMI", "BGE", "BLT", "BGT", "BLE"};
// Ordered as twice the kind plus one for left: kind 1 to the left is entry 3, LSL.
const char* const SHIFT_NAMES[8] = {"ASR", "ASL", "LSR", "LSL", "ROXR", "ROXL", "ROR", "ROL"};

int operandWords(Mode m, int size) {
    switch (m) {
    case Mode::Disp: case Mode::Index: case Mode::AbsW: case Mode::PcDisp: case Mode::PcIndex: return 1;
    case Mode::AbsL: return 2;
    // A byte immediate still occupies a whole word.
    case Mode::Imm: return size == 4 ? 2 : 1;
    default: return 0;
    }
}

void writeAddressField(uint32_t address) { logStream.print("%08X ", address); }

const char* const REGISTER_NAMES[16] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7",
                                        "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"};

// The predecrement form of MOVEM stores its mask reversed, with bit 15 for D0. Mask 0xC000 then
// prints D0/D1, while 0x0003 in normal order prints D1/D0, since the highest bit comes first.
void writeRegisterList(uint16_t mask, bool predecrement) {
    for (int b = 15; b >= 0; b--) {
        if (!(mask & (1u << b))) continue;
        char piece[4];
        bool more = (mask & ((1u << b) - 1)) != 0;
        std::snprintf(piece, sizeof piece, "%s%s", REGISTER_NAMES[predecrement ? 15 - b : b], more ? "/" : "");
        logStream.write(piece);
    }
}

MnemonicText& MnemonicText::text(const char* s) {
    size_t n = std::strlen(s);
    // Text that does not fit is cut, leaving one byte for the terminator.
    if (n > sizeof buf - 1 - length) n = sizeof buf - 1 - length;
    std::memcpy(buf + length, s, n);
    length += n;
    buf[length] = '\0';
    return *this;
}

MnemonicText& MnemonicText::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(buf + length, sizeof buf - length, fmt, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it wrote. With 10 bytes left and a result
    // of 15, length grows by 9 and stays on the terminator.
    if (n > 0) length += size_t(n) < sizeof buf - length ? size_t(n) : sizeof buf - 1 - length;
    return *this;
}

MnemonicText& MnemonicText::mnemonic(const char* name, int size) {
    return text(name).text(sizeSuffix(size)).text(" ");
}

MnemonicText& MnemonicText::operand(ProcessorCore& c, Mode m, unsigned reg, int size, uint32_t& ext) {
    switch (m) {
    case Mode::Dn: format("D%u", reg); break;
    case Mode::An: format("A%u", reg); break;
    case Mode::Ind: format("(A%u)", reg); break;
    case Mode::PostInc: format("(A%u)+", reg); break;
    case Mode::PreDec: format("-(A%u)", reg); break;
    case Mode::Disp: format("$%04X(A%u)", c.readWord(ext), reg); break;
    case Mode::Index: {
        // The displacement is the low byte of the extension word, at the odd address. The top four
        // bits number the index register from 0 to 15, so X9 stands for A1.
        unsigned d8 = c.readByte(ext + 1);
        format("$%02X(A%u,X%u)", d8, reg, unsigned(c.readWord(ext) >> 12));
        break;
    }
    case Mode::AbsW: format("$%04X", c.readWord(ext)); break;
    case Mode::AbsL: format("$%08X", c.readLong(ext)); break;
    case Mode::PcDisp: format("$%04X(PC)", c.readWord(ext)); break;
    case Mode::PcIndex: {
        unsigned d8 = c.readByte(ext + 1);
        format("$%02X(PC,X%u)", d8, unsigned(c.readWord(ext) >> 12));
        break;
    }
    case Mode::Imm:
        // The value of a byte immediate is in the low half of its word.
        if (size == 1) format("#$%02X", c.readByte(ext + 1));
        else if (size == 2) format("#$%04X", c.readWord(ext));
        else format("#$%08X", c.readLong(ext));
        break;
    }
    ext += 2 * uint32_t(operandWords(m, size));
    return *this;
}

MnemonicText& MnemonicText::quick(unsigned value) { return format("#$%1X", value); }

MnemonicText& MnemonicText::target(uint32_t address) { return format("$%08X", address); }

MnemonicText& MnemonicText::branchTarget(uint32_t address, unsigned displacement, bool word) {
    target(address);
    return word ? format("\t($%04X)", displacement) : format("\t($%02X)", displacement);
}

MnemonicText& MnemonicText::pcTargetOperand(ProcessorCore& c, uint32_t& ext) {
    // The base is the address of the extension word, and the displacement is signed: 0xFFFE at
    // 0x1002 gives 0x1000.
    target(ext + uint32_t(int32_t(int16_t(c.readWord(ext)))));
    format(" > $%04X(PC)", c.readWord(ext));
    ext += 2;
    return *this;
}

void MnemonicText::write() {
    text("\n");
    logStream.write(buf);
}

void traceSourceDestination(ProcessorCore& c, const char* name, int size, Mode s, unsigned sreg, Mode d,
                            unsigned dreg, int words) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    uint32_t ext = c.pc() + 2;
    // The source comes first because its extension words do: for CMPI.W #5,$1234 the immediate is
    // read at pc + 2 and the address at pc + 4.
    t.mnemonic(name, size).operand(c, s, sreg, size, ext).comma().operand(c, d, dreg, size, ext);
    t.write();
}

void traceSingleOperand(ProcessorCore& c, const char* name, int size, Mode m, unsigned reg, int words) {
    writeWordColumn(c, c.pc(), words);
    MnemonicText t;
    uint32_t ext = c.pc() + 2;
    t.mnemonic(name, size).operand(c, m, reg, size, ext);
    t.write();
}
