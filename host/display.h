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

    // ---- portable (display.cpp) ----
    void render();
    void compose();
    static void alphaBlend(const Pixel* source, const Pixel* background, Pixel* destination, uint32_t sourcePitch,
                           uint32_t backgroundPitch, uint32_t destinationPitch, uint32_t width, uint32_t height);
};

extern constinit Display display;
