// The monitor's thread loop and its command interpreter. Every command
// reads its numbers with a scanf format from a fixed place after the command
// letter; a command whose numbers cannot be read does nothing (but "d" and
// "u", which have defaults, and "c" and "i", which keep the last number).
#include "monitor/monitor.h"

#include <cstdio>
#include <cstring>

#include "core/log_stream.h"
#include "core/os.h"
#include "core/processor.h"
#include "host/display.h"

// Turns console lines into actions on the processor, the log and the display's memory view. run()
// repeats pass(), which reads a line into inputLine; execute() then lets findCommand() put the
// command letter's index in parsePosition, and the handlers take sub-letters and numbers at
// offsets from it through argumentText() and subLetter(). firstArgument, dumpAddress and the
// disassembler's cursor last from one command to the next, so some bare commands carry on from an
// earlier one. The processor runs on another thread and is steered through flags and atomic slots.
constinit Monitor monitor;

namespace {

constexpr uint32_t DEFAULT_LISTING_LENGTH = 24;
constexpr uint32_t DUMP_BLOCK = 0x100;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// std::strchr also finds the terminating zero of its string, so without the first test the end of
// a line would count as a command letter.
bool isCommandLetter(char c) { return c != '\0' && std::strchr("?bcdegimpqrtuwx", c) != nullptr; }

// The flags of "x" in the order they are listed.
struct FlagName {
    uint32_t flag;
    const char* line;
};
constexpr FlagName LISTED_FLAGS[] = {
    {PROCESSOR_ACTIVE, "\tPROCESSOR_ACTIVE\n"},       {DISP_CODE, "\tDISP_CODE\n"},
    {DISP_REGISTER, "\tDISP_REGISTER\n"},             {DISP_JUMP_CODE, "\tDISP_JUMP_CODE\n"},
    {DISP_ENABLE_INTRPT, "\tDISP_ENABLE_INTRPT\n"},   {DISP_ENABLE_BRKPOINT, "\tDISP_ENABLE_BRKPOINT\n"},
    {DISP_DEVICE_ACCESS, "\tDISP_DEVICE_ACCESS\n"},
};

}  // namespace

void Monitor::run() {
    for (;;) {
        pass();
        os::sleepMs(200);
    }
}

void Monitor::pass() {
    if (processorKind != PROC_M68K) {
        processorKind = PROC_M68K;
        return;
    }
    logStream.write("M68K>");
    // The read may fill 255 of the 256 bytes, so clearing the buffer first leaves a zero behind
    // the text and nothing of a longer earlier line.
    std::memset(inputLine, 0, sizeof inputLine);
    parsePosition = os::readConsole(logStream.consoleInput, inputLine, INPUT_LINE_SIZE - 1);
    execute();
}

// Letters that are not commands are passed over, so "zd 1000" runs "d" with parsePosition 1, and
// the handlers count their offsets from there.
bool Monitor::findCommand() {
    for (uint32_t k = 0; k < INPUT_LINE_SIZE; k++) {
        const char c = inputLine[k];
        if (c == '\0' || isBlank(c)) return false;
        if (isCommandLetter(c)) {
            parsePosition = k;
            return true;
        }
    }
    return false;
}

// Steps one character at a time instead of adding offset, because a short line may end before it:
// for "e" alone, offset 3 stays on the terminator and the caller's sscanf reads nothing.
const char* Monitor::argumentText(uint32_t offset) const {
    uint32_t at = parsePosition;
    while (offset > 0 && at < INPUT_LINE_SIZE - 1 && inputLine[at] != '\0') {
        at++;
        offset--;
    }
    return &inputLine[at];
}

void Monitor::execute() {
    inputLine[INPUT_LINE_SIZE - 1] = '\0';
    if (!findCommand()) return;
    // Acquires what the processor thread published when it last stopped, so
    // that the command's reads and writes come after its last writes.
    (void)processorCore.flags();
    switch (inputLine[parsePosition]) {
    case '?':
        logStream.write("help message\n");
        break;
    case 'c': {
        unsigned kind = 0;
        if (std::sscanf(argumentText(1), " %X", &kind) == 1) firstArgument = kind;
        if (firstArgument == PROC_M68K) processorKind = firstArgument;
        break;
    }
    case 'd':
        dump();
        break;
    case 'u':
        unassemble();
        break;
    case 'e':
        edit();
        break;
    case 'b':
        breakpoint();
        break;
    case 'g':
        // The two flags go up in this order, 5 ms apart, which gives the processor thread time to
        // see the step request before PROCESSOR_ACTIVE joins it.
        processorCore.setFlags(SINGLE_STEP);
        os::sleepMs(5);
        processorCore.setFlags(PROCESSOR_ACTIVE);
        break;
    case 't':
        processorCore.setFlags(SINGLE_STEP);
        break;
    case 'p':
        processorCore.clearFlags(PROCESSOR_ACTIVE);
        break;
    case 'q':
        endProgram();
        break;
    case 'i':
        interrupt();
        break;
    case 'r':
        registerCommand();
        break;
    case 'w':
        writeCommand();
        break;
    case 'm':
        memoryView();
        break;
    case 'x':
        flagCommand();
        break;
    default:
        break;
    }
}

// dumpAddress outlives the command, so a bare "d" shows the block after the last one shown. "d
// 1000 2" dumps at 1000 and 1100 and leaves 1200. Both numbers are hexadecimal, and a count of 0
// sets the address without dumping.
void Monitor::dump() {
    firstArgument = 0;
    secondArgument = 0;
    unsigned address = 0, count = 0;
    const int values = std::sscanf(argumentText(1), " %X %X", &address, &count);
    uint32_t blocks = 1;
    if (values >= 1) {
        firstArgument = address;
        dumpAddress = firstArgument;
    }
    if (values == 2) {
        secondArgument = count;
        blocks = secondArgument;
    }
    for (; blocks != 0; blocks--) {
        processorCore.dumpMemory(dumpAddress);
        dumpAddress += DUMP_BLOCK;
    }
}

void Monitor::unassemble() {
    firstArgument = 0;
    secondArgument = 0;
    unassembleAddress = processorCore.disasmCursor();
    unsigned address = 0, count = 0;
    // %8X ends a number after eight digits, so "u 0000100000000010" is read as address 1000 and
    // count 10, which is 16 lines.
    const int values = std::sscanf(argumentText(1), "%8X %8X", &address, &count);
    uint32_t lines = DEFAULT_LISTING_LENGTH;
    if (values >= 1) {
        firstArgument = address;
        // 68000 instructions start at even addresses, so bit 0 is dropped: 1001 becomes 1000.
        unassembleAddress = firstArgument & ~1u;
    }
    if (values == 2) {
        secondArgument = count;
        lines = secondArgument;
    }
    // disassembleInstruction() takes its address from the cursor and moves it on, so the cursor
    // must be set before the loop. A bare "u" goes on from wherever it was left.
    processorCore.disasmCursor() = unassembleAddress;
    for (; lines != 0; lines--) processorCore.disassembleInstruction();
}

void Monitor::edit() {
    unsigned address = 0, value = 0;
    switch (subLetter()) {
    case 'c':
        // Offset 3 steps over the command, its sub-letter and one separator, which is not looked
        // at. %2x takes two digits at most, so "ec 1000 123" stores 12.
        if (std::sscanf(argumentText(3), "%8x %2x", &address, &value) != 2) return;
        logStream.print("%08X %02X -> %02X\n", address, processorCore.readByte(address), value & 0xFF);
        processorCore.writeByte(address, static_cast<uint8_t>(value));
        break;
    case 's':
        if (std::sscanf(argumentText(3), "%8x %4x", &address, &value) != 2) return;
        logStream.print("%08X %04X -> %04X\n", address, processorCore.readWord(address), value & 0xFFFF);
        processorCore.writeWord(address, static_cast<uint16_t>(value));
        break;
    case 'l':
        if (std::sscanf(argumentText(3), "%8x %8x", &address, &value) != 2) return;
        logStream.print("%08X %08X -> %08X\n", address, processorCore.readLong(address), value);
        processorCore.writeLong(address, value);
        break;
    default:
        break;
    }
}

void Monitor::breakpoint() {
    switch (subLetter()) {
    case 's': {
        unsigned address = 0;
        if (std::sscanf(argumentText(2), "%8x", &address) != 1) return;
        // Zero marks a free slot, so address 0 cannot be set: it equals the first free slot and
        // gets the "already exists" answer.
        for (unsigned i = 0; i < BREAKPOINT_COUNT; i++) {
            const uint32_t slot = processorCore.breakpoints[i].load(std::memory_order_relaxed);
            if (slot == address) {
                logStream.write("already exists break point\n");
                return;
            }
            if (slot == 0) {
                processorCore.breakpoints[i].store(address, std::memory_order_relaxed);
                logStream.print("set break point No.%X = %08X\n", i, address);
                return;
            }
        }
        logStream.write("break point list size is over\n");
        break;
    }
    case 'c': {
        unsigned slot = 0;
        if (std::sscanf(argumentText(2), "%x", &slot) != 1) return;
        if (slot < BREAKPOINT_COUNT) processorCore.breakpoints[slot].store(0, std::memory_order_relaxed);
        break;
    }
    case 'l':
        for (auto& slot : processorCore.breakpoints) {
            const uint32_t address = slot.load(std::memory_order_relaxed);
            if (address != 0) logStream.print("%08X\n", address);
        }
        break;
    default:
        break;
    }
}

void Monitor::interrupt() {
    unsigned vector = 0;
    if (std::sscanf(argumentText(1), " %X", &vector) == 1) firstArgument = vector;
    // The mask keeps the index within 0 to FF: "i 145" raises 45. A bare "i" reuses whatever
    // firstArgument holds, even the address of an earlier dump.
    firstArgument &= 0xFF;
    processorCore.interruptRequests[firstArgument].fetch_or(IRQ_PENDING, std::memory_order_relaxed);
}

void Monitor::registerCommand() {
    uint32_t p = static_cast<uint32_t>(argumentText(2) - inputLine);
    while (isBlank(inputLine[p])) p++;
    const char* name = &inputLine[p];
    unsigned value = 0;

    if (name[0] == 'd' || name[0] == 'a') {
        int number = 0;
        const int values = std::sscanf(name + 1, "%d %8x", &number, &value);
        if (values < 1) return;
        // The cast turns a negative number into a huge one, so one test covers both ends. "r d3
        // 1F" sets D3; "r d9 1F" goes on to the names below, matches none and dumps the registers.
        if (static_cast<unsigned>(number) < 8) {
            if (values != 2) return;
            const unsigned first = name[0] == 'd' ? REG_D0 : REG_A0;
            processorCore.setRegister(static_cast<uint8_t>(first + static_cast<unsigned>(number)), value);
            return;
        }
    }

    struct NamedRegister {
        const char* name;
        RegisterIndex index;
    };
    static constexpr NamedRegister NAMED[] = {{"pc", REG_PC}, {"sr", REG_SR}, {"usp", REG_USP}, {"ssp", REG_SSP}};
    for (const NamedRegister& r : NAMED) {
        const size_t length = std::strlen(r.name);
        if (std::strncmp(name, r.name, length) != 0) continue;
        // No blank is needed after the name, so "r pc1000" works as well. A known name without a
        // number changes nothing and does not dump.
        if (std::sscanf(name + length, "%8x", &value) == 1) processorCore.setRegister(r.index, value);
        return;
    }
    processorCore.dumpRegisters();
}

void Monitor::writeCommand() {
    switch (subLetter()) {
    case 'd': {
        unsigned start = 0, end = 0;
        char fname[256] = {};
        if (std::sscanf(argumentText(2), "%x %x %255s", &start, &end, fname) != 3) return;
        processorCore.saveMemory(start, end, fname);
        break;
    }
    case 'm':
        // The digit must follow the letters at once: "wm1" picks LOG_DEBUGGER, while "wm 1" finds
        // a blank here and picks LOG_CONSOLE.
        logStream.mode.store(*argumentText(2) == '1' ? LOG_DEBUGGER : LOG_CONSOLE, std::memory_order_relaxed);
        break;
    case 'r':
        logStream.openLogFile(argumentText(2));
        break;
    case 'e':
        logStream.closeLogFile();
        break;
    default:
        break;
    }
}

void Monitor::memoryView() {
    unsigned address = 0;
    int number = 0;
    switch (subLetter()) {
    case 'a':
        if (std::sscanf(argumentText(3), "%8x", &address) == 1)
            display.memViewBase.store(address, std::memory_order_relaxed);
        break;
    case 's':
        // The address of "ma" is hexadecimal, but width and depth are decimal: "ms 16" stores
        // sixteen.
        if (std::sscanf(argumentText(3), "%8d", &number) == 1)
            display.memViewWidth.store(static_cast<uint32_t>(number), std::memory_order_relaxed);
        break;
    case 'b':
        if (std::sscanf(argumentText(3), "%8d", &number) == 1)
            display.memViewDepth.store(static_cast<uint32_t>(number), std::memory_order_relaxed);
        break;
    default:
        break;
    }
}

void Monitor::flagCommand() {
    uint32_t toggle = 0;
    switch (subLetter()) {
    case 'b': toggle = DISP_ENABLE_BRKPOINT; break;
    case 'd': toggle = DISP_CODE; break;
    case 'i': toggle = DISP_ENABLE_INTRPT; break;
    case 'j': toggle = DISP_JUMP_CODE; break;
    case 'm': toggle = DISP_DEVICE_ACCESS; break;
    case 'r': toggle = DISP_REGISTER; break;
    default: break;
    }
    if (toggle != 0) {
        processorCore.toggleFlags(toggle);
        return;
    }
    const uint32_t flags = processorCore.flags();
    if (flags != 0) logStream.write("MC68K\n");
    for (const FlagName& f : LISTED_FLAGS) {
        if (flags & f.flag) logStream.write(f.line);
    }
}
