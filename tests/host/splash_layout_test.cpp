// Geometry of the splash window and the check of its bitmap resource.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/splash_layout.h"
#include "support/console_capture.h"

namespace {

// The shipped bitmap's size. The numbers stand again as literals in FULL_SPLASH and in the
// resource tests below, so another bitmap needs all of them changed together.
constexpr int32_t BITMAP_WIDTH = 478;
constexpr int32_t BITMAP_HEIGHT = 402;

// A desktop given by its right and bottom edges, with the window's expected top left corner. The
// bitmap size stays the same over these cases.
struct PositionCase {
    const char* name;
    int32_t desktopRight, desktopBottom;
    int32_t x, y;
};

class SplashPositionTest : public ::testing::TestWithParam<PositionCase> {};

// Each coordinate is half the difference between desktop and bitmap: (1024 - 478) / 2 = 273 and
// (768 - 402) / 2 = 183. For a 401 wide desktop it is -77 / 2 = -38; a right shift in place of the
// division would give -39.
TEST_P(SplashPositionTest, CentresTheBitmapOnTheDesktop) {
    const PositionCase& c = GetParam();
    const SplashLayout layout = splashLayout(c.desktopRight, c.desktopBottom, BITMAP_WIDTH, BITMAP_HEIGHT, 8);
    EXPECT_EQ(layout.x, c.x);
    EXPECT_EQ(layout.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Desktops, SplashPositionTest,
                         ::testing::Values(PositionCase{"Xga", 1024, 768, 273, 183},
                                           PositionCase{"FullHd", 1920, 1080, 721, 339},
                                           // An odd difference drops the half pixel.
                                           PositionCase{"OddDifference", 1025, 769, 273, 183},
                                           // Smaller than the bitmap: negative, rounded toward zero.
                                           PositionCase{"Smaller", 400, 300, -39, -51},
                                           PositionCase{"SmallerOdd", 401, 301, -38, -50},
                                           PositionCase{"ExactFit", 478, 402, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The length is the title's character count; the other two values are what the layout derives from
// it.
struct TitleCase {
    const char* name;
    size_t length;
    uint32_t charWidth;
    int32_t fontHeight;
};

class SplashTitleTest : public ::testing::TestWithParam<TitleCase> {};

// Half the bitmap width is shared among the characters, and the font is four times as high as a
// character is wide: 478 / 2 / 8 = 29 and 29 * 4 = 116. From 240 characters on the width truncates
// to 0, yet showTitle stays true, since only an empty title clears it.
TEST_P(SplashTitleTest, FontSizeFollowsTheTitleLength) {
    const TitleCase& c = GetParam();
    const SplashLayout layout = splashLayout(1024, 768, BITMAP_WIDTH, BITMAP_HEIGHT, c.length);
    EXPECT_TRUE(layout.showTitle);
    EXPECT_EQ(layout.charWidth, c.charWidth);
    EXPECT_EQ(layout.fontHeight, c.fontHeight);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SplashTitleTest,
                         ::testing::Values(TitleCase{"DefaultTitle", 8, 29, 116},
                                           TitleCase{"OneCharacter", 1, 239, 956},
                                           TitleCase{"Sixteen", 16, 14, 56},
                                           TitleCase{"LastNonZero", 239, 1, 4},
                                           TitleCase{"TwoHundredForty", 240, 0, 0},
                                           TitleCase{"LongestReadable", 255, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each rectangle differs from the whole bitmap in a single edge: the shadow's left edge moves in
// by 8, and the text's bottom edge moves up by 4, from 402 to 398.
TEST(SplashLayoutTest, TextRectanglesPutTheShadowBelowAndRightOfTheText) {
    const SplashLayout layout = splashLayout(1024, 768, BITMAP_WIDTH, BITMAP_HEIGHT, 8);
    EXPECT_EQ(layout.shadow.left, 8);
    EXPECT_EQ(layout.shadow.top, 0);
    EXPECT_EQ(layout.shadow.right, 478);
    EXPECT_EQ(layout.shadow.bottom, 402);
    EXPECT_EQ(layout.text.left, 0);
    EXPECT_EQ(layout.text.top, 0);
    EXPECT_EQ(layout.text.right, 478);
    EXPECT_EQ(layout.text.bottom, 398);
}

// A header may hold any 32-bit width and height; the position still comes
// out as the rounded half of the difference (no overflow on the way).
TEST(SplashLayoutTest, ExtremeHeaderSizesAreCentredWithoutOverflow) {
    struct ExtremeCase {
        int32_t width, height;
        int32_t x, y;
    };
    // 1024 - INT32_MIN is 2147484672, which no longer fits 32 signed bits, while its half,
    // 1073742336, does. The difference therefore has to be formed in a wider type and narrowed
    // only after halving.
    const ExtremeCase cases[] = {
        {INT32_MIN, INT32_MIN, 1073742336, 1073742208},
        {INT32_MAX, INT32_MAX, -1073741311, -1073741439},
        {INT32_MIN, INT32_MAX, 1073742336, -1073741439},
        {-478, -402, 751, 585},
    };
    for (const ExtremeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const SplashLayout layout = splashLayout(1024, 768, c.width, c.height, 1);
        EXPECT_EQ(layout.x, c.x);
        EXPECT_EQ(layout.y, c.y);
        EXPECT_EQ(layout.shadow.right, c.width);
        EXPECT_EQ(layout.shadow.bottom, c.height);
        // The width counts as unsigned here: -478 becomes 4294966818, and half of that is
        // 2147483409, not -239. The title length of 1 leaves the half undivided.
        EXPECT_EQ(layout.charWidth, uint32_t(c.width) / 2);
    }
    EXPECT_EQ(splashLayout(1024, 768, INT32_MAX, INT32_MAX, 1).text.bottom, INT32_MAX - 4);
}

// The character width is a division by the title length, so a length of 0 has to be handled before
// it. The position does not depend on the title and is still computed.
TEST(SplashLayoutTest, EmptyTitleShowsTheBitmapWithoutText) {
    const SplashLayout layout = splashLayout(1024, 768, BITMAP_WIDTH, BITMAP_HEIGHT, 0);
    EXPECT_FALSE(layout.showTitle);
    EXPECT_EQ(layout.charWidth, 0u);
    EXPECT_EQ(layout.fontHeight, 0);
    EXPECT_EQ(layout.x, 273);
    EXPECT_EQ(layout.y, 183);
}

// ---- the bitmap resource ----

void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    // Writes the lowest byte first, as bitmap headers store their numbers, whatever the byte order
    // of the host. The caller makes sure that at + 3 is inside the vector.
    for (int i = 0; i < 4; i++) bytes[at + i] = uint8_t(value >> (8 * i));
}

// A resource as the resource compiler stores it: the info header, then the
// colour table and the rows, cut or padded to size bytes.
std::vector<uint8_t> resource(uint32_t headerSize, int32_t width, int32_t height, uint16_t bitCount, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    // Below 40 bytes there is no room for an info header, so the bytes stay zero and no write can
    // run past the vector.
    if (size >= 40) {
        putU32(bytes, 0, headerSize);
        putU32(bytes, 4, uint32_t(width));
        putU32(bytes, 8, uint32_t(height));
        // Offset 12 holds the plane count and offset 14 the bit count, both 16 bits wide. The
        // compression field at 16 stays 0, which means uncompressed rows.
        bytes[12] = 1;
        bytes[14] = uint8_t(bitCount);
        bytes[15] = uint8_t(bitCount >> 8);
    }
    return bytes;
}

// An info header of 40 bytes, 256 colours of 4 bytes each, and 402 rows of 478 pixels padded to
// 480 bytes: 194024 bytes in all.
constexpr size_t FULL_SPLASH = 40 + 1024 + 480 * 402;

// The two flags are separate results: a header can be readable while the rows behind it are
// incomplete or its sizes unusable. The reverse, valid pixels behind an invalid header, occurs in
// no case.
struct ResourceCase {
    const char* name;
    uint32_t headerSize;
    int32_t width, height;
    uint16_t bitCount;
    size_t size;
    bool headerValid, pixelsValid;
};

class SplashResourceTest : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(SplashResourceTest, AcceptsOnlyAResourceHoldingEveryRow) {
    const ResourceCase& c = GetParam();
    const std::vector<uint8_t> bytes = resource(c.headerSize, c.width, c.height, c.bitCount, c.size);
    const SplashBitmap bitmap = inspectSplashBitmap(bytes.data(), bytes.size());
    EXPECT_EQ(bitmap.headerValid, c.headerValid);
    EXPECT_EQ(bitmap.pixelsValid, c.pixelsValid);
    // The sizes are compared only for a valid header; what they hold after a rejected one is left
    // open.
    if (c.headerValid) {
        EXPECT_EQ(bitmap.headerSize, c.headerSize);
        EXPECT_EQ(bitmap.width, c.width);
        EXPECT_EQ(bitmap.height, c.height);
    }
}

// The size needed is header, 1024 bytes of colour table and the padded rows; the table counts even
// at 24 bits, where 3 pixels make 9 bytes padded to 12. In HugeSizes a row is 4 * 0x7FFFFFFF
// bytes, and row times height in 32 bits would wrap to 4 and seem to fit. A header size below 40
// or past the end of the resource fails the header itself, while a zero or negative size fails
// only the pixels.
INSTANTIATE_TEST_SUITE_P(
    Resources, SplashResourceTest,
    ::testing::Values(ResourceCase{"Complete", 40, 478, 402, 8, FULL_SPLASH, true, true},
                      ResourceCase{"TrailingBytes", 40, 478, 402, 8, FULL_SPLASH + 7, true, true},
                      ResourceCase{"LastRowShort", 40, 478, 402, 8, FULL_SPLASH - 1, true, false},
                      ResourceCase{"ColourTableOnly", 40, 478, 402, 8, 40 + 1024, true, false},
                      // 3 pixels of 8 bits take a padded row of 4 bytes.
                      ResourceCase{"PaddedRows", 40, 3, 2, 8, 40 + 1024 + 8, true, true},
                      ResourceCase{"PaddedRowsShort", 40, 3, 2, 8, 40 + 1024 + 7, true, false},
                      // The row length follows the header's bit count.
                      ResourceCase{"TwentyFourBits", 40, 3, 1, 24, 40 + 1024 + 12, true, true},
                      ResourceCase{"TwentyFourBitsShort", 40, 3, 1, 24, 40 + 1024 + 11, true, false},
                      ResourceCase{"LargerHeader", 124, 4, 1, 8, 124 + 1024 + 4, true, true},
                      ResourceCase{"LargerHeaderShort", 124, 4, 1, 8, 124 + 1024 + 3, true, false},
                      ResourceCase{"HeaderPastTheEnd", 4000, 4, 1, 8, 2000, false, false},
                      ResourceCase{"CoreHeaderSize", 12, 4, 1, 8, 2000, false, false},
                      ResourceCase{"ZeroHeight", 40, 478, 0, 8, FULL_SPLASH, true, false},
                      ResourceCase{"NegativeHeight", 40, 478, -402, 8, FULL_SPLASH, true, false},
                      ResourceCase{"NegativeWidth", 40, -478, 402, 8, FULL_SPLASH, true, false},
                      ResourceCase{"HugeSizes", 40, 0x7FFFFFFF, 0x7FFFFFFF, 32, FULL_SPLASH, true, false},
                      ResourceCase{"ShorterThanAHeader", 40, 478, 402, 8, 39, false, false},
                      ResourceCase{"Empty", 40, 478, 402, 8, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With a null pointer nothing may be read, so the length has to be checked before the header is
// touched.
TEST(SplashResourceTest, MissingResourceIsRejected) {
    const SplashBitmap bitmap = inspectSplashBitmap(nullptr, 0);
    EXPECT_FALSE(bitmap.headerValid);
    EXPECT_FALSE(bitmap.pixelsValid);
}

uint32_t u32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Builds the value from the highest byte down, the reverse of putU32. Without the cast a char
    // of 0x80 or more could be negative, and its sign bits would overwrite the bytes already
    // shifted in.
    for (int i = 3; i >= 0; i--) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// The bitmap the program carries: the resource is the file without its
// 14-byte file header, and the pixels start 1024 bytes after the info header.
TEST(SplashResourceTest, ShippedBitmapHasTheLayoutTheSplashReads) {
    // Three parent steps lead from this source file over tests/host and tests to the top
    // directory. This relies on __FILE__ still being a usable path when the test runs.
    const std::filesystem::path path =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "host" / "splash.bmp";
    const std::string file = readFile(path.string());
    // Has to stop the test: the reads below use fixed offsets and would run outside a missing or
    // shorter file.
    ASSERT_EQ(file.size(), 14u + FULL_SPLASH) << path;
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(u32At(file, 2), file.size());
    EXPECT_EQ(u32At(file, 10), 14u + 40 + 1024);    // pixel offset
    EXPECT_EQ(u32At(file, 14 + 16), 0u);            // uncompressed
    EXPECT_EQ(u32At(file, 14 + 32), 256u);          // colours used
    // Skips the 14-byte file header in both pointer and length, so the check gets the same bytes
    // as from the resource.
    const SplashBitmap bitmap =
        inspectSplashBitmap(reinterpret_cast<const uint8_t*>(file.data()) + 14, file.size() - 14);
    EXPECT_TRUE(bitmap.pixelsValid);
    EXPECT_EQ(bitmap.headerSize, 40u);
    EXPECT_EQ(bitmap.width, 478);
    EXPECT_EQ(bitmap.height, 402);
    EXPECT_EQ(bitmap.bitCount, 8);
}

}  // namespace
