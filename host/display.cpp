// The display's portable part: the picture sources, blending and conversion.
#include "host/display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/processor.h"

// Produces a 256 x 256 picture in memory and turns it into the desktop's pixel layout.
// Display::render draws the source chosen by videoInput into renderBuffer, and compose blends that
// over black into frameBuffer. The convertPixels functions then write the frame into a surface
// that the caller has locked, rotating it as they go. The bit depth and rotation are template
// parameters, so the inner loops carry no run-time choice; converterSlot supplies the table index
// that picks one. allocateBuffers has to come before render and compose, which write straight into
// both buffers.
constinit Display display;

namespace {

// 256 x 256 x 4 = 262144 bytes, the part of each buffer that the picture fills; PIXEL_BUFFER_BYTES
// (720896) is larger.
constexpr size_t PICTURE_BYTES = size_t(PICTURE_WIDTH) * PICTURE_HEIGHT * sizeof(Pixel);

// ---- memory view ----

enum class ViewDepth { Bits8, Bits15, Bits16, Bits24, Bits32 };

template <ViewDepth Depth>
constexpr uint32_t viewBytesPerPixel() {
    // 15-bit pixels occupy a full 16-bit word with the top bit unused, hence the shared case.
    switch (Depth) {
    case ViewDepth::Bits8: return 1;
    case ViewDepth::Bits15:
    case ViewDepth::Bits16: return 2;
    case ViewDepth::Bits24: return 3;
    case ViewDepth::Bits32: return 4;
    }
    return 4;
}

// Reads one emulated pixel and widens it to 8 bits per channel. Alpha is forced to 0xFF, so
// compose shows memory contents opaquely whatever the source holds.
template <ViewDepth Depth>
Pixel readViewPixel(uint32_t address) {
    if constexpr (Depth == ViewDepth::Bits8) {
        uint8_t v = processorCore.readByte(address);
        return Pixel{0xFF, v, v, v};
    } else if constexpr (Depth == ViewDepth::Bits15) {
        // Red sits in bits 14-10, green in 9-5 and blue in 4-0. Each field moves to the top of its
        // byte and the low three bits stay zero: 0x7C00 gives red 0xF8, not 0xFF.
        uint32_t v = processorCore.readWord(address);
        return Pixel{0xFF, uint8_t((v >> 7) & 0xF8), uint8_t((v >> 2) & 0xF8), uint8_t((v << 3) & 0xF8)};
    } else if constexpr (Depth == ViewDepth::Bits16) {
        uint32_t v = processorCore.readWord(address);
        return Pixel{0xFF, uint8_t((v >> 8) & 0xF8), uint8_t((v >> 3) & 0xFC), uint8_t((v << 3) & 0xF8)};
    } else if constexpr (Depth == ViewDepth::Bits24) {
        // Fetches four bytes for a three-byte pixel and drops the lowest one, which belongs to the
        // next pixel.
        uint32_t v = processorCore.readLong(address);
        return Pixel{0xFF, uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8)};
    } else {
        uint32_t v = processorCore.readLong(address);
        return Pixel{0xFF, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    }
}

// Draws memory as rows of `width` pixels. The row step uses the full width even when only part is
// visible: at width 320 and 32 bits, rows are 1280 bytes apart and the last 64 pixels of each are
// not shown. With a width below 256 the right side keeps what the buffer held before.
template <ViewDepth Depth>
void renderMemoryView(Pixel* buffer, uint32_t base, uint32_t width) {
    constexpr uint32_t bytes = viewBytesPerPixel<Depth>();
    const uint32_t count = width < PICTURE_WIDTH ? width : PICTURE_WIDTH;
    for (uint32_t r = 0; r < PICTURE_HEIGHT; r++) {
        const uint32_t rowAddress = base + r * width * bytes;
        Pixel* row = buffer + size_t(r) * PICTURE_WIDTH;
        for (uint32_t j = 0; j < count; j++) row[j] = readViewPixel<Depth>(rowAddress + j * bytes);
    }
}

// ---- pixel conversion ----

template <uint32_t Rotation>
uint8_t* destinationOf(uint8_t* destination, int32_t pitch, uint32_t bytes, uint32_t i, uint32_t j, uint32_t width,
                       uint32_t height) {
    uint32_t row;
    uint32_t column;
    if constexpr (Rotation == VIEW_ROTATE_000) {
        row = i;
        column = j;
    } else if constexpr (Rotation == VIEW_ROTATE_090) {
        row = j;
        column = height - 1 - i;
    } else if constexpr (Rotation == VIEW_ROTATE_180) {
        row = height - 1 - i;
        column = width - 1 - j;
    } else {
        row = width - 1 - j;
        column = i;
    }
    return destination + ptrdiff_t(row) * pitch + ptrdiff_t(column) * bytes;
}

// Rows of `frame` are packed at `width` pixels, while destination rows are `pitch` bytes apart.
// For 090 and 270 the written area is `height` pixels wide and `width` rows tall, so the surface
// must have room for that.
template <uint32_t Bits, uint32_t Rotation>
void convertPixels(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height) {
    constexpr uint32_t bytes = Bits / 8;
    for (uint32_t i = 0; i < height; i++) {
        const Pixel* source = frame + size_t(i) * width;
        for (uint32_t j = 0; j < width; j++) {
            const Pixel p = source[j];
            uint8_t* out = destinationOf<Rotation>(destination, pitch, bytes, i, j, width, height);
            if constexpr (Bits == 16) {
                // Keeps the top 5, 6 and 5 bits: red 0xFF, green 0x80, blue 0x08 gives 0xF800 |
                // 0x0400 | 0x0001 = 0xFC01.
                const uint16_t v = uint16_t(((p.red & 0xF8) << 8) | ((p.green & 0xFC) << 3) | (p.blue >> 3));
                std::memcpy(out, &v, sizeof v);
            } else {
                out[0] = p.blue;
                out[1] = p.green;
                out[2] = p.red;
            }
        }
    }
}

}  // namespace

void Display::allocateBuffers() {
    renderBuffer = static_cast<Pixel*>(std::calloc(PIXEL_BUFFER_BYTES, 1));
    frameBuffer = static_cast<Pixel*>(std::calloc(PIXEL_BUFFER_BYTES, 1));
}

// The pointers are nulled so that a repeated call frees nothing and convertWorkSurface can see
// that the frame is gone.
void Display::freeBuffers() {
    std::free(renderBuffer);
    renderBuffer = nullptr;
    std::free(frameBuffer);
    frameBuffer = nullptr;
}

void Display::resetMemoryView() {
    memViewBase.store(0, std::memory_order_relaxed);
    memViewWidth.store(320, std::memory_order_relaxed);
    memViewDepth.store(32, std::memory_order_relaxed);
}

void Display::render() {
    // The monitor may change the view meanwhile; the whole picture uses these.
    const uint32_t base = memViewBase.load(std::memory_order_relaxed);
    const uint32_t width = memViewWidth.load(std::memory_order_relaxed);
    const uint32_t depth = memViewDepth.load(std::memory_order_relaxed);

    // Needed because a narrow memory view and the default case leave pixels unwritten; without it
    // the previous picture would show there.
    std::memset(renderBuffer, 0, PICTURE_BYTES);
    switch (videoInput & 0xFF) {
    case VI_MEMV:
        switch (depth) {
        case 8: renderMemoryView<ViewDepth::Bits8>(renderBuffer, base, width); break;
        case 15: renderMemoryView<ViewDepth::Bits15>(renderBuffer, base, width); break;
        case 16: renderMemoryView<ViewDepth::Bits16>(renderBuffer, base, width); break;
        case 24: renderMemoryView<ViewDepth::Bits24>(renderBuffer, base, width); break;
        default: renderMemoryView<ViewDepth::Bits32>(renderBuffer, base, width); break;
        }
        break;
    case VI_TEST_COLOR:
        // Green grows from left to right and blue from top to bottom, each from 0 to 254 (255 *
        // 255 / 256 = 254).
        for (uint32_t r = 0; r < PICTURE_HEIGHT; r++)
            for (uint32_t j = 0; j < PICTURE_WIDTH; j++)
                renderBuffer[r * PICTURE_WIDTH + j] = Pixel{0xFF, 0, uint8_t(j * 255 / 256), uint8_t(r * 255 / 256)};
        break;
    case VI_TEST_ALPHA:
        // Alpha grows downwards and green to the right, so after compose the top row is black and
        // the green strengthens towards the bottom.
        for (uint32_t r = 0; r < PICTURE_HEIGHT; r++)
            for (uint32_t j = 0; j < PICTURE_WIDTH; j++)
                renderBuffer[r * PICTURE_WIDTH + j] = Pixel{uint8_t(r * 255 / 256), 0, uint8_t(j * 255 / 256), 0};
        break;
    default: break;  // VI_NULL and every unknown mode: transparent black
    }
}

// Blends in place, with frameBuffer as both background and destination. At row 128, column 128 of
// the alpha test, alpha and green are both 127, and the composed green is 127 * 127 >> 8 = 63.
void Display::compose() {
    std::memset(frameBuffer, 0, PICTURE_BYTES);
    alphaBlend(renderBuffer, frameBuffer, frameBuffer, PICTURE_WIDTH, PICTURE_WIDTH, PICTURE_WIDTH, PICTURE_WIDTH,
               PICTURE_HEIGHT);
}

// Pitches count pixels, not bytes. The weights a and 255 - a add up to 255 while the shift divides
// by 256, so an opaque 255 comes out as 254. The result's alpha is 0xFF whatever the inputs hold.
void Display::alphaBlend(const Pixel* source, const Pixel* background, Pixel* destination, uint32_t sourcePitch,
                         uint32_t backgroundPitch, uint32_t destinationPitch, uint32_t width, uint32_t height) {
    for (uint32_t y = 0; y < height; y++) {
        const Pixel* s = source + size_t(y) * sourcePitch;
        const Pixel* b = background + size_t(y) * backgroundPitch;
        Pixel* d = destination + size_t(y) * destinationPitch;
        for (uint32_t x = 0; x < width; x++) {
            const uint32_t a = s[x].alpha;
            const Pixel back = b[x];  // the destination may be the background
            d[x].alpha = 0xFF;
            d[x].red = uint8_t((a * s[x].red + (255 - a) * back.red) >> 8);
            d[x].green = uint8_t((a * s[x].green + (255 - a) * back.green) >> 8);
            d[x].blue = uint8_t((a * s[x].blue + (255 - a) * back.blue) >> 8);
        }
    }
}

// Stamps out the plain functions that serve as PixelConverter pointers. The rotation is only
// pasted into names, so 090 is never read as a number.
#define QUELM_CONVERTER(bits, rotation)                                                                          \
    void convertPixels##bits##Rot##rotation(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, \
                                           uint32_t height) {                                                    \
        convertPixels<bits, VIEW_ROTATE_##rotation>(frame, destination, pitch, width, height);                   \
    }
QUELM_CONVERTER(16, 000)
QUELM_CONVERTER(16, 090)
QUELM_CONVERTER(16, 180)
QUELM_CONVERTER(16, 270)
QUELM_CONVERTER(24, 000)
QUELM_CONVERTER(24, 090)
QUELM_CONVERTER(24, 180)
QUELM_CONVERTER(24, 270)
QUELM_CONVERTER(32, 000)
QUELM_CONVERTER(32, 090)
QUELM_CONVERTER(32, 180)
QUELM_CONVERTER(32, 270)
#undef QUELM_CONVERTER

int converterSlot(uint32_t bitsPerPixel, uint32_t viewFlags) {
    int depthIndex;
    switch (bitsPerPixel) {
    case 16: depthIndex = 0; break;
    case 24: depthIndex = 1; break;
    case 32: depthIndex = 2; break;
    default: return -1;
    }
    // The rotation bits 0x0, 0x4, 0x8 and 0xC shift down to 0 to 3; 32 bits with VIEW_ROTATE_180
    // gives 2 * 4 + 2 = 10.
    return depthIndex * 4 + int((viewFlags & VIEW_ROTATION_MASK) >> 2);
}

// If an outer size of 256 x 256 leaves a client area of 240 x 250, the frame takes 16 and 6, and
// the result is 272 x 262.
WindowSize fittedWindowSize(int32_t clientWidth, int32_t clientHeight) {
    // The frame is what the outer size has beyond the client area.
    const int32_t w = int32_t(PICTURE_WIDTH);
    const int32_t h = int32_t(PICTURE_HEIGHT);
    return WindowSize{w + (w - clientWidth), h + (h - clientHeight)};
}
