#include "host/splash_layout.h"

namespace {

uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Width, height, planes and bit count of a BITMAPINFOHEADER.
constexpr uint32_t INFO_HEADER_SIZE = 40;

}  // namespace

SplashLayout splashLayout(int32_t desktopRight, int32_t desktopBottom, int32_t width, int32_t height,
                          size_t titleLength) {
    SplashLayout layout{};
    // Signed division rounds toward zero. Differences are taken in 64 bits:
    // a header may give any 32-bit size, and the halves always fit again.
    layout.x = int32_t((int64_t(desktopRight) - width) / 2);
    layout.y = int32_t((int64_t(desktopBottom) - height) / 2);
    layout.showTitle = titleLength > 0;
    if (layout.showTitle) {
        layout.charWidth = uint32_t(width) / uint32_t(2 * titleLength);
        layout.fontHeight = int32_t(4 * layout.charWidth);
    }
    layout.shadow = {8, 0, width, height};
    layout.text = {0, 0, width, int32_t(int64_t(height) - 4)};
    return layout;
}

SplashBitmap inspectSplashBitmap(const uint8_t* data, size_t size) {
    SplashBitmap bitmap{};
    if (data == nullptr || size < INFO_HEADER_SIZE) return bitmap;
    bitmap.headerSize = readU32(data);
    bitmap.width = int32_t(readU32(data + 4));
    bitmap.height = int32_t(readU32(data + 8));
    bitmap.bitCount = readU16(data + 14);
    if (bitmap.headerSize < INFO_HEADER_SIZE || bitmap.headerSize > size) {
        bitmap = SplashBitmap{};
        return bitmap;
    }
    bitmap.headerValid = true;
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.bitCount == 0) return bitmap;
    const uint64_t tableEnd = uint64_t(bitmap.headerSize) + SPLASH_COLOR_TABLE_BYTES;
    if (tableEnd > size) return bitmap;
    // Rows are padded to 4 bytes; compared by division, so no product can overflow.
    const uint64_t rowBytes = (uint64_t(bitmap.width) * bitmap.bitCount + 31) / 32 * 4;
    bitmap.pixelsValid = rowBytes <= (size - tableEnd) / uint64_t(bitmap.height);
    return bitmap;
}
