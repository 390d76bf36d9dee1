// The monitor's command interpreter on the machine's own memory map: the
// console text of every command and what it changes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/log_stream.h"
#include "core/processor.h"
#include "host/display.h"
#include "monitor/monitor.h"
#include "support/machine_fixture.h"

#ifdef _WIN32
#include <io.h>
#endif

// The program ends through the main window; here the calls are counted.
int endProgramCalls = 0;
void endProgram() { endProgramCalls++; }

namespace {

ProcessorCore& cpu = processorCore;

// Everything a command may change.
struct MachineState {
    std::vector<uint32_t> registers;
    std::vector<uint32_t> breakpoints;
    std::vector<uint8_t> requests;
    std::vector<uint8_t> ram;
    uint32_t memViewBase, memViewWidth, memViewDepth, logMode;
    uint32_t processorKind, dumpAddress, firstArgument, secondArgument, unassembleAddress;

    static MachineState take() {
        MachineState s;
        s.registers.assign(cpu.registerFile, cpu.registerFile + REGISTER_FILE_SIZE);
        for (auto& b : cpu.breakpoints) s.breakpoints.push_back(b.load());
        for (auto& r : cpu.interruptRequests) s.requests.push_back(r.load());
        s.ram.assign(mainRam.data, mainRam.data + mainRam.size);
        s.memViewBase = display.memViewBase.load();
        s.memViewWidth = display.memViewWidth.load();
        s.memViewDepth = display.memViewDepth.load();
        s.logMode = logStream.mode.load();
        s.processorKind = monitor.processorKind;
        s.dumpAddress = monitor.dumpAddress;
        s.firstArgument = monitor.firstArgument;
        s.secondArgument = monitor.secondArgument;
        s.unassembleAddress = monitor.unassembleAddress;
        return s;
    }
    bool operator==(const MachineState&) const = default;
};

class MonitorTest : public MachineMapTest {
protected:
    void SetUp() override {
        MachineMapTest::SetUp();
        monitor = Monitor{};
        monitor.processorKind = PROC_M68K;
        display.memViewBase.store(0);
        display.memViewWidth.store(320);
        display.memViewDepth.store(32);
        endProgramCalls = 0;
    }
    void TearDown() override {
        if (logStream.mode.load() == LOG_FILE_AND_CONSOLE) logStream.closeLogFile();
        MachineMapTest::TearDown();
    }

    // Runs one line as the console read delivers it (at most 255 bytes).
    std::string enter(const std::string& line) {
        std::memset(monitor.inputLine, 0, sizeof monitor.inputLine);
        std::memcpy(monitor.inputLine, line.data(), std::min<size_t>(line.size(), INPUT_LINE_SIZE - 1));
        monitor.execute();
        return console.take();
    }
    std::string enterAll(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += enter(line);
        return text;
    }

    // The memory dumps of these blocks, as the machine core writes them.
    std::string dumpsOf(const std::vector<uint32_t>& addresses) {
        console.take();
        for (uint32_t a : addresses) cpu.dumpMemory(a);
        return console.take();
    }
    // The disassembler's listing of count instructions from an address.
    std::string listingOf(uint32_t address, uint32_t count) {
        const uint32_t saved = cpu.disasmCursor();
        console.take();
        cpu.disasmCursor() = address;
        for (uint32_t i = 0; i < count; i++) cpu.disassembleInstruction();
        cpu.disasmCursor() = saved;
        return console.take();
    }
    std::string registerDump() {
        console.take();
        cpu.dumpRegisters();
        return console.take();
    }
    void fillRam(uint32_t address, const std::vector<uint8_t>& bytes) {
        std::memcpy(mainRam.data + address, bytes.data(), bytes.size());
    }
    // A recognisable state, so a change shows.
    void presetState() {
        for (uint32_t i = 0; i < REGISTER_FILE_SIZE; i++) cpu.registerFile[i] = 0x1000 + i;
        cpu.breakpoints[0].store(0x1111);
        cpu.breakpoints[1].store(0x2222);
        cpu.breakpoints[3].store(0x4444);
        monitor.firstArgument = 0x55;
        monitor.secondArgument = 0x66;
        monitor.dumpAddress = 0x7700;
        monitor.unassembleAddress = 0x8800;
    }
};

// ---- finding the command letter ----

struct SearchCase {
    const char* line;
    bool runs;
};

TEST_F(MonitorTest, CommandLetterIsTheFirstOneBeforeABlank) {
    const SearchCase cases[] = {
        {"?\r\n", true},
        {"?", true},
        {"A?\r\n", true},       // upper case is passed over
        {"Zz9?\r\n", true},     // so are lower-case non-commands and digits
        {"!#?\r\n", true},      // and punctuation
        {"\x80\xFF?\r\n", true},  // and bytes outside 7-bit ASCII
        {" ?\r\n", false},      // a line that begins with a blank
        {"\t?\r\n", false},
        {"\r\n", false},
        {"", false},
        {"A ?\r\n", false},     // the first blank ends the search
        {"AB\r?\n", false},
        {"ABC", false},         // the end of the text ends it too
        {"\v?", false},
        {"\f?", false},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.line)));
        EXPECT_EQ(enter(c.line), c.runs ? "help message\n" : "");
    }
}

TEST_F(MonitorTest, UpperCaseLeadingBlankAndLeadingDigit) {
    fillRam(0x100, {0x41, 0x42, 0x43});
    EXPECT_EQ(enter("D 100\r\n"), "");
    EXPECT_EQ(enter(" d 100\r\n"), "");
    EXPECT_EQ(monitor.dumpAddress, 0u);
    const std::string dumped = enter("5d 100\r\n");
    EXPECT_EQ(dumped, dumpsOf({0x100}));
    EXPECT_EQ(dumped.substr(0, dumped.find('\n') + 1),
              "00000100 +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F 0123456789ABCDEF\n");
    EXPECT_EQ(monitor.dumpAddress, 0x200u);
}

TEST_F(MonitorTest, TextAfterTheLineEndIsNotSearched) {
    std::string line("AB", 2);
    line += '\0';
    line += "?\r\n";
    EXPECT_EQ(enter(line), "");
}

// ---- "?" and "c" ----

TEST_F(MonitorTest, ProcessorKindAcceptsOnlyOne) {
    monitor.processorKind = 0;
    EXPECT_EQ(enter("c 2\r\n"), "");
    EXPECT_EQ(monitor.processorKind, 0u);
    EXPECT_EQ(monitor.firstArgument, 2u);
    EXPECT_EQ(enter("c 1\r\n"), "");
    EXPECT_EQ(monitor.processorKind, PROC_M68K);
    EXPECT_EQ(monitor.firstArgument, 1u);
    // without a number the last first argument is taken
    monitor.processorKind = 0;
    EXPECT_EQ(enter("c\r\n"), "");
    EXPECT_EQ(monitor.processorKind, PROC_M68K);
}

// ---- "d" ----

struct DumpCase {
    std::vector<std::string> lines;  // the last one is checked
    std::vector<uint32_t> dumped;
    uint32_t dumpAddress, firstArgument, secondArgument;
};

TEST_F(MonitorTest, DumpBlocksAndTheNextAddress) {
    const DumpCase cases[] = {
        {{"d\r\n"}, {0x0}, 0x100, 0, 0},
        {{"d\r\n", "d\r\n"}, {0x100}, 0x200, 0, 0},
        {{"d 1000 0\r\n"}, {}, 0x1000, 0x1000, 0},
        {{"d 2000 3\r\n"}, {0x2000, 0x2100, 0x2200}, 0x2300, 0x2000, 3},
        {{"d 2000 3\r\n", "d\r\n"}, {0x2300}, 0x2400, 0, 0},
        {{"d FFFFFF80\r\n"}, {0xFFFFFF80}, 0x80, 0xFFFFFF80, 0},
        {{"d 30 x\r\n"}, {0x30}, 0x130, 0x30, 0},
        {{"d x\r\n"}, {0x0}, 0x100, 0, 0},
        {{"d10\r\n"}, {0x10}, 0x110, 0x10, 0},
        {{"d"}, {0x0}, 0x100, 0, 0},
    };
    fillRam(0x2000, {'q', 'u', 'e', 'l', 'm', 0x00, 0x7F, 0x20});
    for (const DumpCase& c : cases) {
        SCOPED_TRACE(c.lines.back());
        monitor = Monitor{};
        monitor.processorKind = PROC_M68K;
        monitor.firstArgument = 0x99;
        monitor.secondArgument = 0x99;
        std::vector<std::string> before(c.lines.begin(), c.lines.end() - 1);
        enterAll(before);
        const std::string text = enter(c.lines.back());
        EXPECT_EQ(text, dumpsOf(c.dumped));
        EXPECT_EQ(monitor.dumpAddress, c.dumpAddress);
        EXPECT_EQ(monitor.firstArgument, c.firstArgument);
        EXPECT_EQ(monitor.secondArgument, c.secondArgument);
    }
}

TEST_F(MonitorTest, DumpOfAnUnmappedBlockCarriesTheBusNotes) {
    const std::string text = enter("d 500000\r\n");
    EXPECT_EQ(text, dumpsOf({0x500000}));
    EXPECT_NE(text.find("<DEVICE>\tR1\t00500000\n"), std::string::npos);
}

// ---- "u" ----

struct ListingCase {
    std::vector<std::string> lines;  // the last one is checked
    uint32_t from, count, cursorAfter, unassembleAddress, firstArgument, secondArgument;
};

TEST_F(MonitorTest, ListingStartCountAndContinuation) {
    // 40 NOPs at $1000, then MOVEQs; every instruction is one word
    for (uint32_t a = 0x1000; a < 0x1050; a += 2) fillRam(a, {0x4E, 0x71});
    for (uint32_t a = 0x1050; a < 0x1100; a += 2) fillRam(a, {0x70, uint8_t(a)});
    const ListingCase cases[] = {
        {{"u 1000\r\n"}, 0x1000, 24, 0x1030, 0x1000, 0x1000, 0},
        {{"u 1001\r\n"}, 0x1000, 24, 0x1030, 0x1000, 0x1001, 0},
        {{"u 1001\r\n", "u\r\n"}, 0x1030, 24, 0x1060, 0x1030, 0, 0},
        {{"u 1040 3\r\n"}, 0x1040, 3, 0x1046, 0x1040, 0x1040, 3},
        {{"u 1040 0\r\n"}, 0x1040, 0, 0x1040, 0x1040, 0x1040, 0},
        {{"u 123456789\r\n"}, 0x12345678, 9, 0x1234568A, 0x12345678, 0x12345678, 9},
        {{"u1050 2\r\n"}, 0x1050, 2, 0x1054, 0x1050, 0x1050, 2},
        {{"u 1000 1\r\n", "u"}, 0x1002, 24, 0x1032, 0x1002, 0, 0},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.lines.back());
        monitor = Monitor{};
        monitor.processorKind = PROC_M68K;
        cpu.disasmCursor() = 0;
        std::vector<std::string> before(c.lines.begin(), c.lines.end() - 1);
        enterAll(before);
        const std::string text = enter(c.lines.back());
        EXPECT_EQ(text, listingOf(c.from, c.count));
        EXPECT_EQ(cpu.disasmCursor(), c.cursorAfter);
        EXPECT_EQ(monitor.unassembleAddress, c.unassembleAddress);
        EXPECT_EQ(monitor.firstArgument, c.firstArgument);
        EXPECT_EQ(monitor.secondArgument, c.secondArgument);
    }
}

TEST_F(MonitorTest, ListingLinesAreTheDisassemblersLines) {
    fillRam(0x2000, {0x4E, 0x71, 0x70, 0x01, 0x4E, 0x75});
    EXPECT_EQ(enter("u 2000 3\r\n"),
              "00002000 4E71                     NOP\n"
              "00002002 7001                     MOVEQ #$01,D0\n"
              "00002004 4E75                     RTS\n");
}

// ---- "ec", "es", "el" ----

struct EditCase {
    const char* line;
    const char* text;
    uint32_t address;
    std::vector<uint8_t> bytes;  // RAM from the address afterwards
};

TEST_F(MonitorTest, EditShowsOldAndNewValueAndWrites) {
    const EditCase cases[] = {
        {"ec 1000 12\r\n", "00001000 5A -> 12\n", 0x1000, {0x12, 0x5B}},
        {"ec 1000 123\r\n", "00001000 5A -> 12\n", 0x1000, {0x12, 0x5B}},  // two digits at most
        {"ec 1000 7\r\n", "00001000 5A -> 07\n", 0x1000, {0x07, 0x5B}},
        {"ec1000 12\r\n", "00000000 00 -> 12\n", 0x0, {0x12, 0x00}},  // the 1 is lost
        {"ec 000456789 AB\r\n", "00045678 77 -> 09\n", 0x45678, {0x09}},  // 8 digits; "9" is the value
        {"es 1000 ABCD\r\n", "00001000 5A5B -> ABCD\n", 0x1000, {0xAB, 0xCD, 0x5C}},
        {"es 1000 ABCDE\r\n", "00001000 5A5B -> ABCD\n", 0x1000, {0xAB, 0xCD, 0x5C}},
        {"es 1001 1\r\n", "00001001 5B5C -> 0001\n", 0x1000, {0x5A, 0x00, 0x01, 0x5D}},
        {"el 1000 12345678\r\n", "00001000 5A5B5C5D -> 12345678\n", 0x1000, {0x12, 0x34, 0x56, 0x78, 0x5E}},
        {"el 1000 1\r\n", "00001000 5A5B5C5D -> 00000001\n", 0x1000, {0x00, 0x00, 0x00, 0x01, 0x5E}},
        {"ec\t1000\t12\r\n", "00001000 5A -> 12\n", 0x1000, {0x12}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.line);
        fillRam(0x0, {0x00});
        fillRam(0x1000, {0x5A, 0x5B, 0x5C, 0x5D, 0x5E});
        fillRam(0x45678, {0x77});
        EXPECT_EQ(enter(c.line), c.text);
        EXPECT_EQ(std::vector<uint8_t>(mainRam.data + c.address, mainRam.data + c.address + c.bytes.size()), c.bytes);
    }
}

TEST_F(MonitorTest, EditOfUnmappedOrReadOnlyMemoryGoesThroughTheBus) {
    const uint8_t romByte = bootRom.data[0x10];
    char romLine[64];
    std::snprintf(romLine, sizeof romLine, "00FE0010 %02X -> 01\n<DEVICE>\tW1\t00FE0010 < 01\n", romByte);
    const struct {
        const char* line;
        std::string text;
    } cases[] = {
        {"es 500000 1234\r\n", "<DEVICE>\tR2\t00500000\n00500000 FFFF -> 1234\n<DEVICE>\tW2\t00500000 < 1234\n"},
        {"el 500000 1\r\n",
         "<DEVICE>\tR4\t00500000\n00500000 FFFFFFFF -> 00000001\n<DEVICE>\tW4\t00500000 < 00000001\n"},
        {"ec FE0010 1\r\n", romLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(enter(c.line), c.text);
    }
    EXPECT_EQ(bootRom.data[0x10], romByte);
}

// ---- breakpoints ----

struct BreakpointCase {
    std::vector<std::string> lines;
    std::string text;
    std::vector<uint32_t> slots;
};

TEST_F(MonitorTest, BreakpointSlots) {
    const BreakpointCase cases[] = {
        {{"bs 0\r\n"}, "already exists break point\n", {0, 0, 0, 0}},
        {{"bs 1000\r\n"}, "set break point No.0 = 00001000\n", {0x1000, 0, 0, 0}},
        {{"bs 1000\r\n", "bs 1000\r\n"},
         "set break point No.0 = 00001000\nalready exists break point\n",
         {0x1000, 0, 0, 0}},
        {{"bs 1000\r\n", "bs 2000\r\n", "bs 3000\r\n", "bs 4000\r\n", "bs 5000\r\n"},
         "set break point No.0 = 00001000\nset break point No.1 = 00002000\n"
         "set break point No.2 = 00003000\nset break point No.3 = 00004000\nbreak point list size is over\n",
         {0x1000, 0x2000, 0x3000, 0x4000}},
        // after "bc 0" the address of slot 1 is stored a second time, in slot 0
        {{"bs 1000\r\n", "bs 2000\r\n", "bc 0\r\n", "bs 2000\r\n"},
         "set break point No.0 = 00001000\nset break point No.1 = 00002000\nset break point No.0 = 00002000\n",
         {0x2000, 0x2000, 0, 0}},
        {{"bs 1000\r\n", "bc 4\r\n"}, "set break point No.0 = 00001000\n", {0x1000, 0, 0, 0}},
        {{"bs 1000\r\n", "bc -1\r\n"}, "set break point No.0 = 00001000\n", {0x1000, 0, 0, 0}},
        {{"bs 1000\r\n", "bs 2000\r\n", "bc 1\r\n"},
         "set break point No.0 = 00001000\nset break point No.1 = 00002000\n",
         {0x1000, 0, 0, 0}},
        {{"bs 123456789\r\n"}, "set break point No.0 = 12345678\n", {0x12345678, 0, 0, 0}},
        {{"bs1000\r\n"}, "set break point No.0 = 00001000\n", {0x1000, 0, 0, 0}},
        {{"bl\r\n"}, "", {0, 0, 0, 0}},
        {{"bs 1000\r\n", "bs 2000\r\n", "bs 3000\r\n", "bc 1\r\n", "bl\r\n"},
         "set break point No.0 = 00001000\nset break point No.1 = 00002000\nset break point No.2 = 00003000\n"
         "00001000\n00003000\n",
         {0x1000, 0, 0x3000, 0}},
        {{"bs 1000\r\n", "b\r\n", "b 1000\r\n", "bx\r\n", "bS 2000\r\n"},
         "set break point No.0 = 00001000\n",
         {0x1000, 0, 0, 0}},
    };
    for (const BreakpointCase& c : cases) {
        SCOPED_TRACE(c.lines.back());
        for (auto& b : cpu.breakpoints) b.store(0);
        EXPECT_EQ(enterAll(c.lines), c.text);
        for (int i = 0; i < BREAKPOINT_COUNT; i++) EXPECT_EQ(cpu.breakpoints[i].load(), c.slots[i]) << "slot " << i;
    }
}

TEST_F(MonitorTest, BreakpointDuplicateTestStopsAtTheFirstEmptySlot) {
    cpu.breakpoints[1].store(0x2000);
    EXPECT_EQ(enter("bs 2000\r\n"), "set break point No.0 = 00002000\n");
    EXPECT_EQ(cpu.breakpoints[0].load(), 0x2000u);
    EXPECT_EQ(cpu.breakpoints[1].load(), 0x2000u);
}

// ---- run, step, stop, end ----

struct FlagCase {
    const char* line;
    uint32_t before, after;
};

TEST_F(MonitorTest, RunStepAndStopChangeTheControlFlags) {
    const FlagCase cases[] = {
        {"g\r\n", INITIAL_CONTROL_FLAGS, INITIAL_CONTROL_FLAGS | SINGLE_STEP | PROCESSOR_ACTIVE},
        {"t\r\n", INITIAL_CONTROL_FLAGS, INITIAL_CONTROL_FLAGS | SINGLE_STEP},
        {"t\r\n", PROCESSOR_ACTIVE | SINGLE_STEP, PROCESSOR_ACTIVE | SINGLE_STEP},
        {"p\r\n", INITIAL_CONTROL_FLAGS | PROCESSOR_ACTIVE, INITIAL_CONTROL_FLAGS},
        {"p\r\n", SINGLE_STEP, SINGLE_STEP},
        {"P\r\n", PROCESSOR_ACTIVE, PROCESSOR_ACTIVE},
        {"xb\r\n", INITIAL_CONTROL_FLAGS, INITIAL_CONTROL_FLAGS & ~DISP_ENABLE_BRKPOINT},
        {"xd\r\n", 0, DISP_CODE},
        {"xi\r\n", INITIAL_CONTROL_FLAGS, INITIAL_CONTROL_FLAGS & ~DISP_ENABLE_INTRPT},
        {"xj\r\n", 0, DISP_JUMP_CODE},
        {"xm\r\n", INITIAL_CONTROL_FLAGS, INITIAL_CONTROL_FLAGS & ~DISP_DEVICE_ACCESS},
        {"xr\r\n", SINGLE_STEP, SINGLE_STEP | DISP_REGISTER},
        {"xd 5\r\n", DISP_CODE | 0x80000000, 0x80000000},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.line);
        cpu.controlFlags().store(c.before);
        EXPECT_EQ(enter(c.line), "");
        EXPECT_EQ(cpu.flags(), c.after);
    }
}

TEST_F(MonitorTest, TogglingTwiceRestoresTheFlag) {
    for (const char* line : {"xb\r\n", "xd\r\n", "xi\r\n", "xj\r\n", "xm\r\n", "xr\r\n"}) {
        SCOPED_TRACE(line);
        cpu.controlFlags().store(INITIAL_CONTROL_FLAGS);
        enter(line);
        EXPECT_NE(cpu.flags(), INITIAL_CONTROL_FLAGS);
        enter(line);
        EXPECT_EQ(cpu.flags(), INITIAL_CONTROL_FLAGS);
    }
}

TEST_F(MonitorTest, QuitEndsTheProgramOnce) {
    EXPECT_EQ(enter("Q\r\n"), "");
    EXPECT_EQ(endProgramCalls, 0);
    EXPECT_EQ(enter("q\r\n"), "");
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(enter("quit now\r\n"), "");
    EXPECT_EQ(endProgramCalls, 2);
}

// ---- "x" listing ----

struct ListFlagsCase {
    uint32_t flags;
    const char* text;
};

TEST_F(MonitorTest, FlagListing) {
    const ListFlagsCase cases[] = {
        {0, ""},
        {SINGLE_STEP, "MC68K\n"},
        {0x80000000, "MC68K\n"},
        {INITIAL_CONTROL_FLAGS, "MC68K\n\tDISP_ENABLE_INTRPT\n\tDISP_ENABLE_BRKPOINT\n\tDISP_DEVICE_ACCESS\n"},
        {0xFFFFFFFF,
         "MC68K\n\tPROCESSOR_ACTIVE\n\tDISP_CODE\n\tDISP_REGISTER\n\tDISP_JUMP_CODE\n\tDISP_ENABLE_INTRPT\n"
         "\tDISP_ENABLE_BRKPOINT\n\tDISP_DEVICE_ACCESS\n"},
        {PROCESSOR_ACTIVE | DISP_REGISTER, "MC68K\n\tPROCESSOR_ACTIVE\n\tDISP_REGISTER\n"},
    };
    for (const ListFlagsCase& c : cases) {
        for (const char* line : {"x\r\n", "x", "xz\r\n", "x b\r\n"}) {
            SCOPED_TRACE(::testing::PrintToString(std::string(line)) + " flags " + std::to_string(c.flags));
            cpu.controlFlags().store(c.flags);
            EXPECT_EQ(enter(line), c.text);
            EXPECT_EQ(cpu.flags(), c.flags);
        }
    }
}

// ---- interrupt requests ----

TEST_F(MonitorTest, InterruptRequestSetsThePendingBitOnly) {
    cpu.interruptRequests[27].store(0x03);
    EXPECT_EQ(enter("i 1B\r\n"), "");
    EXPECT_EQ(cpu.interruptRequests[27].load(), 0x83);
    EXPECT_EQ(monitor.firstArgument, 0x1Bu);

    EXPECT_EQ(enter("i 1FF\r\n"), "");
    EXPECT_EQ(cpu.interruptRequests[0xFF].load(), 0x80);
    EXPECT_EQ(monitor.firstArgument, 0xFFu);

    // without a number the last first argument is taken, masked again
    cpu.interruptRequests[0x1E].store(0);
    monitor.firstArgument = 0x31E;
    EXPECT_EQ(enter("i\r\n"), "");
    EXPECT_EQ(cpu.interruptRequests[0x1E].load(), 0x80);
    EXPECT_EQ(monitor.firstArgument, 0x1Eu);

    // the number a dump left behind
    enter("d 1C\r\n");
    EXPECT_EQ(enter("i x\r\n"), "");
    EXPECT_EQ(cpu.interruptRequests[0x1C].load(), 0x80);

    int pending = 0;
    for (auto& r : cpu.interruptRequests) pending += (r.load() & IRQ_PENDING) != 0;
    EXPECT_EQ(pending, 4);
}

// ---- registers ----

struct RegisterCase {
    const char* line;
    int index;  // -1: nothing changes
    uint32_t value;
    bool dump;
};

TEST_F(MonitorTest, RegisterEditsAndDump) {
    const RegisterCase cases[] = {
        {"r d3 12345678\r\n", REG_D0 + 3, 0x12345678, false},
        {"r d0 1\r\n", REG_D0, 1, false},
        {"r d7 FFFFFFFF\r\n", REG_D0 + 7, 0xFFFFFFFF, false},
        {"r a0 ABC\r\n", REG_A0, 0xABC, false},
        {"r a7 1234\r\n", REG_A0 + 7, 0x1234, false},
        {"r pc 1000\r\n", REG_PC, 0x1000, false},
        {"r sr 2700\r\n", REG_SR, 0x2700, false},
        {"r usp 1000\r\n", REG_USP, 0x1000, false},
        {"r ssp 2000\r\n", REG_SSP, 0x2000, false},
        {"r   d3 5\r\n", REG_D0 + 3, 5, false},
        {"rx\td2 6\r\n", REG_D0 + 2, 6, false},
        {"r d3 123456789\r\n", REG_D0 + 3, 0x12345678, false},
        {"r d03 9\r\n", REG_D0 + 3, 9, false},
        {"r d 3 9\r\n", REG_D0 + 3, 9, false},
        {"r pc1000\r\n", REG_PC, 0x1000, false},
        {"r d8 1\r\n", -1, 0, true},
        {"r a8 1\r\n", -1, 0, true},
        {"r d8\r\n", -1, 0, true},
        {"r d-2 1\r\n", -1, 0, true},
        {"r a-1 5\r\n", -1, 0, true},
        {"rd3 1\r\n", -1, 0, true},
        {"r\r\n", -1, 0, true},
        {"r", -1, 0, true},
        {"r x\r\n", -1, 0, true},
        {"r D3 1\r\n", -1, 0, true},
        {"r p 1\r\n", -1, 0, true},
        {"r d3\r\n", -1, 0, false},
        {"r d\r\n", -1, 0, false},
        {"r dz 1\r\n", -1, 0, false},
        {"r pc\r\n", -1, 0, false},
        {"r sr x\r\n", -1, 0, false},
        {"r usp\r\n", -1, 0, false},
        {"r ssp\r\n", -1, 0, false},
    };
    for (const RegisterCase& c : cases) {
        SCOPED_TRACE(c.line);
        presetState();
        const MachineState before = MachineState::take();
        const std::string dump = registerDump();
        const std::string text = enter(c.line);
        EXPECT_EQ(text, c.dump ? dump : "");
        MachineState expected = before;
        if (c.index >= 0) expected.registers[c.index] = c.value;
        EXPECT_TRUE(MachineState::take() == expected);
    }
}

TEST_F(MonitorTest, StatusRegisterIsStoredWithoutExchangingStackPointers) {
    cpu.sr() = SR_S;
    cpu.stackPointer() = 0x7000;
    cpu.usp() = 0x1000;
    cpu.ssp() = 0x2000;
    enter("r sr 0\r\n");
    EXPECT_EQ(cpu.sr(), 0u);
    EXPECT_EQ(cpu.stackPointer(), 0x7000u);
    EXPECT_EQ(cpu.usp(), 0x1000u);
    EXPECT_EQ(cpu.ssp(), 0x2000u);
}

// ---- "w" commands ----

TEST_F(MonitorTest, SaveMemoryWritesTheRange) {
    fillRam(0x1000, {0x11, 0x22, 0x33, 0x44, 0x55});
    const std::string path = temporaryPath("wd");
    const struct {
        std::string line;
        std::string content;
    } cases[] = {
        {"wd 1000 1004 " + path + "\r\n", "\x11\x22\x33\x44"},
        {"wd 1004 1000 " + path + "\r\n", "\x11\x22\x33\x44"},
        {"wd 1001 1003 " + path + " more\r\n", "\x22\x33"},
        {"wd 1000 1000 " + path + "\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(enter(c.line), "");
        EXPECT_EQ(readFile(path), c.content);
        std::remove(path.c_str());
    }
}

TEST_F(MonitorTest, SaveMemoryNeedsBothAddressesAndAName) {
    const std::string path = temporaryPath("wd_missing");
    for (const std::string& line : std::vector<std::string>{"wd\r\n", "wd 1000\r\n", "wd 1000 1004\r\n", "wd 1000 1004 \r\n",
                                    "wd x 1004 " + path + "\r\n", "wd 1000 x " + path + "\r\n"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(enter(line), "");
        EXPECT_FALSE(std::ifstream(path).good());
    }
    EXPECT_EQ(enter("wd 0 10 " + temporaryPath("no_such_dir") + "/file\r\n"), "may be invalid filename\n");
}

TEST_F(MonitorTest, LogModeFromTheCharacterAfterWm) {
    const struct {
        const char* line;
        uint32_t before, after;
    } cases[] = {
        {"wm1\r\n", LOG_CONSOLE, LOG_DEBUGGER},
        {"wm0\r\n", LOG_DEBUGGER, LOG_CONSOLE},
        {"wm 1\r\n", LOG_DEBUGGER, LOG_CONSOLE},  // the character after "wm" is the blank
        {"wmx\r\n", LOG_DEBUGGER, LOG_CONSOLE},
        {"wm", LOG_DEBUGGER, LOG_CONSOLE},
        {"wm1", LOG_CONSOLE, LOG_DEBUGGER},
        {"wM1\r\n", LOG_CONSOLE, LOG_CONSOLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        logStream.mode.store(c.before);
        enter(c.line);
        EXPECT_EQ(logStream.mode.load(), c.after);
        logStream.mode.store(LOG_CONSOLE);
    }
    // in the debugger mode nothing reaches the console
    enter("wm1\r\n");
    EXPECT_EQ(enter("?\r\n"), "");
    logStream.mode.store(LOG_CONSOLE);
}

TEST_F(MonitorTest, LogFileTakesTheOutputUntilClosed) {
    const std::string path = temporaryPath("log");
    EXPECT_EQ(enter("wr " + path + " ignored\r\n"), "");
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_FILE_AND_CONSOLE));
    EXPECT_EQ(enter("?\r\n"), "help message\n");
    // a second "wr" while the file is open does nothing
    EXPECT_EQ(enter("wr " + path + "2\r\n"), "");
    EXPECT_FALSE(std::ifstream(path + "2").good());
    EXPECT_EQ(enter("we\r\n"), "");
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    EXPECT_EQ(enter("?\r\n"), "help message\n");
    EXPECT_EQ(readFile(path), "help message\n");
    EXPECT_EQ(enter("we\r\n"), "");
    std::remove(path.c_str());
}

TEST_F(MonitorTest, WmZeroWhileLoggingLeavesTheFileOpenButUnwritten) {
    const std::string path = temporaryPath("log_wm0");
    enter("wr " + path + "\r\n");
    enter("?\r\n");
    EXPECT_EQ(enter("wm0\r\n"), "");
    EXPECT_EQ(enter("bl\r\nbs 10\r\n"), "");
    EXPECT_EQ(enter("bs 10\r\n"), "set break point No.0 = 00000010\n");
    // "we" finds no log file mode and does not close the file
    EXPECT_EQ(enter("we\r\n"), "");
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    os::closeHandle(logStream.logFile);
    EXPECT_EQ(readFile(path), "help message\n");
    std::remove(path.c_str());
}

TEST_F(MonitorTest, LogFileThatCannotBeCreated) {
    EXPECT_EQ(enter("wr " + temporaryPath("no_such_dir") + "/log\r\n"), "may be invalid filename\n");
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    EXPECT_EQ(enter("wr\r\n"), "may be invalid filename\n");
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
}

// ---- memory view ----

TEST_F(MonitorTest, MemoryViewFields) {
    const struct {
        const char* line;
        uint32_t base, width, depth;
    } cases[] = {
        {"ma C00000\r\n", 0xC00000, 320, 32},
        {"ma 123456789\r\n", 0x12345678, 320, 32},
        {"ma1000\r\n", 0x0, 320, 32},  // the first digit is lost
        {"ms 512\r\n", 0, 512, 32},    // decimal
        {"ms 123456789\r\n", 0, 12345678, 32},
        {"ms10\r\n", 0, 0, 32},
        {"mb 16\r\n", 0, 320, 16},
        {"mb 8 more\r\n", 0, 320, 8},
        {"ma\r\n", 0, 320, 32},
        {"ms x\r\n", 0, 320, 32},
        {"mb\r\n", 0, 320, 32},
        {"mx 5\r\n", 0, 320, 32},
        {"m\r\n", 0, 320, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        display.memViewBase.store(0);
        display.memViewWidth.store(320);
        display.memViewDepth.store(32);
        EXPECT_EQ(enter(c.line), "");
        EXPECT_EQ(display.memViewBase.load(), c.base);
        EXPECT_EQ(display.memViewWidth.load(), c.width);
        EXPECT_EQ(display.memViewDepth.load(), c.depth);
    }
}

// ---- lines that change nothing ----

TEST_F(MonitorTest, LinesThatDoNothing) {
    const std::string filler253(253, 'A');
    const std::vector<std::string> lines = {
        // upper case, leading blank, empty
        "D 100\r\n", " d 100\r\n", "\r\n", "", "EC 1000 12\r\n", "Q\r\n",
        // unknown sub-letters
        "b\r\n", "b 1000\r\n", "bx\r\n", "e\r\n", "ex 1000 12\r\n", "w\r\n", "wx 5\r\n", "m\r\n", "mz 1\r\n",
        // out of range
        "bc 4\r\n", "bc -1\r\n", "bc FFFFFFFF\r\n",
        // numbers missing or unreadable
        "ec\r\n", "ec 1000\r\n", "ec 1000 \r\n", "ec zz 12\r\n", "es\r\n", "es 1000\r\n", "el\r\n",
        "el 1000 x\r\n", "bs\r\n", "bs zz\r\n", "bc\r\n", "bc x\r\n", "ma\r\n", "ms\r\n", "mb x\r\n", "wd\r\n",
        "wd 1000 2000\r\n", "r d3\r\n", "r a1 \r\n", "r dz 5\r\n", "r pc\r\n", "r sr\r\n", "r usp\r\n",
        "r ssp zz\r\n",
        // a command at the end of a full line: the scan starts at the line's end
        filler253 + "ec", filler253 + "es", filler253 + "el", filler253 + "bs", filler253 + "bc",
        filler253 + "ma", filler253 + "ms", filler253 + "mb", filler253 + "wd", filler253 + "wx",
        std::string(254, 'A') + "e", std::string(254, 'A') + "b", std::string(254, 'A') + "m",
        std::string(252, 'A') + "ec1",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line));
        presetState();
        display.memViewBase.store(0x1234);
        display.memViewWidth.store(320);
        display.memViewDepth.store(32);
        std::memset(mainRam.data, 0x5A, 0x10000);
        const MachineState before = MachineState::take();
        EXPECT_EQ(enter(line), "");
        EXPECT_TRUE(MachineState::take() == before);
    }
}

TEST_F(MonitorTest, CommandsAtTheEndOfAFullLine) {
    const std::string filler254(254, 'A');
    const std::string filler253(253, 'A');
    presetState();
    EXPECT_EQ(enter(filler254 + "?"), "help message\n");
    const std::string dump = registerDump();
    EXPECT_EQ(enter(filler254 + "r"), dump);
    EXPECT_EQ(enter(filler253 + "rd"), dump);  // the "d" is passed over
    EXPECT_EQ(enter(std::string(252, 'A') + "r d"), "");  // "d" without a number
    EXPECT_EQ(enter(filler254 + "x"), "MC68K\n\tDISP_REGISTER\n");
    logStream.mode.store(LOG_DEBUGGER);
    enter(filler253 + "wm");
    EXPECT_EQ(logStream.mode.load(), uint32_t(LOG_CONSOLE));
    EXPECT_EQ(enter(filler254 + "d"), dumpsOf({0x7700}));
    EXPECT_EQ(monitor.dumpAddress, 0x7800u);
    EXPECT_EQ(enter(filler253 + "bl"), "00001111\n00002222\n00004444\n");
    // no number: "i" takes the last first argument, "u" goes on at the cursor
    monitor.firstArgument = 0x155;
    EXPECT_EQ(enter(filler254 + "i"), "");
    EXPECT_EQ(cpu.interruptRequests[0x55].load(), IRQ_PENDING);
    const std::string listing = listingOf(0x1003, 24);
    EXPECT_EQ(enter(filler254 + "u"), listing);
    EXPECT_EQ(monitor.unassembleAddress, 0x1003u);
    // a 256th byte is never part of the line
    EXPECT_EQ(enter(filler254 + "A?"), "");
}

// ---- the thread loop's pass ----

// Console input from a file, as the console read sees a typed line.
class ConsoleInputFile {
public:
    explicit ConsoleInputFile(const std::string& content) : path(temporaryPath("input")) {
        std::ofstream(path, std::ios::binary) << content;
        file = std::fopen(path.c_str(), "rb");
        saved = logStream.consoleInput;
#ifdef _WIN32
        logStream.consoleInput = reinterpret_cast<os::Handle>(_get_osfhandle(_fileno(file)));
#else
        logStream.consoleInput = reinterpret_cast<os::Handle>(static_cast<intptr_t>(fileno(file)));
#endif
    }
    ~ConsoleInputFile() {
        logStream.consoleInput = saved;
        std::fclose(file);
        std::remove(path.c_str());
    }

private:
    std::string path;
    FILE* file;
    os::Handle saved;
};

TEST_F(MonitorTest, FirstPassOnlySelectsTheProcessor) {
    ConsoleInputFile input("?\r\n");
    monitor.processorKind = 0;
    monitor.pass();
    EXPECT_EQ(monitor.processorKind, PROC_M68K);
    EXPECT_EQ(console.take(), "");
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>help message\n");
    // end of input: an empty line, then the prompt again
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>");
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>");
}

TEST_F(MonitorTest, LongLineIsReadAsItsFirst255BytesThenTheRest) {
    // 255 bytes end in "bs 1"; the rest "234" and the next command follow
    const std::string first = std::string(251, 'A') + "bs 1";
    ASSERT_EQ(first.size(), 255u);
    ConsoleInputFile input(first + "?23\r\n");
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>set break point No.0 = 00000001\n");
    EXPECT_EQ(cpu.breakpoints[0].load(), 1u);
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>help message\n");
    EXPECT_EQ(monitor.inputLine, std::string("?23\r\n"));
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>");
    EXPECT_EQ(monitor.inputLine[0], '\0');
}

TEST_F(MonitorTest, EachReadStartsFromACleanLine) {
    ConsoleInputFile input(std::string(255, 'A'));
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>");
    EXPECT_EQ(monitor.inputLine[255], '\0');
    // a shorter read leaves nothing of the longer one behind
    std::memset(monitor.inputLine, 'A', sizeof monitor.inputLine);
    ConsoleInputFile next("?");
    monitor.pass();
    EXPECT_EQ(console.take(), "M68K>help message\n");
    EXPECT_EQ(monitor.inputLine, std::string("?"));
}

}  // namespace
