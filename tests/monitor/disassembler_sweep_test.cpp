// Every one of the 65,536 opcodes: how many are listed per opcode line, the
// column and the advance of each, that a listing changes nothing else, and
// that a listed length is what the interpreter advances pc by.
#include <cstring>

#include "cpu/decode.h"
#include "monitor/disassembler_support.h"

namespace {

constexpr uint32_t AT = 0x2000;
constexpr int OPCODES = 65536;

struct LineCounts {
    int listed;
    int unknown;
};

// Listed opcodes and "???" per opcode line 0-15.
constexpr LineCounts EXPECTED_COUNTS[16] = {
    {3015, 1081}, {2650, 1446}, {3538, 558}, {3538, 558}, {1907, 2189}, {2656, 1440}, {4096, 0}, {4096, 0},
    {3128, 968},  {3768, 328},  {0, 4096},   {3768, 328}, {3320, 776},  {3768, 328},  {3408, 688}, {0, 4096},
};

struct Listed {
    std::string line;
    uint32_t length;
};

bool isUnknown(const Listed& l) { return l.line.size() >= 4 && l.line.compare(l.line.size() - 4, 4, "???\n") == 0; }

class DisassemblerSweepTest : public DisassemblerTest {
protected:
    // Extension words after every opcode; the first is a brief extension word
    // with bits 11-8 set, which the listing never shows.
    const std::vector<uint16_t> extension = {0x9F34, 0x5678, 0x9ABC, 0xDEF0};

    std::vector<uint16_t> wordsOf(uint32_t op) const {
        std::vector<uint16_t> w = {uint16_t(op)};
        w.insert(w.end(), extension.begin(), extension.end());
        return w;
    }

    // Lists every opcode at AT followed by the extension words, with the
    // given sr and pc and a pattern in every other register, checking after
    // each call that no register but disasmCursor and no memory changed.
    std::vector<Listed> sweep(uint32_t sr, uint32_t pc) {
        std::vector<Listed> out;
        out.reserve(OPCODES);
        uint32_t registers[REGISTER_FILE_SIZE];
        for (int i = 0; i < REGISTER_FILE_SIZE; i++) cpu.registerFile[i] = 0x00100000u * uint32_t(i + 1) + 0x10u;
        cpu.registerFile[REG_CONTROL_FLAGS] = 0;
        cpu.sr() = sr;
        cpu.pc() = pc;
        int registerChanges = 0, memoryChanges = 0;
        std::string text;
        console.take();
        for (uint32_t op = 0; op < uint32_t(OPCODES); op++) {
            std::vector<uint16_t> w = wordsOf(op);
            writeWords(AT, {w[0], w[1], w[2], w[3], w[4]});
            size_t writes = memory().written.size();
            cpu.disasmCursor() = AT;
            std::memcpy(registers, cpu.registerFile, sizeof registers);
            cpu.disassembleInstruction();
            out.push_back({"", cpu.disasmCursor() - AT});
            registers[REG_DISASM_CURSOR] = cpu.disasmCursor();
            if (std::memcmp(registers, cpu.registerFile, sizeof registers) != 0 && registerChanges++ < 5)
                ADD_FAILURE() << "registers changed by opcode " << std::hex << op;
            if (memory().written.size() != writes && memoryChanges++ < 5)
                ADD_FAILURE() << "memory written by opcode " << std::hex << op;
            if ((op & 0xFFF) == 0xFFF) text += console.take();
        }
        size_t start = 0;
        for (Listed& l : out) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) break;
            l.line = text.substr(start, end + 1 - start);
            start = end + 1;
        }
        EXPECT_EQ(start, text.size()) << "every listing is one line";
        return out;
    }
};

TEST_F(DisassemblerSweepTest, ListedCountsPerLineColumnsAndAdvances) {
    std::vector<Listed> listings = sweep(0x2700, 0x1000);
    ASSERT_EQ(listings.size(), size_t(OPCODES));
    LineCounts counts[16] = {};
    int faults = 0;
    for (uint32_t op = 0; op < uint32_t(OPCODES); op++) {
        const Listed& l = listings[op];
        bool unknown = isUnknown(l);
        if (unknown) counts[op >> 12].unknown++;
        else counts[op >> 12].listed++;

        bool ok = l.length >= 2 && l.length <= 10 && l.length % 2 == 0;
        // the address piece, exactly length / 2 words in the column, one text
        std::string head = expectedLine(AT, wordsOf(op), int(l.length / 2), "");
        head.pop_back();
        ok = ok && l.line.compare(0, head.size(), head) == 0 && l.line.size() > head.size() + 1;
        ok = ok && l.line.find('\n') == l.line.size() - 1;
        ok = ok && (!unknown || (l.length == 2 && l.line.size() == head.size() + 4));
        if (!ok && faults++ < 10)
            ADD_FAILURE() << "opcode " << std::hex << op << ": length " << l.length << ", line \"" << l.line << "\"";
    }
    int listed = 0, unknown = 0;
    for (int line = 0; line < 16; line++) {
        EXPECT_EQ(counts[line].listed, EXPECTED_COUNTS[line].listed) << "line " << line;
        EXPECT_EQ(counts[line].unknown, EXPECTED_COUNTS[line].unknown) << "line " << line;
        listed += counts[line].listed;
        unknown += counts[line].unknown;
    }
    EXPECT_EQ(listed, 46656);
    EXPECT_EQ(unknown, 18880);
}

TEST_F(DisassemblerSweepTest, SameTextInUserAndSupervisorState) {
    std::vector<Listed> supervisor = sweep(0x2700, 0x1000);
    std::vector<Listed> user = sweep(0x0000, 0x00ABCDE0);
    ASSERT_EQ(user.size(), supervisor.size());
    for (size_t op = 0; op < user.size(); op++) {
        if (user[op].line != supervisor[op].line) {
            ADD_FAILURE() << "opcode " << std::hex << op << ": \"" << user[op].line << "\" vs \"" << supervisor[op].line
                          << "\"";
            break;
        }
    }
}

// Where the interpreter executes an opcode, its trace line (supervisor state)
// and the listing are the same text for the same words.
TEST_F(DisassemblerSweepTest, ListingIsTheTraceText) {
    std::vector<Listed> listings = sweep(0x2700, 0x1000);
    std::vector<uint32_t> traced;
    std::string text;
    console.take();
    for (uint32_t op = 0; op < uint32_t(OPCODES); op++) {
        if (handlerFor(uint16_t(op)) == &illegalInstruction || isUnknown(listings[op])) continue;
        std::vector<uint16_t> w = wordsOf(op);
        writeWords(AT, {w[0], w[1], w[2], w[3], w[4]});
        clearProcessorState();
        cpu.sr() = 0x2700;
        cpu.a(7) = 0x00300000;
        cpu.setFlags(DISP_CODE);
        cpu.pc() = AT;
        step();
        memory().wipeWritten();
        traced.push_back(op);
        if ((op & 0xFFF) == 0xFFF) text += console.take();
    }
    text += console.take();
    size_t start = 0;
    int differences = 0;
    for (uint32_t op : traced) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "trace of " << std::hex << op;
        std::string line = text.substr(start, end + 1 - start);
        start = end + 1;
        if (line != listings[op].line && differences++ < 10)
            ADD_FAILURE() << "opcode " << std::hex << op << ": listed \"" << listings[op].line << "\", traced \""
                          << line << "\"";
    }
    EXPECT_EQ(start, text.size()) << "one trace line per instruction";
    std::printf("[ %zu opcodes traced as listed ]\n", traced.size());
}

// The interpreter's families that load pc (or may) are left out; the rest run
// on memory and registers that keep every divisor non-zero and every bound of
// CHK above its register, so none of them traps.
bool familyLoadsPc(Family f) {
    switch (f) {
    case Family::Bra: case Family::Bsr: case Family::Bcc: case Family::Dbcc: case Family::Jmp: case Family::Jsr:
    case Family::Rts: case Family::Rtr: case Family::Trap: case Family::Rte:
        return true;
    default:
        return false;
    }
}

class DisassemblerInterpreterTest : public DisassemblerTest {
protected:
    static constexpr uint8_t FILL = 0x01;

    void SetUp() override {
        DisassemblerTest::SetUp();
        std::memset(memory().storage, FILL, FlatMemory::SIZE);
        memory().written.clear();
    }
    void TearDown() override {
        std::memset(memory().storage, 0, FlatMemory::SIZE);
        memory().written.clear();
        DisassemblerTest::TearDown();
    }

    void restoreMemory() {
        for (uint32_t a : memory().written) memory().storage[a] = FILL;
        memory().written.clear();
    }

    void setRegisters() {
        clearProcessorState();
        cpu.sr() = 0x2700;
        for (unsigned n = 0; n < 8; n++) cpu.d(n) = 0x01010101;
        for (unsigned n = 0; n < 7; n++) cpu.a(n) = 0x00400000 + 0x10000 * n;
        cpu.a(7) = 0x00300000;
        cpu.usp() = 0x00200000;
        cpu.ssp() = 0x00380000;
    }
};

TEST_F(DisassemblerInterpreterTest, ListedLengthIsTheInterpretersAdvance) {
    // the listing of every opcode, extension words 0x0101
    std::vector<uint32_t> lengths(OPCODES);
    std::vector<bool> unknown(OPCODES);
    std::string text;
    console.take();
    for (uint32_t op = 0; op < uint32_t(OPCODES); op++) {
        writeWords(AT, {uint16_t(op)});
        cpu.disasmCursor() = AT;
        cpu.disassembleInstruction();
        lengths[op] = cpu.disasmCursor() - AT;
        if ((op & 0xFFF) == 0xFFF) text += console.take();
    }
    size_t start = 0;
    for (uint32_t op = 0; op < uint32_t(OPCODES); op++) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        unknown[op] = text.compare(end - 3, 3, "???") == 0;
        start = end + 1;
    }
    restoreMemory();

    int compared = 0, handledButUnknown = 0, mismatches = 0;
    for (uint32_t op = 0; op < uint32_t(OPCODES); op++) {
        if (handlerFor(uint16_t(op)) == &illegalInstruction || familyLoadsPc(decodeOpcode(uint16_t(op)).family))
            continue;
        if (unknown[op]) {
            handledButUnknown++;
            continue;
        }
        setRegisters();
        writeWords(AT, {uint16_t(op)});
        cpu.pc() = AT;
        step();
        restoreMemory();
        compared++;
        if (cpu.pc() - AT != lengths[op] && mismatches++ < 10)
            ADD_FAILURE() << "opcode " << std::hex << op << ": listed " << std::dec << lengths[op]
                          << " bytes, executed " << int32_t(cpu.pc() - AT);
    }
    console.take();
    std::printf("[ compared %d opcodes; %d executed but listed as ??? ]\n", compared, handledButUnknown);
    RecordProperty("compared", compared);
}

}  // namespace
