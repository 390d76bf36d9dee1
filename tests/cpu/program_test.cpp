// A whole program of loops, subroutine calls, branches, status-register
// moves and a TRAP round trip from user state; its answers are checked in
// memory.
#include <algorithm>
#include <string>

#include "support/machine_fixture.h"

extern const unsigned char flow[];
extern const std::size_t flow_size;

namespace {

constexpr uint32_t RESULTS = 0x2000;
constexpr uint16_t BRA_TO_ITSELF = 0x60FE;

class FlowProgramTest : public FlatMachineTest {
protected:
    // Loads the image at 0, resets from its vectors and steps until the
    // final BRA to itself; false if that is not reached in time.
    bool runToEnd() {
        for (std::size_t i = 0; i < flow_size; i++) writeBytes(uint32_t(i), {flow[i]});
        cpu.reset();
        for (int i = 0; i < 100000; i++) {
            uint32_t pc = cpu.pc();
            step();
            if (cpu.pc() == pc && wordAt(pc) == BRA_TO_ITSELF) return true;
        }
        return false;
    }

    void expectAnswers() {
        EXPECT_EQ(wordAt(RESULTS + 0), 5050u);        // 1 + ... + 100
        EXPECT_EQ(longAt(RESULTS + 2), 46368u);       // fib(24)
        EXPECT_EQ(longAt(RESULTS + 6), 1275u);        // 1 + ... + 50, recursive
        EXPECT_EQ(wordAt(RESULTS + 10), 5u);          // entries above 100
        EXPECT_EQ(wordAt(RESULTS + 12), 0x7FFFu);     // maximum
        EXPECT_EQ(wordAt(RESULTS + 14), 0x8000u);     // minimum
        EXPECT_EQ(wordAt(RESULTS + 16), 21u);         // gcd(1071, 462)
        EXPECT_EQ(wordAt(RESULTS + 18), 0x7Fu);       // every condition went the right way
        EXPECT_EQ(wordAt(RESULTS + 20), 3u);          // TRAP #0 calls
        EXPECT_EQ(longAt(RESULTS + 22), 0x8000u);     // A7 in user state after the traps
        EXPECT_EQ(wordAt(RESULTS + 26), 8u);          // index of the first 0
        EXPECT_EQ(wordAt(RESULTS + 28), 0xD0E1u);     // end marker
        EXPECT_EQ(cpu.sr() & SR_S, 0u);
        EXPECT_EQ(cpu.stackPointer(), 0x8000u);
        EXPECT_EQ(cpu.ssp(), 0x10000u);  // every frame was removed again
    }
};

TEST_F(FlowProgramTest, ComputesTheKnownAnswers) {
    ASSERT_TRUE(runToEnd()) << "pc " << std::hex << cpu.pc();
    EXPECT_EQ(console.take(), "");
    expectAnswers();
}

// With the trace on, every executed instruction writes exactly one line.
TEST_F(FlowProgramTest, TracesOneLinePerInstruction) {
    cpu.setFlags(DISP_CODE);
    ASSERT_TRUE(runToEnd()) << "pc " << std::hex << cpu.pc();
    std::string text = console.take();
    EXPECT_EQ(uint64_t(std::count(text.begin(), text.end(), '\n')), cpu.instructionCount.load());
    EXPECT_EQ(text.find("<MC68K>"), std::string::npos);
    EXPECT_NE(text.find("4E40                     TRAP #0\n"), std::string::npos);
    expectAnswers();
}

}  // namespace
