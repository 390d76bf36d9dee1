// The listing of one instruction: the opcode read at disasmCursor picks a
// case by its line and fields; the case writes the word column and the
// mnemonic text in the trace's notation (cpu/listing.h), and the cursor
// moves past the instruction. An opcode without a case gets its one-word
// column and "???".
//
// Which opcodes are listed is the listing's own decision, made here from the
// opcode fields; it does not follow the interpreter's handler table, so an
// instruction the interpreter gains or lacks does not change the listing.
#include "monitor/disassembler.h"

#include <cstdio>

#include "core/log_stream.h"
#include "cpu/listing.h"
#include "cpu/operands.h"

namespace {

constexpr int sizeOfField(unsigned bits) { return bits == 0 ? 1 : bits == 1 ? 2 : 4; }

// An operand: its mode and register number.
struct Ea {
    Mode mode;
    unsigned reg;
};

constexpr Ea dataRegister(unsigned n) { return {Mode::Dn, n}; }
constexpr Ea addressRegister(unsigned n) { return {Mode::An, n}; }
constexpr Ea IMMEDIATE = {Mode::Imm, 0};

constexpr const char* BIT_NAMES[4] = {"BTST", "BCHG", "BCLR", "BSET"};
// Line 0 with bit 8 clear, by bits 11-9 (4: the static bit operations, 7: none).
constexpr const char* IMMEDIATE_NAMES[8] = {"ORI", "ANDI", "SUBI", "ADDI", nullptr, "EORI", "CMPI", nullptr};

// BCHG, BCLR and BSET take a d16(PC) destination too (never d8(PC,Xn)).
constexpr ModeSet BIT_CHANGE_DESTINATIONS = MODES_ALTERABLE_DATA | bit(Mode::PcDisp);
constexpr ModeSet MOVEM_STORES = bit(Mode::Ind) | bit(Mode::PreDec) | bit(Mode::Disp) | bit(Mode::Index) |
                                 bit(Mode::AbsW) | bit(Mode::AbsL);
constexpr ModeSet MOVEM_LOADS = bit(Mode::Ind) | bit(Mode::PostInc) | bit(Mode::Disp) | bit(Mode::Index) |
                                bit(Mode::AbsW) | bit(Mode::AbsL) | bit(Mode::PcDisp) | bit(Mode::PcIndex);

// One instruction being listed. A case checks its operands first, then
// writes the column (begin), builds its text and writes it (finish); the
// frame then advances the cursor by the recorded length.
class Listing {
public:
    Listing(ProcessorCore& core, uint32_t at, uint16_t opcode) : c(core), address(at), op(opcode) {}

    ProcessorCore& c;
    const uint32_t address;
    const uint16_t op;  // as read at entry: it decides the case and gives the register fields
    int length = 0;
    uint32_t ext = 0;  // the next extension word the text takes
    MnemonicText text;

    unsigned eaRegister() const { return op & 7; }
    unsigned eaMode() const { return (op >> 3) & 7; }
    unsigned regField() const { return (op >> 9) & 7; }
    unsigned sizeField() const { return (op >> 6) & 3; }

    // The operand of bits 5-0, if its mode lies in the set.
    bool ea(ModeSet set, Ea& e) const {
        Mode m;
        if (!modeOfEa(op & 0x3F, m) || !inSet(set, m)) return false;
        e = {m, eaRegister()};
        return true;
    }

    // Writes the column of the instruction's words; the text starts empty,
    // ext at the first extension word.
    MnemonicText& begin(int words) {
        writeWordColumn(c, address, words);
        length = 2 * words;
        ext = address + 2;
        return text;
    }

    bool finish() {
        text.write();
        return true;
    }

    // "NAME\n", one word.
    bool constant(const char* name) {
        begin(1).text(name);
        return finish();
    }

    // "NAME.S operand\n".
    bool single(const char* name, int suffix, int size, Ea e) {
        begin(1 + operandWords(e.mode, size)).mnemonic(name, suffix).operand(c, e.mode, e.reg, size, ext);
        return finish();
    }

    // "NAME.S source,destination\n"; the source's extension words come first.
    bool pair(const char* name, int suffix, int size, Ea s, Ea d) {
        MnemonicText& t = begin(1 + operandWords(s.mode, size) + operandWords(d.mode, size));
        t.mnemonic(name, suffix).operand(c, s.mode, s.reg, size, ext).comma().operand(c, d.mode, d.reg, size, ext);
        return finish();
    }

    // The fallback: the opcode word alone, then "???".
    void unknown() {
        writeWordColumn(c, address, 1);
        logStream.write(UNKNOWN_INSTRUCTION_TEXT);
        length = 2;
    }
};

// ---- line 0: immediate, bit and MOVEP instructions ----

bool listLine0(Listing& l) {
    unsigned size = l.sizeField();
    Ea e;
    if (l.op & 0x0100) {
        Ea dn = dataRegister(l.regField());
        if (l.eaMode() == 1) {  // MOVEP: bit 7 the direction, bit 6 the size
            int moveSize = (size & 1) ? 4 : 2;
            Ea memory = {Mode::Disp, l.eaRegister()};
            return (size & 2) ? l.pair("MOVEP", moveSize, moveSize, dn, memory)
                              : l.pair("MOVEP", moveSize, moveSize, memory, dn);
        }
        // dynamic bit number; BTST also tests an immediate byte
        if (!l.ea(size == 0 ? MODES_DATA : BIT_CHANGE_DESTINATIONS, e)) return false;
        return l.pair(BIT_NAMES[size], 0, 1, dn, e);
    }
    unsigned kind = l.regField();
    if (kind == 4) {  // static bit number: the whole low byte of the first extension word
        if (!l.ea(size == 0 ? MODES_DATA & ~bit(Mode::Imm) : BIT_CHANGE_DESTINATIONS, e)) return false;
        MnemonicText& t = l.begin(2 + operandWords(e.mode, 1));
        t.mnemonic(BIT_NAMES[size]).quick(l.c.readByte(l.address + 3)).comma();
        l.ext += 2;
        t.operand(l.c, e.mode, e.reg, 1, l.ext);
        return l.finish();
    }
    const char* name = IMMEDIATE_NAMES[kind];
    if (name == nullptr || size == 3) return false;
    int operandSize = sizeOfField(size);
    bool logical = kind == 0 || kind == 1 || kind == 5;
    if (logical && (l.op & 0x3F) == 0x3C) {
        // ORI, ANDI, EORI to CCR (byte) and to SR (word). The SR forms show
        // their supervisor-state text: a listing never carries the user-state note.
        if (operandSize == 4) return false;
        MnemonicText& t = l.begin(2).mnemonic(name).operand(l.c, Mode::Imm, 0, operandSize, l.ext);
        t.text(operandSize == 1 ? ",CCR" : ",SR");
        return l.finish();
    }
    if (!l.ea(MODES_ALTERABLE_DATA, e)) return false;
    return l.pair(name, operandSize, operandSize, IMMEDIATE, e);
}

// ---- lines 1-3: MOVE and MOVEA ----

bool listMove(Listing& l) {
    unsigned line = l.op >> 12;
    int size = line == 1 ? 1 : line == 3 ? 2 : 4;
    Mode source, destination;
    if (!modeOfEa(l.op & 0x3F, source)) return false;
    if (!modeOfEa(((l.op >> 3) & 0x38) | l.regField(), destination)) return false;
    // No byte move has an address register as source or destination: these
    // list as "???" whatever the trace shows for them.
    if (size == 1 && (source == Mode::An || destination == Mode::An)) return false;
    Ea s = {source, l.eaRegister()};
    if (destination == Mode::An) return l.pair("MOVEA", size, size, s, addressRegister(l.regField()));
    if (!inSet(MODES_ALTERABLE_DATA, destination)) return false;
    return l.pair("MOVE", size, size, s, {destination, l.regField()});
}

// ---- line 4: miscellaneous instructions and MOVEM ----

// The register mask is read once, before anything is written, and serves
// the whole list. Registers to memory: "MOVEM.S ", the list, ",<ea>\n";
// memory to registers: "MOVEM.S <ea>,", the list, "\n".
bool listMovem(Listing& l, bool toRegisters, int size, Ea e) {
    uint16_t mask = l.c.readWord(l.address + 2);
    MnemonicText& head = l.begin(2 + operandWords(e.mode, size));
    l.ext += 2;
    head.mnemonic("MOVEM", size);
    if (toRegisters) head.operand(l.c, e.mode, e.reg, size, l.ext).comma();
    logStream.write(head.str());
    writeRegisterList(mask, e.mode == Mode::PreDec);
    MnemonicText tail;
    if (!toRegisters) tail.comma().operand(l.c, e.mode, e.reg, size, l.ext);
    tail.write();
    return true;
}

// 0x4E40-0x4E7F: TRAP, LINK, UNLK, MOVE USP and the fixed opcodes.
bool listLine4Control(Listing& l) {
    unsigned reg = l.eaRegister();
    switch (l.eaMode()) {
    case 0: case 1:
        l.begin(1).mnemonic("TRAP").format("#%01X", l.op & 0xFu);
        return l.finish();
    case 2: {
        MnemonicText& t = l.begin(2).mnemonic("LINK");
        t.operand(l.c, Mode::An, reg, 2, l.ext).comma().operand(l.c, Mode::Imm, 0, 2, l.ext);
        return l.finish();
    }
    case 3: return l.single("UNLK", 0, 4, addressRegister(reg));
    // RESET, STOP, RTE and the USP moves are privileged; a listing shows
    // their supervisor-state text in every state.
    case 4:
        l.begin(1).mnemonic("MOVE").operand(l.c, Mode::An, reg, 4, l.ext).text(",USP");
        return l.finish();
    case 5:
        l.begin(1).mnemonic("MOVE").text("USP,").operand(l.c, Mode::An, reg, 4, l.ext);
        return l.finish();
    case 6:
        switch (reg) {
        case 0: return l.constant("RESET");
        case 1: return l.constant("NOP");
        case 2: return l.single("STOP", 0, 2, IMMEDIATE);
        case 3: return l.constant("RTE");
        case 5: return l.constant("RTS");
        case 6: return l.constant("TRAPV");
        case 7: return l.constant("RTR");
        default: return false;
        }
    default: return false;
    }
}

bool listLine4(Listing& l) {
    unsigned size = l.sizeField();
    int operandSize = sizeOfField(size);
    Ea e;
    if (l.op & 0x0100) {
        if (size == 2 && l.ea(MODES_DATA, e)) return l.pair("CHK", 0, 2, e, dataRegister(l.regField()));
        if (size != 3 || !l.ea(MODES_CONTROL, e)) return false;
        if (e.mode == Mode::PcDisp) {  // the target before the displacement
            MnemonicText& t = l.begin(2).mnemonic("LEA").pcTargetOperand(l.c, l.ext);
            t.comma().operand(l.c, Mode::An, l.regField(), 4, l.ext);
            return l.finish();
        }
        return l.pair("LEA", 0, 4, e, addressRegister(l.regField()));
    }
    switch ((l.op >> 8) & 0xF) {
    case 0x0:
        if (!l.ea(MODES_ALTERABLE_DATA, e)) return false;
        if (size == 3) {
            l.begin(1 + operandWords(e.mode, 2)).mnemonic("MOVE").text("SR,").operand(l.c, e.mode, e.reg, 2, l.ext);
            return l.finish();
        }
        return l.single("NEGX", operandSize, operandSize, e);
    case 0x2:
        if (size == 3 || !l.ea(MODES_ALTERABLE_DATA, e)) return false;
        return l.single("CLR", operandSize, operandSize, e);
    case 0x4:
    case 0x6:
        if (size == 3) {  // MOVE <ea>,CCR and MOVE <ea>,SR
            if (!l.ea(MODES_DATA, e)) return false;
            l.begin(1 + operandWords(e.mode, 2)).mnemonic("MOVE").operand(l.c, e.mode, e.reg, 2, l.ext);
            l.text.text((l.op & 0x0200) ? ",SR" : ",CCR");
            return l.finish();
        }
        if (!l.ea(MODES_ALTERABLE_DATA, e)) return false;
        return l.single((l.op & 0x0200) ? "NOT" : "NEG", operandSize, operandSize, e);
    case 0x8:
        if (size == 0) return false;  // NBCD is not listed
        if (size == 1) {
            if (l.eaMode() == 0) return l.single("SWAP", 0, 4, dataRegister(l.eaRegister()));
            return l.ea(MODES_CONTROL, e) && l.single("PEA", 0, 4, e);
        }
        if (l.eaMode() == 0) return l.single("EXT", size == 2 ? 2 : 4, 4, dataRegister(l.eaRegister()));
        return l.ea(MOVEM_STORES, e) && listMovem(l, false, size == 2 ? 2 : 4, e);
    case 0xA:  // ILLEGAL (0x4AFC) has an immediate operand: no case
        if (!l.ea(MODES_ALTERABLE_DATA, e)) return false;
        return size == 3 ? l.single("TAS", 0, 1, e) : l.single("TST", operandSize, operandSize, e);
    case 0xC:
        if (size < 2 || !l.ea(MOVEM_LOADS, e)) return false;
        return listMovem(l, true, size == 2 ? 2 : 4, e);
    case 0xE:
        if (size == 1) return listLine4Control(l);
        if (!l.ea(MODES_CONTROL, e)) return false;
        if (size == 2 && e.mode == Mode::PcDisp) {  // the target before the displacement
            l.begin(2).mnemonic("JSR").pcTargetOperand(l.c, l.ext);
            return l.finish();
        }
        if (size == 2) return l.single("JSR", 0, 4, e);
        if (size == 3) return l.single("JMP", 0, 4, e);
        return false;
    default:
        return false;
    }
}

// ---- lines 5-7: ADDQ, SUBQ, DBcc, Bcc, BSR and MOVEQ ----

bool listLine5(Listing& l) {
    unsigned size = l.sizeField();
    if (size == 3) {
        if (l.eaMode() != 1) return false;  // Scc is not listed
        char name[8];
        std::snprintf(name, sizeof name, "DB%s", CONDITION_NAMES[(l.op >> 8) & 0xF]);
        MnemonicText& t = l.begin(2).mnemonic(name).operand(l.c, Mode::Dn, l.eaRegister(), 2, l.ext);
        t.comma().target(l.address + 2 + signExtend16(l.c.readWord(l.address + 2)));
        return l.finish();
    }
    int operandSize = sizeOfField(size);
    bool subtract = (l.op & 0x0100) != 0;
    // ADDQ.W and ADDQ.L also take an address register; SUBQ never does.
    ModeSet destinations = MODES_ALTERABLE_DATA;
    if (!subtract && operandSize != 1) destinations |= bit(Mode::An);
    Ea e;
    if (!l.ea(destinations, e)) return false;
    MnemonicText& t = l.begin(1 + operandWords(e.mode, operandSize));
    t.mnemonic(subtract ? "SUBQ" : "ADDQ", operandSize).quick(quickCount(l.regField())).comma();
    t.operand(l.c, e.mode, e.reg, operandSize, l.ext);
    return l.finish();
}

bool listLine6(Listing& l) {
    const char* name = BRANCH_NAMES[(l.op >> 8) & 0xF];
    unsigned displacement = l.op & 0xFF;  // from the opcode as read at entry
    if (displacement != 0) {
        l.begin(1).mnemonic(name).branchTarget(l.address + 2 + signExtend8(displacement), displacement, false);
        return l.finish();
    }
    MnemonicText& t = l.begin(2).mnemonic(name);
    uint32_t target = l.address + 2 + signExtend16(l.c.readWord(l.address + 2));
    t.branchTarget(target, l.c.readWord(l.address + 2), true);
    return l.finish();
}

// Bit 8 is not examined: every opcode of the line is MOVEQ. Its data byte,
// the opcode's low byte, shows as a byte immediate read at the opcode's address.
bool listLine7(Listing& l) {
    uint32_t dataByte = l.address;
    l.begin(1).mnemonic("MOVEQ").operand(l.c, Mode::Imm, 0, 1, dataByte).comma();
    l.text.operand(l.c, Mode::Dn, l.regField(), 4, l.ext);
    return l.finish();
}

// ---- lines 8, 9, 11, 12, 13: the register-and-operand forms ----

bool listRegisterForms(Listing& l) {
    unsigned line = l.op >> 12;
    unsigned opMode = (l.op >> 6) & 7;
    unsigned mode = l.eaMode();
    int size = sizeOfField(opMode & 3);
    Ea dn = dataRegister(l.regField());
    Ea e;
    if (opMode == 3 || opMode == 7) {
        bool second = opMode == 7;
        switch (line) {
        case 8: return l.ea(MODES_DATA, e) && l.pair(second ? "DIVS" : "DIVU", 0, 2, e, dn);
        case 12: return l.ea(MODES_DATA, e) && l.pair(second ? "MULS" : "MULU", 0, 2, e, dn);
        default: {
            const char* name = line == 9 ? "SUBA" : line == 11 ? "CMPA" : "ADDA";
            int addressSize = second ? 4 : 2;
            return l.ea(MODES_ALL, e) && l.pair(name, addressSize, addressSize, e, addressRegister(l.regField()));
        }
        }
    }
    if (opMode < 3) {  // <ea>,Dn
        const char* name = line == 8 ? "OR" : line == 9 ? "SUB" : line == 11 ? "CMP" : line == 12 ? "AND" : "ADD";
        // OR and AND, and every byte form, take no address-register source
        ModeSet sources = (line == 8 || line == 12 || size == 1) ? MODES_DATA : MODES_ALL;
        return l.ea(sources, e) && l.pair(name, size, size, e, dn);
    }
    // opMode 4-6: Dn,<ea>, and the two-register forms in modes 0 and 1 (Ry is bits 2-0, Rx bits 11-9)
    unsigned ry = l.eaRegister(), rx = l.regField();
    switch (line) {
    case 9:
    case 13: {
        const char* extended = line == 9 ? "SUBX" : "ADDX";
        if (mode == 0) return l.pair(extended, size, size, dataRegister(ry), dataRegister(rx));
        if (mode == 1) return l.pair(extended, size, size, {Mode::PreDec, ry}, {Mode::PreDec, rx});
        return l.ea(MODES_ALTERABLE_MEMORY, e) && l.pair(line == 9 ? "SUB" : "ADD", size, size, dn, e);
    }
    case 11:
        if (mode == 1) return l.pair("CMPM", size, size, {Mode::PostInc, ry}, {Mode::PostInc, rx});
        return l.ea(MODES_ALTERABLE_DATA, e) && l.pair("EOR", size, size, dn, e);
    case 12:
        // EXG shows the bits 2-0 register first
        if (opMode == 5 && mode == 0) return l.pair("EXG", 0, 4, dataRegister(ry), dataRegister(rx));
        if (opMode == 5 && mode == 1) return l.pair("EXG", 0, 4, addressRegister(ry), addressRegister(rx));
        if (opMode == 6 && mode == 1) return l.pair("EXG", 0, 4, addressRegister(ry), dataRegister(rx));
        // ABCD (opMode 4, modes 0 and 1) is not listed, and opMode 6 with Dn is no instruction:
        // neither is an alterable memory operand
        return l.ea(MODES_ALTERABLE_MEMORY, e) && l.pair("AND", size, size, dn, e);
    default:  // line 8; SBCD (opMode 4, modes 0 and 1) is not listed
        return l.ea(MODES_ALTERABLE_MEMORY, e) && l.pair("OR", size, size, dn, e);
    }
}

// ---- line 14: shifts and rotates ----

bool listLine14(Listing& l) {
    unsigned size = l.sizeField();
    unsigned left = (l.op >> 8) & 1;
    if (size != 3) {  // a data register by a count of 1-8 or by a count register
        int operandSize = sizeOfField(size);
        MnemonicText& t = l.begin(1).mnemonic(SHIFT_NAMES[((l.op >> 3) & 3) * 2 + left], operandSize);
        if (l.op & 0x0020) t.operand(l.c, Mode::Dn, l.regField(), operandSize, l.ext);
        else t.quick(quickCount(l.regField()));
        t.comma().operand(l.c, Mode::Dn, l.eaRegister(), operandSize, l.ext);
        return l.finish();
    }
    Ea e;
    if ((l.op & 0x0800) || !l.ea(MODES_ALTERABLE_MEMORY, e)) return false;  // one word in memory by one bit
    return l.single(SHIFT_NAMES[((l.op >> 9) & 3) * 2 + left], 2, 2, e);
}

bool notListed(Listing&) { return false; }

using LineDecoder = bool (*)(Listing&);
constexpr LineDecoder LINE_DECODERS[16] = {
    listLine0,         listMove,          listMove,  listMove,          // 0-3
    listLine4,         listLine5,         listLine6, listLine7,         // 4-7
    listRegisterForms, listRegisterForms, notListed, listRegisterForms, // 8-11
    listRegisterForms, listRegisterForms, listLine14, notListed,        // 12-15
};

}  // namespace

void ProcessorCore::disassembleInstruction() {
    uint32_t address = disasmCursor();
    uint16_t opcode = readWord(address);
    writeAddressField(address);
    Listing listing(*this, address, opcode);
    if (!LINE_DECODERS[opcode >> 12](listing)) listing.unknown();
    disasmCursor() += uint32_t(listing.length);
}
