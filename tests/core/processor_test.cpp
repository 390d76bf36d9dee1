// The register file, setRegister, reset and the addition/subtraction flags.
#include <cstring>

#include "support/machine_fixture.h"

namespace {

// Checks the processor state at three levels: the raw register words and their named accessors,
// the reset sequence that reads its vectors from memory, and the helpers that compute condition
// codes. The register and reset tests reach the processor through their fixtures' cpu. The
// condition code tests use processorCore directly, without a fixture, and so set SR again
// themselves when done. Flag cases run from a table through callHelper, and the whole SR is
// compared, so a change to an unrelated bit fails too.
class RegisterFileTest : public FlatMachineTest {};

TEST_F(RegisterFileTest, StartsAllZeroBeforeTheProcessorThread) {
    // Nothing in this test program starts the processor thread.
    EXPECT_EQ(cpu.flags(), 0u);
}

TEST_F(RegisterFileTest, SetRegisterWritesTheIndexedWord) {
    for (uint8_t index = 0; index < REGISTER_FILE_SIZE; index++) {
        // Clearing on each pass matters: words written in earlier passes would otherwise fail the
        // comparison with zero.
        clearProcessorState();
        const uint32_t value = 0x10203040u + index;
        cpu.setRegister(index, value);
        for (uint8_t other = 0; other < REGISTER_FILE_SIZE; other++)
            EXPECT_EQ(cpu.registerFile[other], other == index ? value : 0u) << int(index) << " " << int(other);
    }
}

// Values are written by index and read back through the accessors. They are all different, so two
// swapped indexes would be noticed.
TEST_F(RegisterFileTest, IndexesNameTheFields) {
    cpu.setRegister(REG_PC, 1);
    cpu.setRegister(REG_SR, 2);
    cpu.setRegister(REG_CONTROL_FLAGS, DISP_CODE);
    cpu.setRegister(REG_DISASM_CURSOR, 4);
    cpu.setRegister(REG_D0 + 7, 5);
    cpu.setRegister(REG_A0, 6);
    cpu.setRegister(REG_A0 + 7, 7);
    cpu.setRegister(REG_USP, 8);
    cpu.setRegister(REG_SSP, 9);
    EXPECT_EQ(cpu.pc(), 1u);
    EXPECT_EQ(cpu.sr(), 2u);
    EXPECT_EQ(cpu.flags(), DISP_CODE);
    EXPECT_EQ(cpu.disasmCursor(), 4u);
    EXPECT_EQ(cpu.d(7), 5u);
    EXPECT_EQ(cpu.a(0), 6u);
    EXPECT_EQ(cpu.stackPointer(), 7u);
    EXPECT_EQ(cpu.usp(), 8u);
    EXPECT_EQ(cpu.ssp(), 9u);
    // D0-D7 and A0-A7 form one 16-entry array.
    EXPECT_EQ(&cpu.generalRegister(8), &cpu.a(0));
    // Addresses are compared, not values, to prove that both names refer to the same word.
    EXPECT_EQ(&cpu.generalRegister(15), &cpu.stackPointer());
}

// The valid indexes are 0 to 21. The test tries the first two beyond them and the largest uint8_t,
// then checks the register words and other processor state for a stray write.
TEST_F(RegisterFileTest, SetRegisterAbove21DoesNothing) {
    for (uint8_t i = 0; i < REGISTER_FILE_SIZE; i++) cpu.registerFile[i] = 0xA5A50000u + i;
    cpu.previousSr = 0x1234;
    uint32_t before[REGISTER_FILE_SIZE];
    std::memcpy(before, cpu.registerFile, sizeof before);
    const uint8_t indexes[] = {22, 23, 100, 255};
    for (uint8_t index : indexes) cpu.setRegister(index, 0xDEADBEEF);
    EXPECT_EQ(std::memcmp(before, cpu.registerFile, sizeof before), 0);
    EXPECT_EQ(cpu.previousSr, 0x1234u);
    EXPECT_EQ(cpu.instructionCount.load(), 0u);
    for (auto& b : cpu.breakpoints) EXPECT_EQ(b.load(), 0u);
}

// SR is stored as a plain 32-bit word. Clearing SR_S leaves A7 at 0x8000 and both stack slots as
// they were, and bits above 15 are kept.
TEST_F(RegisterFileTest, WritingSrSwapsNoStackPointers) {
    cpu.sr() = SR_S;
    cpu.stackPointer() = 0x8000;
    cpu.usp() = 0x4000;
    cpu.ssp() = 0x1111;
    cpu.setRegister(REG_SR, 0);
    EXPECT_EQ(cpu.sr(), 0u);
    EXPECT_EQ(cpu.stackPointer(), 0x8000u);
    EXPECT_EQ(cpu.usp(), 0x4000u);
    EXPECT_EQ(cpu.ssp(), 0x1111u);
    // No value is masked either.
    cpu.setRegister(REG_SR, 0xFFFFFFFF);
    EXPECT_EQ(cpu.sr(), 0xFFFFFFFFu);
}

TEST_F(RegisterFileTest, ControlFlagChangesTouchOnlyTheirBits) {
    cpu.setFlags(INITIAL_CONTROL_FLAGS);
    EXPECT_EQ(cpu.flags(), 0x200Cu);
    cpu.setFlags(PROCESSOR_ACTIVE);
    cpu.clearFlags(DISP_ENABLE_INTRPT);
    // Toggling works in both directions here: DISP_CODE was off and comes on, while
    // DISP_DEVICE_ACCESS was on from the initial flags and goes off.
    cpu.toggleFlags(DISP_CODE | DISP_DEVICE_ACCESS);
    EXPECT_EQ(cpu.flags(), PROCESSOR_ACTIVE | DISP_ENABLE_BRKPOINT | DISP_CODE);
    EXPECT_TRUE(cpu.flagSet(DISP_CODE));
    EXPECT_FALSE(cpu.flagSet(SINGLE_STEP));
}

// ---- reset ----

class ResetTest : public MachineMapTest {};

// Long 0 goes to A7 and long 4 to PC, while SR becomes 0x2000 whatever it held. Data registers, A0
// to A6, both stored stack slots, control flags, pending interrupts and breakpoints must survive.
TEST_F(ResetTest, LoadsStackPointerAndPcFromTheFirstTwoLongs) {
    cpu.writeLong(0, 0x00012340);
    cpu.writeLong(4, 0x00FE0100);
    for (unsigned i = 0; i < 8; i++) cpu.d(i) = 0xD0 + i;
    // Stops before A7, which reset overwrites.
    for (unsigned i = 0; i < 7; i++) cpu.a(i) = 0xA0 + i;
    cpu.sr() = 0xA71F;
    cpu.usp() = 0x111;
    cpu.ssp() = 0x222;
    cpu.setFlags(DISP_CODE | PROCESSOR_ACTIVE);
    cpu.interruptRequests[30].store(IRQ_PENDING);
    cpu.breakpoints[2].store(0x1000);

    cpu.reset();

    EXPECT_EQ(cpu.stackPointer(), 0x00012340u);
    EXPECT_EQ(cpu.pc(), 0x00FE0100u);
    EXPECT_EQ(cpu.sr(), 0x2000u);
    for (unsigned i = 0; i < 8; i++) EXPECT_EQ(cpu.d(i), 0xD0 + i);
    for (unsigned i = 0; i < 7; i++) EXPECT_EQ(cpu.a(i), 0xA0 + i);
    EXPECT_EQ(cpu.usp(), 0x111u);
    EXPECT_EQ(cpu.ssp(), 0x222u);
    EXPECT_EQ(cpu.flags(), DISP_CODE | PROCESSOR_ACTIVE);
    EXPECT_EQ(cpu.interruptRequests[30].load(), IRQ_PENDING);
    EXPECT_EQ(cpu.breakpoints[2].load(), 0x1000u);
    EXPECT_EQ(cpu.instructionCount.load(), 0u);
    EXPECT_EQ(console.take(), "");
}

// With the page entry emptied, each vector reads as FFFFFFFF and reset still completes. The notes
// show one four-byte read per vector, stack pointer first.
TEST_F(ResetTest, ReadsTheVectorsThroughTheBus) {
    // Vectors that are not there: the map has no page at $000000 here.
    cpu.pageTable[0] = PageEntry{};
    cpu.reset();
    EXPECT_EQ(cpu.stackPointer(), 0xFFFFFFFFu);
    EXPECT_EQ(cpu.pc(), 0xFFFFFFFFu);
    EXPECT_EQ(console.take(), "<DEVICE>\tR4\t00000000\n<DEVICE>\tR4\t00000004\n");
}

// ---- condition codes of addition and subtraction ----

enum class Helper { Add8, Add16, Add32, Sub8, Sub16, Sub32 };

struct FlagCase {
    Helper helper;
    uint32_t destination, source;
    uint32_t srBefore, srAfter;
};

constexpr uint32_t C = SR_C, V = SR_V, Z = SR_Z, N = SR_N, X = SR_X;

// C and X come out equal in each case. 7F + 01 = 80 changes sign without a carry, giving N and V;
// 80 + 80 = 100 keeps only 00, giving Z, V, C and X. For subtraction C means borrow: 7F - FF gives
// 80 with N, V, C and X. The 01 + 01 case starts with all five flags set and must clear them. In
// the last row FFFFFFFF + 2 wraps to 1, so 0x2710 becomes 0x2711.
const FlagCase FLAG_CASES[] = {
    {Helper::Add8, 0x7F, 0x01, 0, N | V},
    {Helper::Add8, 0xFF, 0x01, 0, Z | C | X},
    {Helper::Add8, 0x80, 0x80, 0, Z | V | C | X},
    {Helper::Add8, 0x01, 0x01, X | N | Z | V | C, 0},
    {Helper::Add8, 0xF0, 0x20, 0, C | X},
    {Helper::Add16, 0x8000, 0x7FFF, 0, N},
    {Helper::Add16, 0x7FFF, 0x0001, 0, N | V},
    {Helper::Add16, 0xFFFF, 0xFFFF, 0, N | C | X},
    {Helper::Add16, 0x0000, 0x0000, 0, Z},
    {Helper::Add32, 0x7FFFFFFF, 0x00000001, 0, N | V},
    {Helper::Add32, 0xFFFFFFFF, 0x00000001, 0, Z | C | X},
    {Helper::Add32, 0x80000000, 0x80000000, 0, Z | V | C | X},
    {Helper::Add32, 0x12345678, 0x11111111, 0, 0},
    {Helper::Sub8, 0x00, 0x01, 0, N | C | X},
    {Helper::Sub8, 0x80, 0x01, 0, V},
    {Helper::Sub8, 0x7F, 0xFF, 0, N | V | C | X},
    {Helper::Sub8, 0x05, 0x05, X | C, Z},
    {Helper::Sub16, 0x0005, 0x0005, 0, Z},
    {Helper::Sub16, 0x8000, 0x0001, 0, V},
    {Helper::Sub16, 0x0001, 0x0002, 0, N | C | X},
    {Helper::Sub32, 0x7FFFFFFF, 0xFFFFFFFF, 0, N | V | C | X},
    {Helper::Sub32, 0x00000000, 0x00000001, 0, N | C | X},
    {Helper::Sub32, 0x80000000, 0x00000001, 0, V},
    {Helper::Sub32, 0xFFFFFFFF, 0x7FFFFFFF, 0, N},
    // bits 5-15 stay as they were; the previous X never survives
    {Helper::Add8, 0x01, 0x02, 0xA71F, 0xA700},
    {Helper::Sub16, 0x0003, 0x0001, 0xFFFF, 0xFFE0},
    {Helper::Add32, 0xFFFFFFFF, 0x00000002, 0x2710, 0x2711},
};

// The destination is passed first, which matters for subtraction because the helpers compute
// destination minus source. A Helper value without a case here would call nothing and leave SR at
// srBefore.
void callHelper(ProcessorCore& c, const FlagCase& t) {
    switch (t.helper) {
    case Helper::Add8: c.setFlagsAdd8(uint8_t(t.destination), uint8_t(t.source)); break;
    case Helper::Add16: c.setFlagsAdd16(uint16_t(t.destination), uint16_t(t.source)); break;
    case Helper::Add32: c.setFlagsAdd32(t.destination, t.source); break;
    case Helper::Sub8: c.setFlagsSub8(uint8_t(t.destination), uint8_t(t.source)); break;
    case Helper::Sub16: c.setFlagsSub16(uint16_t(t.destination), uint16_t(t.source)); break;
    case Helper::Sub32: c.setFlagsSub32(t.destination, t.source); break;
    }
}

// A mismatch does not stop the loop, so the remaining cases still run and the saved SR is put back
// at the end.
TEST(ConditionCodeTest, AdditionAndSubtractionFlags) {
    ProcessorCore& c = processorCore;
    const uint32_t savedSr = c.sr();
    for (const FlagCase& t : FLAG_CASES) {
        SCOPED_TRACE(testing::Message() << "helper " << int(t.helper) << std::hex << " d=" << t.destination
                                        << " s=" << t.source << " sr=" << t.srBefore);
        c.sr() = t.srBefore;
        callHelper(c, t);
        EXPECT_EQ(c.sr(), t.srAfter);
    }
    c.sr() = savedSr;
}

// 1 - 2 gives FFFFFFFF with a borrow and no signed overflow, hence N, C and X. The expected image
// replaces only the low five bits of SR, so a write to another register or a higher SR bit fails
// the comparison.
TEST(ConditionCodeTest, OnlySrChanges) {
    ProcessorCore& c = processorCore;
    uint32_t before[REGISTER_FILE_SIZE];
    std::memcpy(before, c.registerFile, sizeof before);
    c.setFlagsSub32(1, 2);
    before[REG_SR] = (before[REG_SR] & ~0x1Fu) | N | C | X;
    EXPECT_EQ(std::memcmp(before, c.registerFile, sizeof before), 0);
    c.sr() = 0;
}

}  // namespace
