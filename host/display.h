// The picture: a 256 x 256 view of a test pattern or of emulated memory,
// converted to the desktop's pixel format and shown through DirectDraw.
// The rendering, blending and pixel conversion are portable; creation,
// surfaces, window fit and presentation live in display_win32.cpp.
#pragma once

#include <atomic>
#include <cstdint>

struct IDirectDraw7;
struct IDirectDrawSurface7;
struct IDirectDrawClipper;

// Byte 0 alpha, then red, green, blue.
struct Pixel {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
static_assert(sizeof(Pixel) == 4);

constexpr uint32_t PICTURE_WIDTH = 256;
constexpr uint32_t PICTURE_HEIGHT = 256;
constexpr uint32_t SURFACE_SIZE = 704;
constexpr uint32_t PIXEL_BUFFER_BYTES = 0xB0000;

// viewFlags
constexpr uint32_t VIEW_FLIP_V = 0x1;
constexpr uint32_t VIEW_FLIP_H = 0x2;
constexpr uint32_t VIEW_ROTATION_MASK = 0xC;
constexpr uint32_t VIEW_ROTATE_000 = 0x0;
constexpr uint32_t VIEW_ROTATE_090 = 0x4;
constexpr uint32_t VIEW_ROTATE_180 = 0x8;
constexpr uint32_t VIEW_ROTATE_270 = 0xC;
constexpr uint32_t VIEW_WIN_SIZE = 0x100;

// Low byte of videoInput.
constexpr uint32_t VI_NULL = 0x00;
constexpr uint32_t VI_MEMV = 0x02;
constexpr uint32_t VI_TEST_COLOR = 0xFF;
constexpr uint32_t VI_TEST_ALPHA = 0xFE;

class Display {
public:
    // Every field starts zero with no start-up code: the object is constinit.
    IDirectDraw7* directDraw = nullptr;
    IDirectDrawSurface7* primarySurface = nullptr;
    IDirectDrawSurface7* frontSurface = nullptr;
    IDirectDrawSurface7* workSurface = nullptr;
    IDirectDrawClipper* clipper = nullptr;
    Pixel* renderBuffer = nullptr;
    Pixel* frameBuffer = nullptr;
    uint32_t viewFlags = 0;
    uint32_t videoInput = 0;
    // Written by the monitor thread, read by the main thread's render.
    std::atomic<uint32_t> memViewBase{0};
    std::atomic<uint32_t> memViewWidth{0};
    std::atomic<uint32_t> memViewDepth{0};

    // ---- Windows (display_win32.cpp) ----
    void create();
    void release();
    void fitWindow();
    void update();
    void present();
    // Lock workSurface, write the frame buffer into it in the desktop's
    // format with the named rotation, unlock. Nothing when it cannot be locked.
    void convert16Rot000(uint32_t width, uint32_t height);
    void convert16Rot090(uint32_t width, uint32_t height);
    void convert16Rot180(uint32_t width, uint32_t height);
    void convert16Rot270(uint32_t width, uint32_t height);
    void convert24Rot000(uint32_t width, uint32_t height);
    void convert24Rot090(uint32_t width, uint32_t height);
    void convert24Rot180(uint32_t width, uint32_t height);
    void convert24Rot270(uint32_t width, uint32_t height);
    void convert32Rot000(uint32_t width, uint32_t height);
    void convert32Rot090(uint32_t width, uint32_t height);
    void convert32Rot180(uint32_t width, uint32_t height);
    void convert32Rot270(uint32_t width, uint32_t height);

    // ---- portable (display.cpp) ----
    // Both pixel buffers, PIXEL_BUFFER_BYTES each, zero-filled.
    void allocateBuffers();
    void freeBuffers();
    // memViewBase 0, memViewWidth 320, memViewDepth 32.
    void resetMemoryView();
    void render();
    void compose();
    static void alphaBlend(const Pixel* source, const Pixel* background, Pixel* destination, uint32_t sourcePitch,
                           uint32_t backgroundPitch, uint32_t destinationPitch, uint32_t width, uint32_t height);

private:
    using PixelConverter = void (*)(const Pixel*, uint8_t*, int32_t, uint32_t, uint32_t);
    void convertWorkSurface(PixelConverter convert, uint32_t width, uint32_t height);
};

// ---- pixel conversion into a locked surface ----
// Each writes width x height frame-buffer pixels (rows of `width`) at
// `destination`, `pitch` bytes per destination row, turned by its rotation:
//   000: row i, column j          090: row j, column height-1-i
//   180: row height-1-i, column width-1-j     270: row width-1-j, column i
// 16 bits: 5-6-5 red-green-blue in host byte order. 24 and 32 bits: blue,
// green, red at offsets 0, 1, 2; the fourth byte of a 32-bit pixel is left alone.
void convertPixels16Rot000(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels16Rot090(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels16Rot180(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels16Rot270(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels24Rot000(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels24Rot090(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels24Rot180(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels24Rot270(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels32Rot000(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels32Rot090(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels32Rot180(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);
void convertPixels32Rot270(const Pixel* frame, uint8_t* destination, int32_t pitch, uint32_t width, uint32_t height);

// Which converter serves a desktop depth and the rotation of viewFlags:
// (depth 16 -> 0, 24 -> 1, 32 -> 2) x 4 + rotation / 4, or -1 for any
// other depth (nothing is converted).
int converterSlot(uint32_t bitsPerPixel, uint32_t viewFlags);

// ---- window fit ----
struct WindowSize {
    int32_t width;
    int32_t height;
};
// The outer size that gives a PICTURE_WIDTH x PICTURE_HEIGHT client area,
// from the client size measured while the outer size was exactly that.
WindowSize fittedWindowSize(int32_t clientWidth, int32_t clientHeight);

extern constinit Display display;
