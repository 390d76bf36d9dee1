// The display's picture sources, blending, pixel conversion and window fit.
#include "host/display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace {

// Pixel has no comparison of its own used here, so the four channels are compared one by one.
// Alpha counts too: opaque black and a cleared pixel differ in nothing else.
bool samePixel(const Pixel& a, const Pixel& b) {
    return a.alpha == b.alpha && a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Channels are printed in the order in which a Pixel is initialised, alpha first, as two hex
// digits each: WHITE16 gives "[FF F8 FC F8]", 13 characters and the terminator, well inside the 32
// bytes.
std::string describe(const Pixel& p) {
    char text[32];
    std::snprintf(text, sizeof text, "[%02X %02X %02X %02X]", p.alpha, p.red, p.green, p.blue);
    return text;
}

// The expected channels come in as variadic arguments because the commas between them would
// otherwise split them into separate macro parameters. The do/while makes the expansion one
// statement, so it can stand as the body of a loop without braces. When the check fails, `actual`
// is evaluated a second time for the message, so it should have no side effects.
#define EXPECT_PIXEL(actual, ...)                                                        \
    do {                                                                                 \
        const Pixel expectedPixel_{__VA_ARGS__};                                         \
        EXPECT_TRUE(samePixel(actual, expectedPixel_))                                   \
            << describe(actual) << " instead of " << describe(expectedPixel_);           \
    } while (0)

// Transparent black is what a render leaves where its source draws nothing. An opaque black pixel
// has alpha 0xFF and so can be told apart from it.
constexpr Pixel CLEARED{0, 0, 0, 0};
// White as read from a 16-bit pixel: five bits of ones shifted up by 3 give 0xF8, six bits shifted
// up by 2 give 0xFC. The low bits stay zero, so it is not 0xFF.
constexpr Pixel WHITE16{0xFF, 0xF8, 0xFC, 0xF8};

// A display of its own with buffers and the memory view as created.
class DisplayBuffers {
public:
    // The buffers must exist before a test renders or touches a pixel, and the view's start values
    // let a test render memory without setting base, width or depth first.
    DisplayBuffers() {
        display.allocateBuffers();
        display.resetMemoryView();
    }
    ~DisplayBuffers() { display.freeBuffers(); }
    Display display;

    // Both buffers are single arrays of rows without padding, so (1, 0) is element PICTURE_WIDTH.
    // Row and column are not checked against the picture size, and the reference is good until the
    // buffers are freed.
    Pixel& rendered(uint32_t row, uint32_t column) { return display.renderBuffer[row * PICTURE_WIDTH + column]; }
    Pixel& framed(uint32_t row, uint32_t column) { return display.frameBuffer[row * PICTURE_WIDTH + column]; }
    void renderSource(uint32_t videoInput) {
        display.videoInput = videoInput;
        display.render();
    }
    // The three view settings have to be in place before the render reads them. They stay set
    // afterwards, so a later render of VI_MEMV in the same test sees them again.
    void renderView(uint32_t base, uint32_t width, uint32_t depth) {
        display.memViewBase = base;
        display.memViewWidth = width;
        display.memViewDepth = depth;
        renderSource(VI_MEMV);
    }
    // Every pixel of the picture from column `from` on is still cleared.
    void expectClearedFromColumn(uint32_t from) {
        // Wrong pixels are counted and reported once, as a failure in each pixel could print up to
        // 65536 messages. With `from` at 0 the whole picture is checked; with 256 the inner loop
        // has no column to visit and the check passes.
        uint32_t wrong = 0;
        for (uint32_t r = 0; r < PICTURE_HEIGHT; r++)
            for (uint32_t j = from; j < PICTURE_WIDTH; j++)
                if (!samePixel(rendered(r, j), CLEARED)) wrong++;
        EXPECT_EQ(wrong, 0u) << "pixels written from column " << from;
    }
};

// ---- memory view over flat memory ----

class MemoryViewTest : public FlatMachineTest {
protected:
    // As a member of the derived fixture it is built after the machine of the base class and
    // destroyed before it.
    DisplayBuffers buffers;
};

// Bytes are listed by rising address and multi-byte pixels have their high byte first: {0xF8,
// 0x00} is the 16-bit value 0xF800, which is red.
struct ViewPixelCase {
    const char* name;
    uint32_t depth;
    std::vector<uint8_t> bytes;  // at the pixel's address
    Pixel expected;
};

// Some cases carry bits that must not show: the fourth byte 0x78 of the 24-bit pixel, the first
// byte 0x9A of the 32-bit one and the top bit of the 15-bit value 0x8000, which still gives black.
// Depths 12 and 0 stand for values outside the known ones and are read as 32.
TEST_F(MemoryViewTest, PixelFormatsOfEachDepth) {
    const ViewPixelCase cases[] = {
        {"8-bit 0x80", 8, {0x80}, {0xFF, 0x80, 0x80, 0x80}},
        {"8-bit 0x00", 8, {0x00}, {0xFF, 0x00, 0x00, 0x00}},
        {"16-bit 0xFFFF", 16, {0xFF, 0xFF}, {0xFF, 0xF8, 0xFC, 0xF8}},
        {"16-bit red only", 16, {0xF8, 0x00}, {0xFF, 0xF8, 0x00, 0x00}},
        {"16-bit green only", 16, {0x07, 0xE0}, {0xFF, 0x00, 0xFC, 0x00}},
        {"16-bit blue only", 16, {0x00, 0x1F}, {0xFF, 0x00, 0x00, 0xF8}},
        {"15-bit 0x7FFF", 15, {0x7F, 0xFF}, {0xFF, 0xF8, 0xF8, 0xF8}},
        {"15-bit 0x8000", 15, {0x80, 0x00}, {0xFF, 0x00, 0x00, 0x00}},
        {"15-bit red only", 15, {0x7C, 0x00}, {0xFF, 0xF8, 0x00, 0x00}},
        {"15-bit green only", 15, {0x03, 0xE0}, {0xFF, 0x00, 0xF8, 0x00}},
        {"15-bit blue only", 15, {0x00, 0x1F}, {0xFF, 0x00, 0x00, 0xF8}},
        {"24-bit red green blue", 24, {0x12, 0x34, 0x56, 0x78}, {0xFF, 0x12, 0x34, 0x56}},
        {"32-bit x red green blue", 32, {0x9A, 0x12, 0x34, 0x56}, {0xFF, 0x12, 0x34, 0x56}},
        {"depth 12 reads as 32", 12, {0x9A, 0x12, 0x34, 0x56}, {0xFF, 0x12, 0x34, 0x56}},
        {"depth 0 reads as 32", 0, {0x9A, 0x12, 0x34, 0x56}, {0xFF, 0x12, 0x34, 0x56}},
    };
    for (const ViewPixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one address, so bytes of the case before must be gone before the next
        // ones are written.
        memory().wipeWritten();
        for (size_t k = 0; k < c.bytes.size(); k++) memory().write8(memory().storage, 0x4000 + uint32_t(k), c.bytes[k]);
        buffers.renderView(0x4000, 320, c.depth);
        EXPECT_PIXEL(buffers.rendered(0, 0), c.expected.alpha, c.expected.red, c.expected.green, c.expected.blue);
    }
    // A render of readable memory writes no note to the console.
    EXPECT_EQ(console.take(), "");
}

struct ViewPlacementCase {
    uint32_t depth;
    uint32_t bytesPerPixel;
};

// Each pixel is read at base + r x width x B + j x B: a marker at that
// address shows at (r, j) and nowhere else.
TEST_F(MemoryViewTest, PixelAddressesFollowRowStrideAndPixelSize) {
    // A 15-bit pixel takes two bytes like a 16-bit one, so the size cannot be had by dividing the
    // depth by 8.
    const ViewPlacementCase cases[] = {{8, 1}, {15, 2}, {16, 2}, {24, 3}, {32, 4}};
    struct Spot {
        uint32_t row, column;
    };
    // The spots cover neighbours in a row, the last column, the start of the second row and the
    // last pixel. An error in the stride or in the pixel size moves at least one of them.
    const Spot spots[] = {{0, 0}, {0, 1}, {0, 255}, {1, 0}, {7, 3}, {255, 255}};
    for (const ViewPlacementCase& c : cases) {
        SCOPED_TRACE(c.depth);
        memory().wipeWritten();
        const uint32_t base = 0x10000;
        // Wider than the 256 columns shown, so a stride taken from the picture width instead of
        // the view width would be noticed.
        const uint32_t width = 300;
        for (const Spot& s : spots) {
            // For row 7, column 3 at 24 bits this is 0x10000 + 7 x 300 x 3 + 3 x 3 = 0x10000 +
            // 6309 = 0x118A5.
            const uint32_t address = base + s.row * width * c.bytesPerPixel + s.column * c.bytesPerPixel;
            // All ones in the bytes the pixel uses: white at every depth.
            for (uint32_t k = 0; k < c.bytesPerPixel; k++) memory().write8(memory().storage, address + k, 0xFF);
        }
        buffers.renderView(base, width, c.depth);
        // The count equals the number of spots and each spot is checked to be lit, so together
        // they show that no other pixel is. Red is enough to tell them apart, as the markers are
        // white and the rest of the memory reads 0.
        uint32_t lit = 0;
        for (uint32_t r = 0; r < PICTURE_HEIGHT; r++)
            for (uint32_t j = 0; j < PICTURE_WIDTH; j++)
                if (buffers.rendered(r, j).red != 0) lit++;
        EXPECT_EQ(lit, std::size(spots));
        for (const Spot& s : spots)
            EXPECT_NE(buffers.rendered(s.row, s.column).red, 0) << "row " << s.row << " column " << s.column;
        // The pixel right after two markers reads zero bytes: it is black but opaque, unlike one
        // outside the view.
        EXPECT_PIXEL(buffers.rendered(0, 2), 0xFF, 0, 0, 0);
    }
}

// A row of the start view is 320 pixels of 4 bytes, or 1280 bytes, although the picture shows 256
// of them; column 255 is at offset 1020. Adding the row to the value makes rows distinguishable:
// row 255 holds 0x00010203 + 0xFF = 0x00010302, hence the channels 01, 03, 02.
TEST_F(MemoryViewTest, StartValuesShowRowsOf320LongPixelsFromZero) {
    for (uint32_t r : {0u, 1u, 2u, 255u}) {
        writeLongAt(r * 1280, 0x00010203 + r);
        writeLongAt(r * 1280 + 255 * 4, 0x00A0B0C0);
    }
    // The source is selected directly, since renderView would overwrite the start values that are
    // under test.
    buffers.display.videoInput = VI_MEMV;
    buffers.display.render();
    EXPECT_PIXEL(buffers.rendered(0, 0), 0xFF, 0x01, 0x02, 0x03);
    EXPECT_PIXEL(buffers.rendered(1, 0), 0xFF, 0x01, 0x02, 0x04);
    EXPECT_PIXEL(buffers.rendered(2, 0), 0xFF, 0x01, 0x02, 0x05);
    EXPECT_PIXEL(buffers.rendered(255, 0), 0xFF, 0x01, 0x03, 0x02);
    EXPECT_PIXEL(buffers.rendered(0, 255), 0xFF, 0xA0, 0xB0, 0xC0);
    EXPECT_PIXEL(buffers.rendered(255, 255), 0xFF, 0xA0, 0xB0, 0xC0);
    EXPECT_PIXEL(buffers.rendered(0, 1), 0xFF, 0, 0, 0);
    EXPECT_PIXEL(buffers.rendered(1, 1), 0xFF, 0, 0, 0);
}

// The columns shown are the smaller of the view width and the picture's 256: a width of 1000 shows
// 256, a width of 0 none.
struct WidthCase {
    uint32_t width;
    uint32_t columnsShown;
};

TEST_F(MemoryViewTest, NarrowViewLeavesTheRestCleared) {
    const WidthCase cases[] = {{0, 0}, {1, 1}, {100, 100}, {255, 255}, {256, 256}, {1000, 256}};
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.width);
        buffers.renderView(0, c.width, 8);  // memory reads 0: opaque black
        // Alpha tells a drawn pixel from a cleared one here, because the colour is black in both.
        // The first and last rows are checked so that the width is seen to hold down the whole
        // picture.
        for (uint32_t j = 0; j < c.columnsShown; j++) {
            EXPECT_EQ(buffers.rendered(0, j).alpha, 0xFF) << "column " << j;
            EXPECT_EQ(buffers.rendered(255, j).alpha, 0xFF) << "column " << j;
        }
        buffers.expectClearedFromColumn(c.columnsShown);
    }
}

TEST_F(MemoryViewTest, AddressesWrapAroundAt32Bits) {
    // Flat memory maps 0xFFFFxxxx to its last page.
    memory().write8(memory().storage, 0xFFFFFE, 0x12);
    memory().write8(memory().storage, 0xFFFFFF, 0x34);
    memory().write8(memory().storage, 0x000000, 0x56);
    // The three pixels of row 0 lie at 0xFFFFFFFE, 0xFFFFFFFF and, after the 32-bit overflow,
    // 0x00000000. The first two are read from the last bytes of the flat memory, the third from
    // its start.
    buffers.renderView(0xFFFFFFFE, 3, 8);
    EXPECT_PIXEL(buffers.rendered(0, 0), 0xFF, 0x12, 0x12, 0x12);
    EXPECT_PIXEL(buffers.rendered(0, 1), 0xFF, 0x34, 0x34, 0x34);
    EXPECT_PIXEL(buffers.rendered(0, 2), 0xFF, 0x56, 0x56, 0x56);
}

TEST_F(MemoryViewTest, RenderClearsTheLastPicture) {
    // The pattern gives each pixel an alpha of 0xFF, so whatever the narrower view does not
    // overwrite would stay visible if render did not clear first.
    buffers.renderSource(VI_TEST_COLOR);
    buffers.renderView(0, 10, 32);
    buffers.expectClearedFromColumn(10);
}

// ---- memory view over the machine's map: refused reads ----

class MemoryViewMapTest : public MachineMapTest {
protected:
    // Built after the machine map of the base class and destroyed before it, as in the flat memory
    // fixture.
    DisplayBuffers buffers;
};

// Two pixels in each of 256 rows make 512 notes. They are compared as one string, so their order
// counts as well: row by row, left to right. The pixels come out as the 16-bit value 0xFFFF would.
TEST_F(MemoryViewMapTest, UnreadableViewIsWhiteWithOneNotePerPixel) {
    buffers.renderView(0x200000, 2, 16);
    std::string expected;
    char line[64];
    for (uint32_t r = 0; r < PICTURE_HEIGHT; r++)
        for (uint32_t j = 0; j < 2; j++) {
            // With a width of 2 and two bytes a pixel, a row advances the address by 4 and a
            // column by 2: row 1, column 1 is 0x200006.
            std::snprintf(line, sizeof line, "<DEVICE>\tR2\t%08X\n", 0x200000 + r * 4 + j * 2);
            expected += line;
        }
    EXPECT_EQ(console.take(), expected);
    EXPECT_PIXEL(buffers.rendered(0, 0), WHITE16.alpha, WHITE16.red, WHITE16.green, WHITE16.blue);
    EXPECT_PIXEL(buffers.rendered(255, 1), WHITE16.alpha, WHITE16.red, WHITE16.green, WHITE16.blue);
    buffers.expectClearedFromColumn(2);
}

TEST_F(MemoryViewMapTest, ThreeBytePixelsAcrossTheEndOfRam) {
    // RAM ends at $0FFFFF; $100000 is unmapped. Pixels step by 3 bytes.
    const uint8_t tail[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    // The nine bytes fill RAM exactly to its end, 0xFFFF7 to 0xFFFFF, which is three pixels of
    // three bytes.
    std::memcpy(mainRam.data + 0xFFFF7, tail, sizeof tail);
    // A 24-bit pixel is fetched with a long read. The third one starts at 0xFFFFD, so its long
    // reaches one byte past RAM, yet it shows its own three bytes and leaves no note. The fourth
    // starts at 0x100000 and is refused.
    buffers.renderView(0xFFFF7, 5, 24);
    EXPECT_PIXEL(buffers.rendered(0, 0), 0xFF, 0x11, 0x22, 0x33);
    EXPECT_PIXEL(buffers.rendered(0, 1), 0xFF, 0x44, 0x55, 0x66);
    EXPECT_PIXEL(buffers.rendered(0, 2), 0xFF, 0x77, 0x88, 0x99);
    // $100000: the long read is refused, the pixel is white.
    EXPECT_PIXEL(buffers.rendered(0, 3), 0xFF, 0xFF, 0xFF, 0xFF);
    EXPECT_PIXEL(buffers.rendered(0, 4), 0xFF, 0xFF, 0xFF, 0xFF);
    // Row 1 begins at 0xFFFF7 + 5 x 3 = 0x100006, so from here on the view is wholly outside RAM.
    EXPECT_PIXEL(buffers.rendered(1, 0), 0xFF, 0xFF, 0xFF, 0xFF);
    std::string expected;
    char line[64];
    // Row 0 starts at column 3 because its first three pixels were readable. That leaves 256 x 5 -
    // 3 = 1277 notes.
    for (uint32_t r = 0; r < PICTURE_HEIGHT; r++)
        for (uint32_t j = r == 0 ? 3 : 0; j < 5; j++) {
            std::snprintf(line, sizeof line, "<DEVICE>\tR4\t%08X\n", 0xFFFF7 + r * 15 + j * 3);
            expected += line;
        }
    EXPECT_EQ(console.take(), expected);
}

// ---- test patterns and the other sources ----

class PictureSourceTest : public ::testing::Test {
protected:
    DisplayBuffers buffers;
};

// One pixel of a pattern and the channels it must have; shared by the colour and the alpha
// pattern.
struct PatternCase {
    uint32_t row, column;
    Pixel expected;
};

// Green grows with the column and blue with the row, at full alpha. The expected values are index
// x 255 / 256 rounded down: column 200 gives 199, row 128 gives 127, and index 1 gives 0.
TEST_F(PictureSourceTest, ColourTestPattern) {
    const PatternCase cases[] = {
        {0, 0, {0xFF, 0, 0, 0}},
        {0, 255, {0xFF, 0, 254, 0}},
        {255, 0, {0xFF, 0, 0, 254}},
        {255, 255, {0xFF, 0, 254, 254}},
        {128, 1, {0xFF, 0, 0, 127}},
        {10, 200, {0xFF, 0, 199, 9}},
    };
    buffers.renderSource(VI_TEST_COLOR);
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_PIXEL(buffers.rendered(c.row, c.column), c.expected.alpha, c.expected.red, c.expected.green,
                     c.expected.blue);
    }
}

// Here the row sets alpha instead of blue, with the same scaling: row 10 gives an alpha of 9.
// Column 255 of row 0 has green 254 with alpha 0, which the composition test uses to check that
// transparent colour is dropped.
TEST_F(PictureSourceTest, AlphaTestPattern) {
    const PatternCase cases[] = {
        {0, 0, {0, 0, 0, 0}},
        {0, 255, {0, 0, 254, 0}},
        {255, 0, {254, 0, 0, 0}},
        {255, 255, {254, 0, 254, 0}},
        {10, 200, {9, 0, 199, 0}},
    };
    buffers.renderSource(VI_TEST_ALPHA);
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_PIXEL(buffers.rendered(c.row, c.column), c.expected.alpha, c.expected.red, c.expected.green,
                     c.expected.blue);
    }
}

// The upper three bytes are filled with arbitrary bits; the pattern must be the same as without
// them.
TEST_F(PictureSourceTest, OnlyTheLowByteOfVideoInputSelects) {
    buffers.renderSource(0x1234FF00 | VI_TEST_COLOR);
    EXPECT_PIXEL(buffers.rendered(255, 255), 0xFF, 0, 254, 254);
    buffers.renderSource(0xABCDEF00 | VI_TEST_ALPHA);
    EXPECT_PIXEL(buffers.rendered(255, 255), 254, 0, 254, 0);
}

// The last two modes have bits above the low byte, which is 0x00 for 0x100 and 0x01 for 0x1201.
// Neither may select a picture.
TEST_F(PictureSourceTest, NullAndUnknownModesRenderTransparentBlack) {
    for (uint32_t mode : {VI_NULL, 0x01u, 0x03u, 0x80u, 0xFDu, 0x100u, 0x1201u}) {
        SCOPED_TRACE(mode);
        buffers.renderSource(VI_TEST_COLOR);  // something to clear
        buffers.renderSource(mode);
        buffers.expectClearedFromColumn(0);
    }
}

// ---- composition and blending ----

struct BlendCase {
    const char* name;
    Pixel source;
    Pixel background;
    Pixel expected;
};

// The expected colours follow (source x alpha + background x (255 - alpha)) >> 8. For half alpha,
// red is 200 x 128 >> 8 = 100 and green is (100 x 128 + 100 x 127) >> 8 = 25500 >> 8 = 99. The
// weights add up to 255 while the shift divides by 256, so even an opaque 255 comes out as 254.
// The resulting alpha is 0xFF in each case.
TEST(AlphaBlend, ChannelsAreWeightedAndShiftedDownByEight) {
    const BlendCase cases[] = {
        {"opaque 255 over black rounds down to 254", {0xFF, 255, 255, 255}, {0, 0, 0, 0}, {0xFF, 254, 254, 254}},
        {"opaque keeps little of the background", {0xFF, 10, 20, 30}, {0, 200, 200, 200}, {0xFF, 9, 19, 29}},
        {"alpha 0 shows the background at 255/256", {0, 255, 255, 255}, {0x12, 100, 200, 255}, {0xFF, 99, 199, 254}},
        {"alpha 0 over black is opaque black", {0, 255, 255, 255}, {0, 0, 0, 0}, {0xFF, 0, 0, 0}},
        {"half alpha", {0x80, 200, 100, 0}, {0, 0, 100, 200}, {0xFF, 100, 99, 99}},
        {"background alpha not read", {0x40, 8, 16, 32}, {0xFF, 0, 0, 0}, {0xFF, 2, 4, 8}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Pixel destination{1, 2, 3, 4};
        // The arguments after the three arrays are the pitches of source, background and
        // destination, then the size of the area, here a single pixel.
        Display::alphaBlend(&c.source, &c.background, &destination, 1, 1, 1, 1, 1);
        EXPECT_PIXEL(destination, c.expected.alpha, c.expected.red, c.expected.green, c.expected.blue);
    }
}

// Pitches count pixels, not bytes. As the three differ, mixing them up would fetch or store the
// second row at a wrong index.
TEST(AlphaBlend, EachArrayUsesItsOwnPitch) {
    // 2 x 2 pixels out of arrays with pitches 3, 4 and 5.
    std::vector<Pixel> source(3 * 2, Pixel{0xFF, 0, 0, 0});
    std::vector<Pixel> background(4 * 2, Pixel{0, 0, 0, 0});
    std::vector<Pixel> destination(5 * 2, Pixel{7, 7, 7, 7});
    source[0] = {0xFF, 100, 0, 0};
    source[1] = {0xFF, 0, 100, 0};
    // Row 1 of the source starts at index 3. Its second pixel, index 4, has alpha 0, so the
    // background at row 1, column 1 (index 4 + 1) shows through as 200 x 255 >> 8 = 199.
    source[3] = {0xFF, 0, 0, 100};
    source[4] = {0, 0, 0, 0};
    background[4 + 1] = {0, 200, 200, 200};
    Display::alphaBlend(source.data(), background.data(), destination.data(), 3, 4, 5, 2, 2);
    EXPECT_PIXEL(destination[0], 0xFF, 99, 0, 0);
    EXPECT_PIXEL(destination[1], 0xFF, 0, 99, 0);
    EXPECT_PIXEL(destination[5], 0xFF, 0, 0, 99);
    EXPECT_PIXEL(destination[6], 0xFF, 199, 199, 199);
    // Columns 2 to 4 of both destination rows lie beyond the 2 pixel width and must keep their
    // fill.
    for (int untouched : {2, 3, 4, 7, 8, 9}) EXPECT_PIXEL(destination[untouched], 7, 7, 7, 7);
}

TEST_F(PictureSourceTest, ComposeBlendsOverAClearedFrame) {
    // The old frame is filled with a non-zero value, so a frame not cleared before the blend would
    // show through where the picture is transparent.
    std::memset(buffers.display.frameBuffer, 0x5A, PIXEL_BUFFER_BYTES);
    buffers.renderSource(VI_TEST_ALPHA);
    buffers.display.compose();
    EXPECT_PIXEL(buffers.framed(0, 0), 0xFF, 0, 0, 0);
    EXPECT_PIXEL(buffers.framed(0, 255), 0xFF, 0, 0, 0);  // alpha 0: black, not the old frame
    // The pattern has alpha 254 and green 254 here, and 254 x 254 >> 8 = 252. In the next check
    // both are 127, which gives 63.
    EXPECT_PIXEL(buffers.framed(255, 255), 0xFF, 0, 252, 0);
    EXPECT_PIXEL(buffers.framed(128, 128), 0xFF, 0, (127 * 127) >> 8, 0);

    buffers.renderSource(VI_TEST_COLOR);
    buffers.display.compose();
    // The pattern already lowers 255 to 254, and the blend at full alpha lowers it once more: 254
    // x 255 >> 8 = 253.
    EXPECT_PIXEL(buffers.framed(0, 255), 0xFF, 0, 253, 0);
    EXPECT_PIXEL(buffers.framed(255, 0), 0xFF, 0, 0, 253);

    buffers.renderSource(VI_NULL);
    buffers.display.compose();
    EXPECT_PIXEL(buffers.framed(100, 100), 0xFF, 0, 0, 0);
}

// ---- pixel conversion ----

using Converter = void (*)(const Pixel*, uint8_t*, int32_t, uint32_t, uint32_t);

// A converter takes the source pixels, the destination bytes, the destination pitch in bytes, and
// the width and height of the source before turning. Bits and rotation let a test choose the
// entries it can check.
struct ConverterCase {
    const char* name;
    Converter convert;
    uint32_t bits;
    uint32_t rotation;
};

const ConverterCase CONVERTERS[] = {
    {"16 rot 000", convertPixels16Rot000, 16, VIEW_ROTATE_000}, {"16 rot 090", convertPixels16Rot090, 16, VIEW_ROTATE_090},
    {"16 rot 180", convertPixels16Rot180, 16, VIEW_ROTATE_180}, {"16 rot 270", convertPixels16Rot270, 16, VIEW_ROTATE_270},
    {"24 rot 000", convertPixels24Rot000, 24, VIEW_ROTATE_000}, {"24 rot 090", convertPixels24Rot090, 24, VIEW_ROTATE_090},
    {"24 rot 180", convertPixels24Rot180, 24, VIEW_ROTATE_180}, {"24 rot 270", convertPixels24Rot270, 24, VIEW_ROTATE_270},
    {"32 rot 000", convertPixels32Rot000, 32, VIEW_ROTATE_000}, {"32 rot 090", convertPixels32Rot090, 32, VIEW_ROTATE_090},
    {"32 rot 180", convertPixels32Rot180, 32, VIEW_ROTATE_180}, {"32 rot 270", convertPixels32Rot270, 32, VIEW_ROTATE_270},
};

// Marks bytes that no converter has written. None of the pixels converted in these tests has a
// channel of this value, so a written byte is not mistaken for an untouched one.
constexpr uint8_t FILL = 0xAB;

// A surface of SURFACE_SIZE rows with a pitch wider than its row.
struct Surface {
    // The 24 extra bytes a row make a converter that steps by the row's width instead of the pitch
    // go wrong from the second row on. `bytes` is sized from `pitch`, which works because members
    // are initialised in the order they are declared; keep `pitch` before `bytes`.
    explicit Surface(uint32_t bits) : bytesPerPixel(bits / 8), pitch(int32_t(SURFACE_SIZE * (bits / 8) + 24)),
                                      bytes(size_t(pitch) * SURFACE_SIZE, FILL) {}
    uint32_t bytesPerPixel;
    int32_t pitch;
    std::vector<uint8_t> bytes;
    uint8_t* at(uint32_t row, uint32_t column) { return bytes.data() + size_t(row) * pitch + column * bytesPerPixel; }
    // The two bytes are copied out rather than read through a uint16_t pointer, which avoids any
    // alignment or aliasing demand on the byte array. The value is in the byte order of the
    // machine running the test.
    uint16_t word(uint32_t row, uint32_t column) {
        uint16_t v;
        std::memcpy(&v, at(row, column), sizeof v);
        return v;
    }
};

// Pixel bytes as the converter of this depth should write them.
std::vector<uint8_t> expectedBytes(uint32_t bits, const Pixel& p) {
    // Five bits of red, six of green, five of blue, from the top. {84, 46, 2F} gives 0x8000 |
    // 0x0220 | 0x0005 = 0x8225. Copying the word into bytes keeps the machine's own order,
    // matching a converter that stores it as a word.
    if (bits == 16) {
        const uint16_t v = uint16_t(((p.red & 0xF8) << 8) | ((p.green & 0xFC) << 3) | (p.blue >> 3));
        uint8_t b[2];
        std::memcpy(b, &v, 2);
        return {b[0], b[1]};
    }
    if (bits == 24) return {p.blue, p.green, p.red};
    // The fourth byte is expected to keep the surface's fill: the 32-bit converters leave it
    // alone, and alpha is not passed on.
    return {p.blue, p.green, p.red, FILL};
}

std::vector<uint8_t> bytesAt(Surface& s, uint32_t row, uint32_t column) {
    return std::vector<uint8_t>(s.at(row, column), s.at(row, column) + s.bytesPerPixel);
}

// The low bits dropped at 16 bits show in the second and last case: 0xFE in each channel still
// gives 0xFFFF, and 07, 03, 07 gives 0. The differing alpha values have no effect on the result.
TEST(PixelConversion, PixelLayoutOfEachDepth) {
    struct LayoutCase {
        Pixel pixel;
        uint16_t value16;
        uint8_t bytes[3];  // blue, green, red
    };
    const LayoutCase cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, {0xFF, 0xFF, 0xFF}},
        {{0xFF, 0xFE, 0xFE, 0xFE}, 0xFFFF, {0xFE, 0xFE, 0xFE}},
        {{0x00, 0x84, 0x46, 0x2F}, 0x8225, {0x2F, 0x46, 0x84}},
        {{0x12, 0xF8, 0x00, 0x00}, 0xF800, {0x00, 0x00, 0xF8}},
        {{0x12, 0x00, 0xFC, 0x00}, 0x07E0, {0x00, 0xFC, 0x00}},
        {{0x12, 0x00, 0x00, 0xF8}, 0x001F, {0xF8, 0x00, 0x00}},
        {{0x12, 0x07, 0x03, 0x07}, 0x0000, {0x07, 0x03, 0x07}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(describe(c.pixel));
        Surface s16(16), s24(24), s32(32);
        convertPixels16Rot000(&c.pixel, s16.bytes.data(), s16.pitch, 1, 1);
        convertPixels24Rot000(&c.pixel, s24.bytes.data(), s24.pitch, 1, 1);
        convertPixels32Rot000(&c.pixel, s32.bytes.data(), s32.pitch, 1, 1);
        EXPECT_EQ(s16.word(0, 0), c.value16);
        EXPECT_EQ(bytesAt(s24, 0, 0), (std::vector<uint8_t>{c.bytes[0], c.bytes[1], c.bytes[2]}));
        EXPECT_EQ(bytesAt(s32, 0, 0), (std::vector<uint8_t>{c.bytes[0], c.bytes[1], c.bytes[2], FILL}));
        // The byte right after the pixel must be untouched, which catches a store wider than the
        // pixel.
        EXPECT_EQ(s24.bytes[3], FILL);
        EXPECT_EQ(s16.bytes[2], FILL);
    }
}

// A 3-wide, 2-high frame numbered 1-6 in reading order, turned by each
// rotation: where each source pixel lands.
TEST(PixelConversion, RotationsOfANonSquareFrame) {
    // Cells of the grid outside rows x columns are zero and are not compared.
    struct RotationCase {
        uint32_t rotation;
        uint32_t rows, columns;
        uint8_t grid[3][3];  // destination rows, red = source number
    };
    const RotationCase cases[] = {
        {VIEW_ROTATE_000, 2, 3, {{1, 2, 3}, {4, 5, 6}}},
        {VIEW_ROTATE_090, 3, 2, {{4, 1}, {5, 2}, {6, 3}}},
        {VIEW_ROTATE_180, 2, 3, {{6, 5, 4}, {3, 2, 1}}},
        {VIEW_ROTATE_270, 3, 2, {{3, 6}, {2, 5}, {1, 4}}},
    };
    Pixel frame[6];
    // The number is kept in red, which is byte 2 of a 32-bit destination pixel; the checks below
    // read it there.
    for (uint8_t n = 0; n < 6; n++) frame[n] = Pixel{0xFF, uint8_t(n + 1), 0, 0};
    for (const ConverterCase& converter : CONVERTERS) {
        // The checks count four bytes to a pixel, so the other depths are left to the corner test.
        if (converter.bits != 32) continue;
        for (const RotationCase& c : cases) {
            if (c.rotation != converter.rotation) continue;
            SCOPED_TRACE(converter.name);
            Surface s(32);
            // The size given is that of the source, 3 x 2, even where the turned picture is 2 wide
            // and 3 high. At 90 degrees, source (r, c) lands at (c, 1 - r), so number 1 goes to
            // row 0, column 1; at 270 it lands at (2 - c, r).
            converter.convert(frame, s.bytes.data(), s.pitch, 3, 2);
            for (uint32_t r = 0; r < c.rows; r++)
                for (uint32_t col = 0; col < c.columns; col++)
                    EXPECT_EQ(s.at(r, col)[2], c.grid[r][col]) << "row " << r << " column " << col;
            // Nothing outside the turned frame.
            uint32_t touched = 0;
            // The 4 x 4 block reaches at least one row and one column past each of the turned
            // frames.
            for (uint32_t r = 0; r < 4; r++)
                for (uint32_t col = 0; col < 4; col++)
                    if (r >= c.rows || col >= c.columns)
                        for (uint32_t k = 0; k < 4; k++) touched += s.at(r, col)[k] != FILL;
            EXPECT_EQ(touched, 0u);
        }
    }
}

// The full 256 x 256 picture through all twelve converters: the source
// corners land where the rotation puts them, and nothing outside the
// top-left square of the surface is written.
TEST(PixelConversion, CornersOfThePictureInEveryConverter) {
    std::vector<Pixel> frame(PICTURE_WIDTH * PICTURE_HEIGHT, Pixel{0xFF, 0x10, 0x20, 0x30});
    // The corner colours use the bits that survive at 16 bits, so the four stay distinct from each
    // other and from the inner colour at each depth.
    const Pixel topLeft{0xFF, 0xF8, 0x00, 0x00};
    const Pixel topRight{0xFF, 0x00, 0xFC, 0x00};
    const Pixel bottomLeft{0xFF, 0x00, 0x00, 0xF8};
    const Pixel bottomRight{0xFF, 0xFF, 0xFF, 0xFF};
    frame[0] = topLeft;
    frame[255] = topRight;
    frame[255 * 256] = bottomLeft;
    frame[255 * 256 + 255] = bottomRight;
    const Pixel inner = frame[1];

    struct Corners {
        uint32_t rotation;
        // destination (row, column) of the source's top-left, top-right, bottom-left, bottom-right
        uint32_t at[4][2];
    };
    const Corners corners[] = {
        {VIEW_ROTATE_000, {{0, 0}, {0, 255}, {255, 0}, {255, 255}}},
        {VIEW_ROTATE_090, {{0, 255}, {255, 255}, {0, 0}, {255, 0}}},
        {VIEW_ROTATE_180, {{255, 255}, {255, 0}, {0, 255}, {0, 0}}},
        {VIEW_ROTATE_270, {{255, 0}, {0, 0}, {255, 255}, {0, 255}}},
    };
    // Same order as the places in Corners::at; cornerIndex walks both together.
    const Pixel* sources[4] = {&topLeft, &topRight, &bottomLeft, &bottomRight};

    for (const ConverterCase& converter : CONVERTERS) {
        SCOPED_TRACE(converter.name);
        Surface s(converter.bits);
        converter.convert(frame.data(), s.bytes.data(), s.pitch, PICTURE_WIDTH, PICTURE_HEIGHT);
        for (const Corners& c : corners) {
            if (c.rotation != converter.rotation) continue;
            uint32_t cornerIndex = 0;
            for (const auto& place : c.at) {
                EXPECT_EQ(bytesAt(s, place[0], place[1]), expectedBytes(converter.bits, *sources[cornerIndex]))
                    << "corner " << cornerIndex << " at row " << place[0] << " column " << place[1];
                cornerIndex++;
            }
        }
        // All pixels but the corners have one colour, so this spot holds it whatever the rotation.
        EXPECT_EQ(bytesAt(s, 128, 77), expectedBytes(converter.bits, inner));
        // Beyond the square: the rest of row 0, the pitch's padding, row 256.
        uint32_t written = 0;
        // Offsets run on from column 256 to the end of the pitch, covering both the unused columns
        // and the padding. Row 256 is the first one below the picture.
        for (uint32_t r : {0u, 100u, 255u})
            for (size_t k = 256 * s.bytesPerPixel; k < size_t(s.pitch); k++) written += s.at(r, 0)[k] != FILL;
        for (size_t k = 0; k < size_t(s.pitch); k++) written += s.at(256, 0)[k] != FILL;
        EXPECT_EQ(written, 0u);
        if (converter.bits == 32) {
            uint32_t fourthBytesWritten = 0;
            for (uint32_t r = 0; r < PICTURE_HEIGHT; r++)
                for (uint32_t col = 0; col < PICTURE_WIDTH; col++) fourthBytesWritten += s.at(r, col)[3] != FILL;
            EXPECT_EQ(fourthBytesWritten, 0u);
        }
    }
}

// The pixel is put straight into the render buffer and only composed, since a render would clear
// it. The blend turns 255 into 254; at 16 bits the lost low bit is dropped anyway, so white is
// still 0xFFFF, while 24 and 32 bits show 254. The neighbour is cleared and becomes black.
TEST(PixelConversion, MemoryPixelWhiteOnEachDesktop) {
    DisplayBuffers buffers;
    buffers.display.renderBuffer[0] = Pixel{0xFF, 255, 255, 255};
    buffers.display.compose();
    Surface s16(16), s24(24), s32(32);
    convertPixels16Rot000(buffers.display.frameBuffer, s16.bytes.data(), s16.pitch, PICTURE_WIDTH, PICTURE_HEIGHT);
    convertPixels24Rot000(buffers.display.frameBuffer, s24.bytes.data(), s24.pitch, PICTURE_WIDTH, PICTURE_HEIGHT);
    convertPixels32Rot000(buffers.display.frameBuffer, s32.bytes.data(), s32.pitch, PICTURE_WIDTH, PICTURE_HEIGHT);
    EXPECT_EQ(s16.word(0, 0), 0xFFFF);
    EXPECT_EQ(bytesAt(s24, 0, 0), (std::vector<uint8_t>{254, 254, 254}));
    EXPECT_EQ(bytesAt(s32, 0, 0), (std::vector<uint8_t>{254, 254, 254, FILL}));
    EXPECT_EQ(s16.word(0, 1), 0x0000);
}

// Slots go up in fours by depth (16, 24, 32) with the rotation as offset: 24 bits at 270 degrees
// is 4 + 3 = 7. Another depth gives -1, so a caller has to check before using the slot as an
// index. The flags 0xFFFFFFF3 have all bits set but bits 2 and 3 and still mean no rotation.
TEST(PixelConversion, SlotOfDepthAndRotation) {
    struct SlotCase {
        uint32_t bits;
        uint32_t viewFlags;
        int slot;
    };
    const SlotCase cases[] = {
        {16, VIEW_ROTATE_000, 0},
        {16, VIEW_ROTATE_090, 1},
        {16, VIEW_ROTATE_180, 2},
        {16, VIEW_ROTATE_270, 3},
        {24, VIEW_ROTATE_000, 4},
        {24, VIEW_ROTATE_270, 7},
        {32, VIEW_ROTATE_000, 8},
        {32, VIEW_ROTATE_090, 9},
        {32, VIEW_ROTATE_180, 10},
        {32, VIEW_ROTATE_270, 11},
        // Mirroring and the window flag do not choose the converter.
        {32, VIEW_ROTATE_090 | VIEW_FLIP_H | VIEW_FLIP_V | VIEW_WIN_SIZE, 9},
        {16, 0xFFFFFFF3u, 0},
        {8, VIEW_ROTATE_000, -1},
        {15, VIEW_ROTATE_000, -1},
        {0, VIEW_ROTATE_090, -1},
        {64, VIEW_ROTATE_000, -1},
    };
    for (const SlotCase& c : cases)
        EXPECT_EQ(converterSlot(c.bits, c.viewFlags), c.slot) << c.bits << " bits, flags " << c.viewFlags;
}

// ---- window fit ----

TEST(WindowFit, FrameIsAddedToThePictureSize) {
    // What the client area lacks to 256 is taken as frame and added to 256: a client width of 250
    // gives 256 + 6 = 262, a height of 236 gives 256 + 20 = 276.
    struct FitCase {
        int32_t clientWidth, clientHeight;
        int32_t width, height;
    };
    const FitCase cases[] = {
        {248, 248, 264, 264},  // 8 pixels of frame each way
        {256, 256, 256, 256},  // no frame
        {250, 236, 262, 276},
        {0, 0, 512, 512},
    };
    for (const FitCase& c : cases) {
        const WindowSize size = fittedWindowSize(c.clientWidth, c.clientHeight);
        EXPECT_EQ(size.width, c.width) << c.clientWidth << " x " << c.clientHeight;
        EXPECT_EQ(size.height, c.height) << c.clientWidth << " x " << c.clientHeight;
    }
}

// A bare Display is used because the test must look at the pointers after freeBuffers. The view
// settings are first given other values, so that the start values can only come from
// resetMemoryView or allocateBuffers.
TEST(DisplayBuffersTest, AllocatedZeroedAndViewAtItsStartValues) {
    Display d;
    d.memViewBase = 0x1234;
    d.memViewWidth = 7;
    d.memViewDepth = 8;
    d.allocateBuffers();
    d.resetMemoryView();
    // These are assertions that end the test, as the loop below reads through both pointers.
    ASSERT_NE(d.renderBuffer, nullptr);
    ASSERT_NE(d.frameBuffer, nullptr);
    uint32_t nonZero = 0;
    for (uint32_t k = 0; k < PIXEL_BUFFER_BYTES; k++)
        nonZero += reinterpret_cast<uint8_t*>(d.renderBuffer)[k] != 0 || reinterpret_cast<uint8_t*>(d.frameBuffer)[k] != 0;
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(d.memViewBase.load(), 0u);
    EXPECT_EQ(d.memViewWidth.load(), 320u);
    EXPECT_EQ(d.memViewDepth.load(), 32u);
    // Both pointers are null after freeing, so a freed display can be recognised by them.
    d.freeBuffers();
    EXPECT_EQ(d.renderBuffer, nullptr);
    EXPECT_EQ(d.frameBuffer, nullptr);
}

}  // namespace
