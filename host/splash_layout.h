// Geometry of the splash window: where it goes on the desktop, the title's
// font size and the two rectangles the title is drawn in, and the check of
// the bitmap resource before any of its bytes are read.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t SPLASH_COLOR_TABLE_BYTES = 256 * 4;
constexpr uint32_t SPLASH_PALETTE_ENTRIES = 256;

struct SplashRect {
    int32_t left, top, right, bottom;
};

struct SplashLayout {
    int32_t x, y;            // window position
    bool showTitle;          // false for an empty title: the bitmap alone
    uint32_t charWidth;      // title font width
    int32_t fontHeight;      // 4 x charWidth
    SplashRect shadow;       // 8,0,W,H
    SplashRect text;         // 0,0,W,H-4
};

// The bitmap's header fields as the resource gives them.
struct SplashBitmap {
    bool headerValid;        // the header's size, width and height can be read
    bool pixelsValid;        // header, colour table and every pixel row are inside the resource
    uint32_t headerSize;
    int32_t width, height;
    uint16_t bitCount;
};

// The desktop's right and bottom edges, the bitmap's size and the title's length.
SplashLayout splashLayout(int32_t desktopRight, int32_t desktopBottom, int32_t width, int32_t height,
                          size_t titleLength);

// Reads the header of a device-independent bitmap resource of size bytes.
// The pixels are taken to start 1024 bytes after the header.
SplashBitmap inspectSplashBitmap(const uint8_t* data, size_t size);
