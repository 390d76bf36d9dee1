// The demo ROM archive as the build leaves it next to quelm.exe: quelm.ini
// names the archive and its two members, the members inflate to the ROM
// images, and the boot program, run by the interpreter over the machine's
// memory map, draws its picture and keeps changing its block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/devices.h"
#include "core/processor.h"
#include "host/zip_archive.h"
#include "support/console_capture.h"
#include "support/machine_fixture.h"

namespace {

constexpr uint32_t LINE_PIXELS = 320;
constexpr uint32_t LINE_BYTES = LINE_PIXELS * 4;
constexpr uint32_t PICTURE_ROWS = 256;
constexpr uint32_t PICTURE_END = PICTURE_ROWS * LINE_BYTES;
constexpr uint32_t VISIBLE = 256;
constexpr uint32_t CG_BASE = 0xF00000;
constexpr uint32_t TEXT_X = 40;
constexpr uint32_t TEXT_Y = 24;
constexpr uint32_t TEXT_COLOUR = 0x00FFFF00;
constexpr uint32_t BLOCK_X = 112;
constexpr uint32_t BLOCK_Y = 112;
constexpr uint32_t BLOCK_SIZE = 32;
// Enough for the whole picture (about 800,000 instructions) with room to spare.
constexpr uint64_t DRAW_LIMIT = 4000000;
// One pass of the main loop is about 2,200 instructions.
constexpr uint64_t PASS_LIMIT = 10000;

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// The value of key in section [system] of an INI text; empty if absent.
std::string systemValue(const std::string& ini, const std::string& key) {
    std::istringstream in(ini);
    std::string line;
    bool inSystem = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inSystem = line == "[system]";
            continue;
        }
        if (inSystem && line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return {};
}

// The address of a symbol in the boot program's map ("%08x %c %s" lines of nm).
bool symbolAddress(const std::string& map, const char* name, uint32_t& address) {
    std::istringstream in(map);
    std::string line;
    while (std::getline(in, line)) {
        unsigned value = 0;
        char type = 0;
        char symbol[128] = {};
        if (std::sscanf(line.c_str(), "%8x %c %127s", &value, &type, symbol) == 3 && std::strcmp(symbol, name) == 0) {
            address = value;
            return true;
        }
    }
    return false;
}

uint32_t symbolOrZero(const char* name) {
    uint32_t address = 0;
    EXPECT_TRUE(symbolAddress(readFile(QUELM_DEMO_MAP), name, address)) << name << " not in " << QUELM_DEMO_MAP;
    return address;
}

std::string archivePath() {
    return directoryOf(QUELM_DEMO_INI) + "/" + systemValue(readFile(QUELM_DEMO_INI), "zip");
}

uint16_t headerWord(const std::string& image, uint32_t at) {
    return uint16_t(uint8_t(image[at]) | uint8_t(image[at + 1]) << 8);
}

uint32_t headerLong(const std::string& image, uint32_t at) {
    return uint32_t(headerWord(image, at)) | uint32_t(headerWord(image, at + 2)) << 16;
}

// The picture as the boot program means to draw it, without the block:
// a gradient over rows 0-191, eight colour bars of 32 columns below.
uint32_t patternPixel(uint32_t x, uint32_t y) {
    static const uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    if (y < 192) return (x & 0xFF) << 16 | y << 8 | (0xFF - (x & 0xFF));
    return bars[(x / 32) % 8];
}

// ---- the archive and its settings ----

TEST(DemoArchive, SettingsNameArchiveAndMembers) {
    std::string ini = readFile(QUELM_DEMO_INI);
    ASSERT_FALSE(ini.empty()) << QUELM_DEMO_INI;
    EXPECT_EQ(systemValue(ini, "version_name"), "QUELM V7");
    EXPECT_EQ(systemValue(ini, "zip"), "quelm_demo.zip");
    EXPECT_EQ(systemValue(ini, "boot"), "quelm_boot");
    EXPECT_EQ(systemValue(ini, "cg"), "quelm_cg");
}

struct MemberCase {
    const char* key;        // [system] key naming the member
    const char* imagePath;  // the image the build packed
    uint32_t blockSize;     // the ROM block the loader inflates it into
};

class DemoArchiveMember : public ::testing::TestWithParam<MemberCase> {};

// The loader reads only the local headers: the member must be deflated
// (method 8) with its compressed size in the header, not in a data descriptor.
TEST_P(DemoArchiveMember, IsDeflatedWithSizesInLocalHeaderAndInflatesToItsImage) {
    const MemberCase& c = GetParam();
    std::string archive = readFile(archivePath());
    ASSERT_FALSE(archive.empty()) << archivePath();
    std::string image = readFile(c.imagePath);
    ASSERT_EQ(image.size(), c.blockSize) << c.imagePath;

    std::string prefix = systemValue(readFile(QUELM_DEMO_INI), c.key);
    ASSERT_FALSE(prefix.empty());
    const auto* bytes = reinterpret_cast<const uint8_t*>(archive.data());
    auto length = uint32_t(archive.size());
    uint32_t header = zipArchive.findMember(bytes, length, prefix.c_str());
    ASSERT_NE(header, ZIP_NOT_FOUND) << prefix;

    EXPECT_EQ(headerWord(archive, header + 6) & 0x0008, 0) << "sizes left to a data descriptor";
    EXPECT_EQ(headerWord(archive, header + 8), 8) << "compression method";
    EXPECT_NE(headerLong(archive, header + ZIP_COMPRESSED_SIZE), 0u);
    EXPECT_EQ(headerLong(archive, header + 22), c.blockSize) << "uncompressed size";

    ZipMemberData member = zipArchive.memberData(bytes, length, header);
    EXPECT_EQ(member.length, headerLong(archive, header + ZIP_COMPRESSED_SIZE));
    std::vector<uint8_t> inflated(c.blockSize, 0xA5);
    EXPECT_TRUE(zipArchive.loadMember(bytes, length, header, inflated.data(), c.blockSize)) << "damaged";
    EXPECT_TRUE(std::memcmp(inflated.data(), image.data(), c.blockSize) == 0) << prefix << " differs from " << c.imagePath;
}

INSTANTIATE_TEST_SUITE_P(Members, DemoArchiveMember,
                         ::testing::Values(MemberCase{"boot", QUELM_DEMO_BOOT_IMAGE, 0x20000},
                                           MemberCase{"cg", QUELM_DEMO_CG_IMAGE, 0xC0000}),
                         [](const auto& info) { return std::string(info.param.key); });

// The boot image: lower half all 0xFF, the program in the upper half.
TEST(DemoBootImage, LowerHalfIsBlankAndProgramStartsUpperHalf) {
    std::string image = readFile(QUELM_DEMO_BOOT_IMAGE);
    ASSERT_EQ(image.size(), 0x20000u);
    EXPECT_EQ(image.find_first_not_of('\xFF'), 0x10000u);
    EXPECT_EQ(symbolOrZero("main_loop") >> 16, 0xFFu);
}

// ---- the boot program on the machine ----

class DemoRomTest : public MachineMapTest {
protected:
    void SetUp() override {
        MachineMapTest::SetUp();
        // What the loader does: both members into their blocks, the upper
        // half of the boot ROM to address 0, then the reset.
        std::string ini = readFile(QUELM_DEMO_INI);
        std::string archive = readFile(archivePath());
        ASSERT_FALSE(archive.empty()) << archivePath();
        const auto* bytes = reinterpret_cast<const uint8_t*>(archive.data());
        auto length = uint32_t(archive.size());
        uint32_t boot = zipArchive.findMember(bytes, length, systemValue(ini, "boot").c_str());
        uint32_t cg = zipArchive.findMember(bytes, length, systemValue(ini, "cg").c_str());
        ASSERT_NE(boot, ZIP_NOT_FOUND);
        ASSERT_NE(cg, ZIP_NOT_FOUND);
        ASSERT_TRUE(zipArchive.loadMember(bytes, length, boot, bootRom.data, 0x20000));
        ASSERT_TRUE(zipArchive.loadMember(bytes, length, cg, cgRom.data, 0xC0000));
        std::memcpy(mainRam.data, bootRom.data + 0x10000, 0x10000);
        cpu.reset();
        mainLoop = symbolOrZero("main_loop");
        ASSERT_NE(mainLoop, 0u);
    }

    // Executes instructions until pc reaches `address` (at least one), at
    // most `limit` of them; fails as soon as pc leaves the boot ROM or the
    // processor reports an illegal instruction.
    bool runTo(uint32_t address, uint64_t limit) {
        for (uint64_t n = 0; n < limit; n++) {
            cpu.executeInstruction();
            if (cpu.pc() < 0xFF0000 || cpu.pc() > 0xFFFFFF) {
                ADD_FAILURE() << "pc left the boot ROM: " << std::hex << cpu.pc();
                return false;
            }
            if (cpu.pc() == address) return true;
        }
        ADD_FAILURE() << "pc never reached " << std::hex << address;
        return false;
    }

    uint32_t pixel(uint32_t x, uint32_t y) { return cpu.readLong(y * LINE_BYTES + x * 4); }
    static bool inBlock(uint32_t x, uint32_t y) {
        return x >= BLOCK_X && x < BLOCK_X + BLOCK_SIZE && y >= BLOCK_Y && y < BLOCK_Y + BLOCK_SIZE;
    }
    std::vector<uint8_t> picture() { return std::vector<uint8_t>(mainRam.data, mainRam.data + PICTURE_END); }

    std::string title() {
        std::string text;
        for (uint32_t a = symbolOrZero("title"); text.size() < 64; a++) {
            char c = char(cpu.readByte(a));
            if (c == 0) break;
            text += c;
        }
        return text;
    }

    // The picture with the title over the pattern, each set font pixel 2 x 2
    // in the text colour, glyphs taken from the character-generator ROM.
    uint32_t expectedPixel(uint32_t x, uint32_t y, const std::string& text) {
        if (y >= TEXT_Y && y < TEXT_Y + 16 && x >= TEXT_X && x < TEXT_X + 16 * text.size()) {
            uint32_t cell = (x - TEXT_X) / 16;
            uint32_t column = (x - TEXT_X) % 16 / 2;
            uint32_t row = (y - TEXT_Y) / 2;
            uint8_t bits = cgRom.data[uint8_t(text[cell]) * 8 + row];
            if (bits & (0x80 >> column)) return TEXT_COLOUR;
        }
        return patternPixel(x, y);
    }

    uint32_t mainLoop = 0;
};

TEST_F(DemoRomTest, ResetTakesVectorsFromBootRomCopy) {
    EXPECT_EQ(std::memcmp(mainRam.data, bootRom.data + 0x10000, 0x10000), 0);
    EXPECT_EQ(cpu.readLong(0xFF0000), 0x000F0000u);
    EXPECT_EQ(cpu.stackPointer(), 0x000F0000u);  // above the picture, inside RAM
    EXPECT_EQ(cpu.pc(), symbolOrZero("start"));
    EXPECT_EQ(cpu.pc(), cpu.readLong(0xFF0004));
    EXPECT_EQ(console.take(), "");
}

struct PixelCase {
    uint32_t x, y, rgb;
};

// Literal values of the picture at places that show each of its parts.
TEST_F(DemoRomTest, PatternPixelsAtKnownPlaces) {
    ASSERT_TRUE(runTo(mainLoop, DRAW_LIMIT));
    const PixelCase cases[] = {
        {0, 0, 0x000000FF},     {255, 0, 0x00FF0000},   {100, 150, 0x0064969B}, {0, 191, 0x0000BFFF},
        {255, 191, 0x00FFBF00}, {319, 10, 0x003F0AC0},  {0, 192, 0x00FFFFFF},   {31, 200, 0x00FFFFFF},
        {32, 200, 0x00FFFF00},  {64, 255, 0x0000FFFF},  {100, 230, 0x0000FF00}, {128, 220, 0x00FF00FF},
        {160, 220, 0x00FF0000}, {192, 220, 0x000000FF}, {224, 240, 0x00000000}, {255, 255, 0x00000000},
        {256, 200, 0x00FFFFFF}, {319, 255, 0x00FFFF00},
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(pixel(c.x, c.y), c.rgb) << "pixel " << c.x << "," << c.y;
    EXPECT_EQ(console.take(), "");
}

TEST_F(DemoRomTest, DrawsWholePictureWithTitleFromFont) {
    ASSERT_TRUE(runTo(mainLoop, DRAW_LIMIT));
    EXPECT_EQ(console.take(), "");  // no illegal instruction, no refused access
    std::string text = title();
    ASSERT_EQ(text, "QUELM 68000");
    for (char c : text) {
        if (c == ' ') continue;
        bool blank = true;
        for (uint32_t row = 0; row < 8; row++) blank = blank && cgRom.data[uint8_t(c) * 8 + row] == 0;
        EXPECT_FALSE(blank) << "no glyph for '" << c << "' at " << std::hex << CG_BASE + uint8_t(c) * 8;
    }
    // The block is first painted by the main loop, so here it still shows the pattern.
    int wrong = 0;
    for (uint32_t y = 0; y < PICTURE_ROWS; y++) {
        for (uint32_t x = 0; x < LINE_PIXELS; x++) {
            uint32_t want = expectedPixel(x, y, text);
            if (pixel(x, y) != want && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << pixel(x, y) << " want " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Between the picture and the stack (its first long lies just below 0xF0000) RAM stays untouched.
    for (uint32_t a = PICTURE_END; a < 0xEFF00; a++)
        if (mainRam.data[a] != 0) {
            ADD_FAILURE() << "RAM written past the picture at " << std::hex << a;
            break;
        }
}

TEST_F(DemoRomTest, MainLoopRepaintsBlockInNewColourOnEveryPass) {
    ASSERT_TRUE(runTo(mainLoop, DRAW_LIMIT));
    const uint32_t colours[] = {0x030507, 0x060A0E, 0x090F15};
    std::vector<uint8_t> before = picture();
    for (uint32_t colour : colours) {
        ASSERT_TRUE(runTo(mainLoop, PASS_LIMIT));
        std::vector<uint8_t> after = picture();
        for (uint32_t y = 0; y < PICTURE_ROWS; y++) {
            for (uint32_t x = 0; x < LINE_PIXELS; x++) {
                uint32_t at = (y * LINE_PIXELS + x) * 4;
                if (inBlock(x, y)) {
                    ASSERT_EQ(pixel(x, y), colour) << "block pixel " << x << "," << y;
                } else {
                    ASSERT_EQ(std::memcmp(&before[at], &after[at], 4), 0) << "pixel " << x << "," << y << " changed";
                }
            }
        }
        before = after;
    }
    static_assert(BLOCK_X + BLOCK_SIZE <= VISIBLE && BLOCK_Y + BLOCK_SIZE <= VISIBLE);
    EXPECT_EQ(console.take(), "");
}

}  // namespace
