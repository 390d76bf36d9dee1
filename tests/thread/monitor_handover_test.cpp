// Lines handed to the monitor's command interpreter by direct calls from this
// thread, with nothing between it and the running processor thread but
// pauses (no pipe, lock or join): the commands after a stop must see the
// processor's last writes. ThreadSanitizer reports a data race otherwise.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "core/processor.h"
#include "monitor/monitor.h"
#include "support/console_capture.h"
#include "thread/processor_thread.h"

#include <gtest/gtest.h>

namespace {

ProcessorCore& cpu = processorCore;

constexpr uint32_t LOOP = 0x18000;
constexpr uint32_t COUNTER = 0x2000;

// One console line for the interpreter, as a read delivers it.
void enter(Monitor& lines, const char* line) {
    std::memset(lines.inputLine, 0, sizeof lines.inputLine);
    std::snprintf(lines.inputLine, sizeof lines.inputLine, "%s\r\n", line);
    lines.execute();
}

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The eight hex digits after `label` in the text, or -1.
int64_t hexAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    unsigned value = 0;
    if (std::sscanf(text.c_str() + at + label.size(), "%8X", &value) != 1) return -1;
    return value;
}

TEST(MonitorHandOverTest, CommandsAfterAStopSeeTheProcessorsLastWrites) {
    const std::string console = sharedProcessorConsole();
    ASSERT_EQ(cpu.flags(), INITIAL_CONTROL_FLAGS);
    // ADDQ.L #1,D0; MOVE.L D0,($2000).W; BRA.S back to the ADDQ
    const uint16_t loop[] = {0x5280, 0x21C0, 0x2000, 0x60F8};
    for (unsigned i = 0; i < 4; i++) cpu.writeWord(LOOP + 2 * i, loop[i]);
    cpu.writeLong(COUNTER, 0);
    cpu.writeLong(COUNTER + 4, 0);
    cpu.d(0) = 0;
    cpu.d(1) = 0;
    cpu.pc() = LOOP;
    const size_t from = readFile(console).size();

    Monitor lines;
    enter(lines, "g");
    pause(50);
    enter(lines, "p");
    pause(200);
    enter(lines, "r");
    enter(lines, "d 2000 10");
    enter(lines, "ec 2004 5A");
    enter(lines, "r d1 7");

    const std::string text = readFile(console).substr(from);
    const int64_t d0 = hexAfter(text, "D0 =");
    const int64_t pc = hexAfter(text, "PC =");
    ASSERT_GT(d0, 1000) << text.substr(0, 400);
    EXPECT_TRUE(pc == LOOP || pc == LOOP + 2 || pc == LOOP + 6) << std::hex << pc;
    // The counter in memory is D0, or one less between the ADDQ and the MOVE.
    const auto dumpedCounter = [&](uint32_t value) {
        char row[64];
        std::snprintf(row, sizeof row, "\n00002000 %02X %02X %02X %02X 00 00 00 00 ", value >> 24, value >> 16 & 0xFF,
                      value >> 8 & 0xFF, value & 0xFF);
        return text.find(row) != std::string::npos;
    };
    EXPECT_TRUE(dumpedCounter(uint32_t(d0)) || (pc == LOOP + 2 && dumpedCounter(uint32_t(d0) - 1)))
        << text.substr(0, 800);
    EXPECT_NE(text.find("\n00002004 00 -> 5A\n"), std::string::npos);
    EXPECT_EQ(cpu.readByte(COUNTER + 4), 0x5A);
    EXPECT_EQ(reg(REG_D0 + 1), 7u);
    EXPECT_EQ(reg(REG_D0), uint32_t(d0));
    EXPECT_EQ(cpu.flags(), INITIAL_CONTROL_FLAGS);
}

}  // namespace
