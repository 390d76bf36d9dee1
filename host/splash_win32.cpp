// The splash window: the bitmap resource "QUELM" centred on the desktop with
// the title over its lower edge, painted once at creation.
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "host/shell.h"
#include "host/splash_layout.h"

namespace {

// A COLORREF holds blue, green, red from the high byte down: this is blue 0x80, green 0x40, red 0.
constexpr COLORREF SPLASH_SHADOW_COLOR = 0x804000;
constexpr COLORREF SPLASH_TEXT_COLOR = 0xFFC080;
// Covers the palette's 4-byte head and 256 entries of 4 bytes, 1028 bytes in all.
constexpr SIZE_T PALETTE_BLOCK_BYTES = 1032;

// Works on a copy of the rectangle because DrawTextA takes a writable one. DT_BOTTOM takes effect
// only together with DT_SINGLELINE.
void drawTitle(HDC dc, const char* title, const RECT& rect, COLORREF color) {
    RECT r = rect;
    SetTextColor(dc, color);
    DrawTextA(dc, title, -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
}

}  // namespace

void showSplash(HINSTANCE instance) {
    registerWindowClass(instance, "QUELM_SPLASH", DefWindowProcA);

    char Ver[256];
    readSettingText("system", "version_name", "QUELM V7", Ver, sizeof Ver);
    // The strlen below and DrawTextA's length of -1 both need a terminator inside the buffer.
    Ver[sizeof Ver - 1] = '\0';

    // The resource: info header, 256-entry colour table, pixel rows. Nothing
    // is read from it unless it holds all of them.
    HRSRC resourceInfo = FindResourceA(instance, "QUELM", RT_BITMAP);
    HGLOBAL resource = resourceInfo != nullptr ? LoadResource(instance, resourceInfo) : nullptr;
    const auto* bits = resource != nullptr ? static_cast<const uint8_t*>(LockResource(resource)) : nullptr;
    const DWORD resourceSize = resourceInfo != nullptr ? SizeofResource(instance, resourceInfo) : 0;
    // Without a resource this gets null and size 0, so both valid flags stay false and the bitmap
    // size becomes 0 x 0.
    const SplashBitmap bitmap = inspectSplashBitmap(bits, bits != nullptr ? resourceSize : 0);
    const int32_t width = bitmap.headerValid ? bitmap.width : 0;
    const int32_t height = bitmap.headerValid ? bitmap.height : 0;

    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // For a 1920 x 1080 desktop, a 640 x 400 bitmap and an 8-character title: position 640,340,
    // character width 640 / 16 = 40, font height 160.
    const SplashLayout layout = splashLayout(desktop.right, desktop.bottom, width, height, std::strlen(Ver));

    splashWindow = CreateWindowExA(0, "QUELM_SPLASH", nullptr, WS_POPUP | WS_VISIBLE, layout.x, layout.y, width,
                                   height, nullptr, nullptr, instance, nullptr);

    // Zero-filled, so the palette entries stay black when the bitmap's colour table cannot be
    // used.
    HGLOBAL paletteMemory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, PALETTE_BLOCK_BYTES);
    auto* logicalPalette = paletteMemory != nullptr ? static_cast<LOGPALETTE*>(GlobalLock(paletteMemory)) : nullptr;
    if (logicalPalette != nullptr) {
        logicalPalette->palVersion = 0x300;
        logicalPalette->palNumEntries = SPLASH_PALETTE_ENTRIES;
        if (bitmap.pixelsValid) {
            const uint8_t* table = bits + bitmap.headerSize;
            for (uint32_t i = 0; i < SPLASH_PALETTE_ENTRIES; i++) {
                PALETTEENTRY& entry = logicalPalette->palPalEntry[i];
                // The table stores blue, green, red and a spare byte, while a palette entry starts
                // with red. Entry 3 takes red from byte 14, green from 13 and blue from 12.
                entry.peRed = table[4 * i + 2];
                entry.peGreen = table[4 * i + 1];
                entry.peBlue = table[4 * i];
                entry.peFlags = 0;
            }
        }
    }

    // Painted here, outside any paint message: the new window is wholly invalid.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(splashWindow, &paint);
    HPALETTE palette = logicalPalette != nullptr ? CreatePalette(logicalPalette) : nullptr;
    // The palette has to be selected and realized before the pixels are drawn, so that their
    // colours are matched against it.
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    if (bitmap.pixelsValid) {
        // With a 40-byte header the pixel rows start at byte 40 + 1024 = 1064. The info pointer is
        // the resource itself, whose colour table follows its header.
        SetDIBitsToDevice(dc, 0, 0, DWORD(width), DWORD(height), 0, 0, 0, UINT(height),
                          bits + bitmap.headerSize + SPLASH_COLOR_TABLE_BYTES,
                          reinterpret_cast<const BITMAPINFO*>(bits), DIB_RGB_COLORS);
    }
    // Keeps the character cells from covering the bitmap, and the second title pass from wiping
    // out the first.
    SetBkMode(dc, TRANSPARENT);
    HFONT font = nullptr;
    if (layout.showTitle) {
        font = CreateFontA(layout.fontHeight, int(layout.charWidth), 0, 0, FW_DONTCARE, TRUE, FALSE, FALSE,
                           SHIFTJIS_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, nullptr);
        SelectObject(dc, font);
        // The shadow goes first so that the text lies over it. At width 640 the centres are 324
        // and 320 and the bottoms differ by 4, which puts the shadow 4 pixels right and 4 down.
        drawTitle(dc, Ver, {layout.shadow.left, layout.shadow.top, layout.shadow.right, layout.shadow.bottom},
                  SPLASH_SHADOW_COLOR);
        drawTitle(dc, Ver, {layout.text.left, layout.text.top, layout.text.right, layout.text.bottom},
                  SPLASH_TEXT_COLOR);
    }
    EndPaint(splashWindow, &paint);
    // The paint context is gone, so neither object is selected any more.
    if (font != nullptr) DeleteObject(font);
    if (palette != nullptr) DeleteObject(palette);
    // The block stays locked until here because CreatePalette reads it through the locked pointer.
    if (paletteMemory != nullptr) {
        GlobalUnlock(paletteMemory);
        GlobalFree(paletteMemory);
    }
}
