// Arbitrary console lines for the monitor's command interpreter on the
// machine's memory map. Besides the sanitizers' own checks it verifies that
// a line changes nothing but the register file, the breakpoints, one
// interrupt request, emulated RAM, the monitor's own fields, the display's
// memory view and the log stream's mode.
//
// Run it in a scratch directory: "wd" and "wr" create files named by the
// line; lines with a path separator are skipped, so every file lands there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/devices.h"
#include "core/log_stream.h"
#include "core/os.h"
#include "core/processor.h"
#include "host/display.h"
#include "monitor/monitor.h"

// "q" must not end the fuzzing process.
void endProgram() {}

namespace {

constexpr uint32_t PREVIOUS_SR_CANARY = 0xC0DEFACE;
constexpr uint64_t INSTRUCTION_COUNT_CANARY = 0x0123456789ABCDEFull;

std::vector<uint8_t>* pageTableCopy;
std::vector<uint8_t>* bootRomCopy;
std::vector<uint8_t>* cgRomCopy;

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "monitor_fuzz: %s\n", what);
    std::abort();
}

bool samePageTable() {
    return std::memcmp(processorCore.pageTable, pageTableCopy->data(), sizeof processorCore.pageTable) == 0;
}

// The text from index k + offset, stopped at the line's end as the monitor does.
const char* textAt(const char* line, uint32_t k, uint32_t offset) {
    while (offset > 0 && k < INPUT_LINE_SIZE - 1 && line[k] != '\0') {
        k++;
        offset--;
    }
    return line + k;
}

// Lines that would only take long: a pause ("g"), huge dumps, listings and
// memory saves; and "wd"/"wr" with a path that could leave the scratch directory.
bool skipped(const char* line, uint32_t k) {
    unsigned first = 0, second = 0;
    const char sub = *textAt(line, k, 1);
    switch (line[k]) {
    case 'g':
        return true;
    case 'd':
        return std::sscanf(textAt(line, k, 1), " %X %X", &first, &second) == 2 && second > 4;
    case 'u':
        return std::sscanf(textAt(line, k, 1), "%8X %8X", &first, &second) == 2 && second > 64;
    case 'w':
        if (sub == 'd' || sub == 'r') {
            if (std::strpbrk(line, "/\\") != nullptr) return true;
            if (sub == 'd' && std::sscanf(textAt(line, k, 2), "%x %x", &first, &second) == 2)
                return (first > second ? first - second : second - first) > 0x1000;
        }
        return false;
    default:
        return false;
    }
}

void resetState() {
    std::memset(processorCore.registerFile, 0, sizeof processorCore.registerFile);
    for (auto& b : processorCore.breakpoints) b.store(0);
    for (auto& r : processorCore.interruptRequests) r.store(0);
    processorCore.previousSr = PREVIOUS_SR_CANARY;
    processorCore.instructionCount.store(INSTRUCTION_COUNT_CANARY);
    monitor = Monitor{};
    monitor.processorKind = PROC_M68K;
    display.memViewBase.store(0);
    display.memViewWidth.store(320);
    display.memViewDepth.store(32);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    buildMemoryMap();
    logStream.consoleOutput = os::createFile("/dev/null");
    logStream.mode.store(LOG_CONSOLE);
    const auto* table = reinterpret_cast<const uint8_t*>(processorCore.pageTable);
    pageTableCopy = new std::vector<uint8_t>(table, table + sizeof processorCore.pageTable);
    for (uint32_t i = 0; i < bootRom.size; i++) bootRom.data[i] = uint8_t(i * 13);
    for (uint32_t i = 0; i < cgRom.size; i++) cgRom.data[i] = uint8_t(i * 7);
    bootRomCopy = new std::vector<uint8_t>(bootRom.data, bootRom.data + bootRom.size);
    cgRomCopy = new std::vector<uint8_t>(cgRom.data, cgRom.data + cgRom.size);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetState();
    // What one console read delivers: at most 255 bytes, then a zero.
    const size_t length = size < INPUT_LINE_SIZE - 1 ? size : INPUT_LINE_SIZE - 1;
    std::memcpy(monitor.inputLine, data, length);
    Monitor probe = monitor;
    if (probe.findCommand() && skipped(probe.inputLine, probe.parsePosition)) return 0;

    monitor.execute();

    check(samePageTable(), "page table changed");
    check(std::memcmp(bootRom.data, bootRomCopy->data(), bootRom.size) == 0, "boot ROM changed");
    check(std::memcmp(cgRom.data, cgRomCopy->data(), cgRom.size) == 0, "character ROM changed");
    check(processorCore.previousSr == PREVIOUS_SR_CANARY, "previousSr changed");
    check(processorCore.instructionCount.load() == INSTRUCTION_COUNT_CANARY, "instruction count changed");
    int requests = 0;
    for (auto& r : processorCore.interruptRequests) {
        const uint8_t value = r.load();
        check(value == 0 || value == IRQ_PENDING, "interrupt request level changed");
        requests += value != 0;
    }
    check(requests <= 1, "more than one interrupt request");
    check(monitor.processorKind == PROC_M68K, "processor kind changed");
    check(monitor.inputLine[INPUT_LINE_SIZE - 1] == '\0', "line lost its terminator");
    check(std::memcmp(monitor.inputLine, data, length) == 0, "line changed");
    check(monitor.parsePosition < INPUT_LINE_SIZE - 1, "command index out of the line");

    if (logStream.mode.load() == LOG_FILE_AND_CONSOLE) logStream.closeLogFile();
    logStream.mode.store(LOG_CONSOLE);
    return 0;
}
