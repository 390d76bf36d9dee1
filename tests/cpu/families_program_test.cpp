// A whole program over the instruction families: sorting, a CRC, division
// and multiplication, bit counting, 64-bit shifts through X, a subroutine
// with a frame, logic and rotates. Its answers are checked in memory.
#include <algorithm>
#include <cstring>
#include <string>

#include "support/machine_fixture.h"

// Program image copied byte for byte to offset 0 of main RAM before the cpu is reset, so its
// absolute addresses and the results at $2000 are offsets into mainRam.data.
extern const unsigned char families[];
extern const std::size_t families_size;

namespace {

constexpr uint32_t ARRAY = 0x1000;
constexpr uint32_t MESSAGE = ARRAY + 32;
constexpr uint32_t RESULTS = 0x2000;

class FamiliesProgramTest : public MachineMapTest {
protected:
    // Joins bytes high first, as the 68000 stores them. Reading the array bytewise needs no
    // alignment, so longAt also works at the odd offset RESULTS + 43.
    uint16_t word(uint32_t a) { return uint16_t(mainRam.data[a] << 8 | mainRam.data[a + 1]); }
    uint32_t longAt(uint32_t a) { return uint32_t(word(a)) << 16 | word(a + 2); }

    // The image must be in RAM before the reset, and the active flag is set after it to let the
    // loop start. The pass limit ends a program that fails to stop; the caller tells the two apart
    // by that flag.
    void runToStop() {
        std::memcpy(mainRam.data, families, families_size);
        cpu.reset();
        cpu.controlFlags().store(INITIAL_CONTROL_FLAGS | PROCESSOR_ACTIVE);
        for (int i = 0; i < 1000000 && cpu.flagSet(PROCESSOR_ACTIVE); i++) cpu.runLoopPass();
    }
};

// Bitwise CRC, high bit first, start value $FFFF, no final inversion; "123456789" gives $29B1.
uint16_t crc16Ccitt(const char* text) {
    uint16_t crc = 0xFFFF;
    for (const char* p = text; *p; p++) {
        crc ^= uint16_t(uint8_t(*p) << 8);
        for (int i = 0; i < 8; i++) crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

TEST_F(FamiliesProgramTest, ComputesTheKnownAnswers) {
    runToStop();
    ASSERT_FALSE(cpu.flagSet(PROCESSOR_ACTIVE)) << "the program did not reach its end";
    std::string text = console.take();
    EXPECT_NE(text.find("code=4AFC\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("<DEVICE>"), std::string::npos) << text;

    int16_t expected[16] = {300, -5, 17, 0, -32768, 32767, 42, -42, 1, 2, 3, -1, -2, -3, 1000, -1000};
    std::sort(std::begin(expected), std::end(expected));
    for (int i = 0; i < 16; i++) EXPECT_EQ(int16_t(word(ARRAY + 2 * i)), expected[i]) << "array[" << i << "]";

    EXPECT_EQ(word(RESULTS + 0), crc16Ccitt("The quick brown fox jumps over the lazy dog"));
    EXPECT_EQ(longAt(RESULTS + 2), (192u << 16) | 384u);  // 123456 = 321 * 384 + 192
    // Remainder above quotient: -100000 / -7, for example, gives 14285 and leaves -5.
    EXPECT_EQ(longAt(RESULTS + 6), (uint32_t(uint16_t(-5)) << 16) | 14285u);
    EXPECT_EQ(longAt(RESULTS + 10), uint32_t(-1234 * 567));
    EXPECT_EQ(longAt(RESULTS + 14), 0xFFFE0001u);
    EXPECT_EQ(word(RESULTS + 18), __builtin_popcount(0xF0E1D2C3u));
    EXPECT_EQ(longAt(RESULTS + 20), 0xD2C3u);

    // The shift gives $3579BDEECA864200: the low half's top five bits, $0E, enter the high half.
    // Negation gives $CA8642113579BE00.
    uint64_t shifted = 0x89ABCDEF76543210ull << 5;
    uint64_t negated = ~shifted + 1;
    EXPECT_EQ(longAt(RESULTS + 24), uint32_t(negated >> 32));
    EXPECT_EQ(longAt(RESULTS + 28), uint32_t(negated));

    EXPECT_EQ(longAt(RESULTS + 32), 5u * 5u + 12u * 12u);
    EXPECT_EQ(longAt(RESULTS + 36), 0x03A08000u);
    EXPECT_EQ(word(RESULTS + 40), 0xC000u);
    EXPECT_EQ(mainRam.data[RESULTS + 42], 0xC0u);
    EXPECT_EQ(longAt(RESULTS + 43), 0xFFFFFF81u);
    EXPECT_EQ(cpu.stackPointer(), 0x10000u);
}

}  // namespace
