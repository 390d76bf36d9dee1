// The display's DirectDraw side: surfaces, window fit, conversion into the
// work surface and presentation. Every DirectDraw object may be missing
// (creation failed); then the operation that needs it does nothing.
#include <windows.h>

#include <ddraw.h>

#include "host/display.h"
#include "host/shell.h"

namespace {

// Carries the composed picture from frameBuffer to the screen through DirectDraw. Display::update
// converts the frame into workSurface at the desktop's depth and with the chosen rotation, copies
// that to frontSurface and calls present, which stretches it onto the window's part of the primary
// surface. Because present needs only frontSurface, a repaint can show the last picture again
// without rendering or converting. Rotation is applied during conversion and flipping during
// presentation, both taken from viewFlags. create needs mainWindow to exist already, and release
// undoes it.
template <class Interface>
void releaseInterface(Interface*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Turns a failed creation into null, the value that later calls test before using a surface. On
// success the caller holds the reference and must release it.
IDirectDrawSurface7* createSurface(IDirectDraw7* directDraw, DDSURFACEDESC2& description) {
    IDirectDrawSurface7* surface = nullptr;
    if (FAILED(directDraw->CreateSurface(&description, &surface, nullptr))) return nullptr;
    return surface;
}

using ConverterMethod = void (Display::*)(uint32_t, uint32_t);
// In the order of converterSlot.
constexpr ConverterMethod converterMethods[12] = {
    &Display::convert16Rot000, &Display::convert16Rot090, &Display::convert16Rot180, &Display::convert16Rot270,
    &Display::convert24Rot000, &Display::convert24Rot090, &Display::convert24Rot180, &Display::convert24Rot270,
    &Display::convert32Rot000, &Display::convert32Rot090, &Display::convert32Rot180, &Display::convert32Rot270,
};

}  // namespace

// Sets up the pixel buffers first, then as many DirectDraw objects as can be had. A failure leaves
// the matching pointer null and the remaining steps go on, except that without the DirectDraw
// object itself no surface or clipper is attempted.
void Display::create() {
    allocateBuffers();

    if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr)))
        directDraw = nullptr;
    if (directDraw != nullptr) {
        // Normal level shares the desktop with other windows instead of taking the screen over,
        // which is why the picture is blitted to the primary surface rather than flipped.
        directDraw->SetCooperativeLevel(mainWindow, DDSCL_NORMAL | DDSCL_MULTITHREADED);

        DDSURFACEDESC2 primary{};
        primary.dwSize = sizeof primary;
        // Only the capabilities are given: the primary surface is the desktop, so its size and
        // format come from the display mode.
        primary.dwFlags = DDSD_CAPS;
        primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        primarySurface = createSurface(directDraw, primary);

        DDSURFACEDESC2 offscreen{};
        offscreen.dwSize = sizeof offscreen;
        // No pixel format is requested, so DirectDraw gives these surfaces the primary's format.
        // update relies on that when it picks a converter by the primary's bit count.
        offscreen.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        offscreen.dwHeight = SURFACE_SIZE;
        offscreen.dwWidth = SURFACE_SIZE;
        offscreen.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        frontSurface = createSurface(directDraw, offscreen);
        DDSURFACEDESC2 work = offscreen;
        workSurface = createSurface(directDraw, work);

        if (FAILED(directDraw->CreateClipper(0, &clipper, nullptr))) clipper = nullptr;
        // Tied to the window, the clipper limits blits on the primary surface to the window's
        // visible region; without it the picture would be drawn over windows lying in front.
        if (clipper != nullptr) {
            clipper->SetHWnd(0, mainWindow);
            if (primarySurface != nullptr) primarySurface->SetClipper(clipper);
        }
    }

    // Runs even when DirectDraw is missing, because render reads these values regardless.
    resetMemoryView();
}

// Lets go of the clipper and the surfaces before the DirectDraw object that made them. Pointers
// become null, so a second call finds nothing to release.
void Display::release() {
    releaseInterface(clipper);
    releaseInterface(primarySurface);
    releaseInterface(frontSurface);
    releaseInterface(workSurface);
    releaseInterface(directDraw);
    freeBuffers();
}

// Works in two passes because the frame's thickness is not known beforehand: set the outer size to
// 256 x 256, measure the client area that is left, then enlarge by the difference. With
// VIEW_WIN_SIZE set the window keeps its present size.
void Display::fitWindow() {
    if (viewFlags & VIEW_WIN_SIZE) return;
    SetWindowPos(mainWindow, HWND_TOP, 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, SWP_NOMOVE);
    RECT rGet{};
    GetClientRect(mainWindow, &rGet);
    const WindowSize size = fittedWindowSize(rGet.right, rGet.bottom);
    SetWindowPos(mainWindow, HWND_TOP, 0, 0, size.width, size.height, SWP_NOMOVE);
}

// Asks for the desktop depth on every call, so a changed mode selects another converter. If the
// depth stays 0 or is unsupported, the slot is -1 and workSurface keeps its earlier contents,
// which are still copied and presented.
void Display::update() {
    uint32_t bitsPerPixel = 0;
    if (primarySurface != nullptr) {
        DDSURFACEDESC2 description{};
        description.dwSize = sizeof description;
        if (SUCCEEDED(primarySurface->GetSurfaceDesc(&description)))
            bitsPerPixel = description.ddpfPixelFormat.dwRGBBitCount;
    }
    const int slot = converterSlot(bitsPerPixel, viewFlags);
    if (slot >= 0) (this->*converterMethods[slot])(PICTURE_WIDTH, PICTURE_HEIGHT);
    if (frontSurface != nullptr && workSurface != nullptr) frontSurface->Blt(nullptr, workSurface, nullptr, DDBLT_ASYNC, nullptr);
    present();
}

void Display::present() {
    if (primarySurface == nullptr || frontSurface == nullptr) return;
    DDBLTFX dbfx{};
    dbfx.dwSize = sizeof dbfx;
    dbfx.dwDDFX = DDBLTFX_NOTEARING;
    if (viewFlags & VIEW_FLIP_H) dbfx.dwDDFX |= DDBLTFX_MIRRORLEFTRIGHT;
    if (viewFlags & VIEW_FLIP_V) dbfx.dwDDFX |= DDBLTFX_MIRRORUPDOWN;
    // Only the top left 256 x 256 of the 704 x 704 surface holds the picture.
    RECT rcSrc{0, 0, LONG(PICTURE_WIDTH), LONG(PICTURE_HEIGHT)};
    RECT rcDst{};
    GetClientRect(mainWindow, &rcDst);
    POINT topLeft{rcDst.left, rcDst.top};
    POINT bottomRight{rcDst.right, rcDst.bottom};
    // The primary surface is addressed in screen coordinates, but GetClientRect answers relative
    // to the window. A 256 x 256 client area whose corner is at (100, 50) on the screen becomes
    // (100, 50) to (356, 306).
    ClientToScreen(mainWindow, &topLeft);
    ClientToScreen(mainWindow, &bottomRight);
    rcDst = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    // Source and destination sizes may differ, and the blit then scales: a 512 x 512 client area
    // doubles the picture both ways.
    primarySurface->Blt(&rcDst, frontSurface, &rcSrc, DDBLT_ASYNC | DDBLT_DDFX, &dbfx);
}

// The shared body of the convert methods. The pointer and pitch are valid only between Lock and
// Unlock, so the converter runs inside that span. The pitch comes from the surface, since rows may
// be padded beyond width times pixel size.
void Display::convertWorkSurface(PixelConverter convert, uint32_t width, uint32_t height) {
    if (workSurface == nullptr || frameBuffer == nullptr) return;
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    if (FAILED(workSurface->Lock(nullptr, &description, DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK, nullptr))) return;
    convert(frameBuffer, static_cast<uint8_t*>(description.lpSurface), int32_t(description.lPitch), width, height);
    workSurface->Unlock(nullptr);
}

// These wrappers share one signature so that update can reach them through converterMethods by
// slot number.
void Display::convert16Rot000(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels16Rot000, width, height); }
void Display::convert16Rot090(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels16Rot090, width, height); }
void Display::convert16Rot180(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels16Rot180, width, height); }
void Display::convert16Rot270(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels16Rot270, width, height); }
void Display::convert24Rot000(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels24Rot000, width, height); }
void Display::convert24Rot090(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels24Rot090, width, height); }
void Display::convert24Rot180(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels24Rot180, width, height); }
void Display::convert24Rot270(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels24Rot270, width, height); }
void Display::convert32Rot000(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels32Rot000, width, height); }
void Display::convert32Rot090(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels32Rot090, width, height); }
void Display::convert32Rot180(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels32Rot180, width, height); }
void Display::convert32Rot270(uint32_t width, uint32_t height) { convertWorkSurface(convertPixels32Rot270, width, height); }
