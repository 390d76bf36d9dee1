// The display without DirectDraw objects: the picture commands change
// nothing on the screen and do not crash; the buffers are still built.
#include <gtest/gtest.h>

#include <windows.h>

#include <ddraw.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/shell.h"

namespace {

using ConverterMethod = void (Display::*)(uint32_t, uint32_t);

// Three depths by four rotations. Every entry takes the picture's width and height, so one loop
// can call all twelve through a member pointer.
const ConverterMethod CONVERTERS[] = {
    &Display::convert16Rot000, &Display::convert16Rot090, &Display::convert16Rot180, &Display::convert16Rot270,
    &Display::convert24Rot000, &Display::convert24Rot090, &Display::convert24Rot180, &Display::convert24Rot270,
    &Display::convert32Rot000, &Display::convert32Rot090, &Display::convert32Rot180, &Display::convert32Rot270,
};

// create() is not called, so the object pointers stay null; allocateBuffers() alone supplies the
// memory that render() and compose() write to.
TEST(DisplayWithoutDirectDraw, PictureCommandsDoNothingButBuildTheBuffers) {
    Display d;
    d.allocateBuffers();
    d.resetMemoryView();
    ASSERT_EQ(d.directDraw, nullptr);
    ASSERT_EQ(d.primarySurface, nullptr);
    ASSERT_EQ(d.workSurface, nullptr);

    // Each pass takes another rotation with another mix of flips, so the four passes cover all
    // rotations and all four flip combinations.
    for (uint32_t flags : {VIEW_ROTATE_000, VIEW_ROTATE_090 | VIEW_FLIP_H, VIEW_ROTATE_180 | VIEW_FLIP_V,
                           VIEW_ROTATE_270 | VIEW_FLIP_H | VIEW_FLIP_V}) {
        d.viewFlags = flags;
        d.videoInput = VI_TEST_COLOR;
        d.render();
        d.compose();
        d.update();
        d.present();
    }
    // Calling the converters directly bypasses the depth choice in update(), so each one has to
    // cope by itself with having no work surface.
    for (ConverterMethod convert : CONVERTERS) (d.*convert)(PICTURE_WIDTH, PICTURE_HEIGHT);

    // Row 255, column 255: the index is row * PICTURE_WIDTH + column. The test colours have both
    // green and blue at their highest there, and no red.
    const Pixel rendered = d.renderBuffer[255 * PICTURE_WIDTH + 255];
    EXPECT_EQ(rendered.alpha, 0xFF);
    EXPECT_EQ(rendered.red, 0);
    EXPECT_EQ(rendered.green, 254);
    EXPECT_EQ(rendered.blue, 254);
    // compose() carries the pixel from the render buffer to the frame buffer and lowers 254 to 253
    // on the way; 0 and the alpha of 0xFF stay. The surface test further down therefore expects
    // 253, not 254.
    const Pixel framed = d.frameBuffer[255 * PICTURE_WIDTH + 255];
    EXPECT_EQ(framed.alpha, 0xFF);
    EXPECT_EQ(framed.red, 0);
    EXPECT_EQ(framed.green, 253);
    EXPECT_EQ(framed.blue, 253);

    d.release();
    EXPECT_EQ(d.renderBuffer, nullptr);
    EXPECT_EQ(d.frameBuffer, nullptr);
    EXPECT_EQ(d.clipper, nullptr);
    EXPECT_EQ(d.directDraw, nullptr);
    d.release();  // a second release finds nothing to free
}

// Here even the picture buffers are missing, so release(), update() and present() must all accept
// null buffers as well as null surfaces.
TEST(DisplayWithoutDirectDraw, ReleaseOfAnEmptyDisplay) {
    Display d;
    d.release();
    EXPECT_EQ(d.renderBuffer, nullptr);
    EXPECT_EQ(d.frameBuffer, nullptr);
    d.update();
    d.present();
}

// A pop-up window with a sizing frame, like the main window, standing in
// for mainWindow while the test runs.
class StandInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QUELM_DISPLAY_TEST";
        // The result is not checked: the class is never unregistered, so from the second test of
        // this fixture on the call fails, while the class registered first stays usable.
        RegisterClassA(&windowClass);
        // Position 40, 30 and outer size 300 by 200 are what the fitWindow() test compares
        // against. The handle is null where no window can be opened, and tests that depend on it
        // skip themselves.
        window = CreateWindowExA(0, "QUELM_DISPLAY_TEST", "", WS_POPUPWINDOW | WS_VISIBLE | WS_THICKFRAME, 40, 30, 300,
                                 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        // Display's methods take no window argument and work on the global mainWindow, so the
        // global is swapped here and put back in TearDown().
        savedMainWindow = mainWindow;
        mainWindow = window;
    }
    void TearDown() override {
        // Restored before the window is destroyed, so that the global never holds a dead handle.
        mainWindow = savedMainWindow;
        if (window != nullptr) DestroyWindow(window);
    }
    HWND window = nullptr;
    HWND savedMainWindow = nullptr;
};

TEST_F(StandInWindow, FitWindowGivesThePictureSizedClientArea) {
    if (window == nullptr) GTEST_SKIP() << "no desktop to open a window on";
    Display d;
    // With VIEW_WIN_SIZE set, fitWindow() must leave the window as it is, so the outer rectangle
    // is still 300 by 200.
    d.viewFlags = VIEW_WIN_SIZE;
    d.fitWindow();
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 200);

    // Without VIEW_WIN_SIZE the window is resized. The picture is square, so a quarter turn still
    // needs 256 by 256.
    d.viewFlags = VIEW_ROTATE_090;
    d.fitWindow();
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its width and height. The outer
    // window is larger by its frame.
    EXPECT_EQ(client.right, 256);
    EXPECT_EQ(client.bottom, 256);
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 40);  // kept its position
    EXPECT_EQ(outer.top, 30);
}

// Reads the pixel bytes at (row, column) of a surface.
std::vector<uint8_t> surfaceBytes(IDirectDrawSurface7* surface, uint32_t row, uint32_t column, uint32_t bytes) {
    DDSURFACEDESC2 description{};
    // DirectDraw checks dwSize to tell which version of the structure it was given, so it has to
    // be set before the call.
    description.dwSize = sizeof description;
    // A refused lock gives an empty vector, which equals none of the expected pixels, so the
    // comparison fails instead of reading a null pointer.
    if (FAILED(surface->Lock(nullptr, &description, DDLOCK_READONLY | DDLOCK_WAIT, nullptr))) return {};
    // Rows are lPitch bytes apart, which can be more than width * bytes. Row 2, column 3 at 4
    // bytes a pixel lies at 2 * lPitch + 12.
    const uint8_t* at = static_cast<const uint8_t*>(description.lpSurface) + size_t(row) * description.lPitch +
                        size_t(column) * bytes;
    // Copied before Unlock(), because the surface pointer is valid only while the lock is held.
    std::vector<uint8_t> result(at, at + bytes);
    surface->Unlock(nullptr);
    return result;
}

// Sets every pixel byte of the surface to one value. If the lock is refused, the surface keeps
// what it had.
void fillSurface(IDirectDrawSurface7* surface, uint8_t value) {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    if (FAILED(surface->Lock(nullptr, &description, DDLOCK_WRITEONLY | DDLOCK_WAIT, nullptr))) return;
    // Row by row, since the bytes between the end of a row and the next multiple of lPitch do not
    // belong to the picture.
    for (uint32_t row = 0; row < description.dwHeight; row++)
        std::memset(static_cast<uint8_t*>(description.lpSurface) + size_t(row) * description.lPitch, value,
                    size_t(description.dwWidth) * (description.ddpfPixelFormat.dwRGBBitCount / 8));
    surface->Unlock(nullptr);
}

// With real DirectDraw (skipped where there is none): the test colours
// reach the work and front surfaces in the desktop's format.
TEST_F(StandInWindow, UpdateConvertsIntoTheSurfaces) {
    Display d;
    d.create();
    // create() may leave any of the three null. GTEST_SKIP() returns from the test, so whatever
    // was created has to be released first.
    if (d.primarySurface == nullptr || d.workSurface == nullptr || d.frontSurface == nullptr) {
        d.release();
        GTEST_SKIP() << "no DirectDraw surfaces here";
    }
    EXPECT_NE(d.clipper, nullptr);
    EXPECT_EQ(d.memViewWidth.load(), 320u);
    DDSURFACEDESC2 primary{};
    primary.dwSize = sizeof primary;
    ASSERT_EQ(d.primarySurface->GetSurfaceDesc(&primary), DD_OK);
    const uint32_t bits = primary.ddpfPixelFormat.dwRGBBitCount;
    RecordProperty("desktopBits", int(bits));
    // The converters cover 16, 24 and 32 bits; at another depth update() leaves the work surface
    // alone and there would be nothing to compare.
    if (bits != 16 && bits != 24 && bits != 32) {
        d.release();
        GTEST_SKIP() << bits << "-bit desktop";
    }
    const uint32_t bytes = bits / 8;
    // Green 253 and blue 253 at each depth, black, and the fourth byte kept.
    const std::vector<uint8_t> black = bits == 16 ? std::vector<uint8_t>{0x00, 0x00}
                                       : bits == 24 ? std::vector<uint8_t>{0x00, 0x00, 0x00}
                                                    : std::vector<uint8_t>{0x00, 0x00, 0x00, 0xAB};
    // At 16 bits green has six bits in the middle: 253 >> 2 = 63, and 63 << 5 = 0x07E0, stored low
    // byte first as E0 07.
    const std::vector<uint8_t> green = bits == 16 ? std::vector<uint8_t>{0xE0, 0x07}
                                       : bits == 24 ? std::vector<uint8_t>{0x00, 253, 0x00}
                                                    : std::vector<uint8_t>{0x00, 253, 0x00, 0xAB};
    // Blue has the five lowest bits: 253 >> 3 = 31 = 0x001F, stored as 1F 00. At 24 and 32 bits
    // blue is the first byte.
    const std::vector<uint8_t> blue = bits == 16 ? std::vector<uint8_t>{0x1F, 0x00}
                                      : bits == 24 ? std::vector<uint8_t>{253, 0x00, 0x00}
                                                   : std::vector<uint8_t>{253, 0x00, 0x00, 0xAB};

    // The filler shows up again as the fourth byte of the 32-bit pixels expected above: the
    // converter writes three bytes and leaves that one.
    fillSurface(d.workSurface, 0xAB);
    d.videoInput = VI_TEST_COLOR;
    d.render();
    d.compose();
    d.update();
    // update() converts into the work surface and then copies that to the front surface, so both
    // must hold the same pixels.
    for (IDirectDrawSurface7* surface : {d.workSurface, d.frontSurface}) {
        EXPECT_EQ(surfaceBytes(surface, 0, 0, bytes), black);
        EXPECT_EQ(surfaceBytes(surface, 0, 255, bytes), green);
        EXPECT_EQ(surfaceBytes(surface, 255, 0, bytes), blue);
    }

    // A quarter turn: the top row becomes the right-hand column.
    d.viewFlags = VIEW_ROTATE_090;
    // No new render() or compose(): the rotation is applied during conversion, so the same frame
    // buffer serves for the turned picture.
    d.update();
    // A pixel at (row, column) moves to (column, 255 - row): green from (0, 255) to (255, 255),
    // blue from (255, 0) to (0, 0).
    EXPECT_EQ(surfaceBytes(d.frontSurface, 255, 255, bytes), green);
    EXPECT_EQ(surfaceBytes(d.frontSurface, 0, 0, bytes), blue);

    d.release();
    EXPECT_EQ(d.directDraw, nullptr);
    EXPECT_EQ(d.primarySurface, nullptr);
    EXPECT_EQ(d.frontSurface, nullptr);
    EXPECT_EQ(d.workSurface, nullptr);
    EXPECT_EQ(d.clipper, nullptr);
    EXPECT_EQ(d.renderBuffer, nullptr);
}


// ---- the DirectDraw calls, against fake surfaces ----

// Vtable slots of IDirectDrawSurface7 (IDirectDraw7 and IDirectDrawClipper
// share the first three, IUnknown's).
constexpr int SURFACE_SLOTS = 49;
// Slots count from 0 in the order in which the interface declares its methods. A wrong number
// would route a call to another fake or to the "unexpected" one.
constexpr int SLOT_RELEASE = 2;
constexpr int SLOT_BLT = 5;
constexpr int SLOT_GET_SURFACE_DESC = 22;
constexpr int SLOT_LOCK = 25;
constexpr int SLOT_UNLOCK = 32;

// A surface as the platform lays out a COM object (the method table first)
// that records the calls made on it and holds SURFACE_SIZE rows of pixels.
struct FakeSurface {
    // Must stay the first member, and the struct must have no virtual functions: a COM call takes
    // the object's first pointer as its method table.
    void* const* vtable;
    const char* name;
    // Shared by all fakes of a test, so that the order of calls across different surfaces can be
    // checked. Not owned; it must outlive the fake.
    std::vector<std::string>* calls;
    DWORD bits = 32;           // what GetSurfaceDesc reports
    bool lockFails = false;
    // Stays at four bytes a pixel whatever bits says, so 16-bit and 24-bit rows end before the
    // next one starts and a converter that ignores the pitch lands in the wrong place.
    LONG pitch = LONG(SURFACE_SIZE * 4);
    // 0xAB marks bytes that nothing has written yet.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(SURFACE_SIZE) * SURFACE_SIZE * 4, 0xAB);
    // What the last calls were given.
    DWORD describeSize = 0;
    DWORD lockSize = 0, lockFlags = 0;
    // Whether a rectangle was passed at all. When it was null, the matching RECT below keeps its
    // value from an earlier call, so check the flag first.
    bool bltWithDestination = false, bltWithSourceRect = false;
    RECT bltDestination{}, bltSource{};
    DWORD bltFlags = 0, fxSize = 0, fxEffects = 0;

    // Joins object and call, for example "work.Lock" or "primary.Blt<-front".
    void record(const std::string& what) { calls->push_back(std::string(name) + "." + what); }
    uint8_t* at(uint32_t row, uint32_t column, uint32_t bytes) {
        return pixels.data() + size_t(row) * pitch + size_t(column) * bytes;
    }
};

// Fills every slot without a fake of its own. On x64 the caller cleans up the arguments, so this
// one-parameter body fits any signature, and the extra entry makes the expected call list differ.
HRESULT WINAPI fakeSurfaceUnexpected(FakeSurface* self) {
    self->record("unexpected");
    return E_NOTIMPL;
}
ULONG WINAPI fakeSurfaceRelease(FakeSurface* self) {
    self->record("Release");
    // No references are counted and nothing is freed, because the fakes are members or locals of
    // the tests.
    return 0;
}
// Records the arguments but moves no pixels. The source must be null or another FakeSurface, since
// its name is read for the entry.
HRESULT WINAPI fakeSurfaceBlt(FakeSurface* self, RECT* destination, FakeSurface* source, RECT* sourceRect,
                              DWORD flags, DDBLTFX* fx) {
    self->record(std::string("Blt<-") + (source != nullptr ? source->name : "null"));
    self->bltWithDestination = destination != nullptr;
    if (destination != nullptr) self->bltDestination = *destination;
    self->bltWithSourceRect = sourceRect != nullptr;
    if (sourceRect != nullptr) self->bltSource = *sourceRect;
    self->bltFlags = flags;
    // 0 stands for a call without effects; a given DDBLTFX has its size in dwSize.
    self->fxSize = fx != nullptr ? fx->dwSize : 0;
    self->fxEffects = fx != nullptr ? fx->dwDDFX : 0;
    return DD_OK;
}
HRESULT WINAPI fakeSurfaceGetSurfaceDesc(FakeSurface* self, DDSURFACEDESC2* description) {
    self->record("GetSurfaceDesc");
    self->describeSize = description->dwSize;
    // The bit count is the one field filled in; the rest of the description stays as the caller
    // passed it.
    description->ddpfPixelFormat.dwRGBBitCount = self->bits;
    return DD_OK;
}
HRESULT WINAPI fakeSurfaceLock(FakeSurface* self, RECT*, DDSURFACEDESC2* description, DWORD flags, HANDLE) {
    self->record("Lock");
    self->lockSize = description->dwSize;
    self->lockFlags = flags;
    // The attempt is recorded before it is refused, and the description gets no pointer or pitch.
    if (self->lockFails) return DDERR_SURFACEBUSY;
    description->lpSurface = self->pixels.data();
    description->lPitch = self->pitch;
    return DD_OK;
}
HRESULT WINAPI fakeSurfaceUnlock(FakeSurface* self, RECT*) {
    self->record("Unlock");
    return DD_OK;
}

struct FakeSurfaceTable {
    void* slots[SURFACE_SLOTS];
    FakeSurfaceTable() {
        // The default goes in first; the named slots then overwrite it, so the order of these
        // steps matters.
        for (void*& slot : slots) slot = reinterpret_cast<void*>(&fakeSurfaceUnexpected);
        slots[SLOT_RELEASE] = reinterpret_cast<void*>(&fakeSurfaceRelease);
        slots[SLOT_BLT] = reinterpret_cast<void*>(&fakeSurfaceBlt);
        slots[SLOT_GET_SURFACE_DESC] = reinterpret_cast<void*>(&fakeSurfaceGetSurfaceDesc);
        slots[SLOT_LOCK] = reinterpret_cast<void*>(&fakeSurfaceLock);
        slots[SLOT_UNLOCK] = reinterpret_cast<void*>(&fakeSurfaceUnlock);
    }
};
// One constant table serves every fake; what differs between objects is kept in FakeSurface.
const FakeSurfaceTable fakeSurfaceTable;

IDirectDrawSurface7* asSurface(FakeSurface& fake) { return reinterpret_cast<IDirectDrawSurface7*>(&fake); }

// A Display with real picture buffers and three fake surfaces, wired up by hand instead of through
// create(). The call log is declared first, so it outlives the surfaces that point to it.
class FakeSurfaces : public ::testing::Test {
protected:
    std::vector<std::string> calls;
    FakeSurface primary{fakeSurfaceTable.slots, "primary", &calls};
    FakeSurface front{fakeSurfaceTable.slots, "front", &calls};
    FakeSurface work{fakeSurfaceTable.slots, "work", &calls};
    Display d;

    void SetUp() override {
        d.allocateBuffers();
        d.resetMemoryView();
        d.primarySurface = asSurface(primary);
        d.frontSurface = asSurface(front);
        d.workSurface = asSurface(work);
    }
    void TearDown() override {
        // The pointers are cleared without release(), since the fakes belong to the fixture. After
        // a test that released the display they are null already.
        d.primarySurface = d.frontSurface = d.workSurface = nullptr;
        d.freeBuffers();
    }
};

// The frame-buffer pixel at (0, 0) [FF 10 20 30] through the converter that
// each depth and rotation chooses: where it lands and what it becomes.
TEST_F(FakeSurfaces, UpdateUsesTheConverterOfTheDesktopDepthAndTheRotation) {
    struct ConversionCase {
        DWORD bits;
        uint32_t rotation;
        uint32_t row, column;
        std::vector<uint8_t> written;
    };
    // From red 0x10, green 0x20, blue 0x30: (0x10 >> 3) << 11 = 0x1000, (0x20 >> 2) << 5 = 0x0100
    // and 0x30 >> 3 = 6, together 0x1106.
    const std::vector<uint8_t> at16{0x06, 0x11};  // 0x1106 in host order
    const std::vector<uint8_t> at24{0x30, 0x20, 0x10};
    // Blue, green, red, then the filler: the pixel's alpha of 0xFF is not written.
    const std::vector<uint8_t> at32{0x30, 0x20, 0x10, 0xAB};
    // The corner (0, 0) goes clockwise with the rotation: top right at 90 degrees, bottom right at
    // 180, bottom left at 270.
    const ConversionCase cases[] = {
        {16, VIEW_ROTATE_000, 0, 0, at16},     {16, VIEW_ROTATE_090, 0, 255, at16},
        {16, VIEW_ROTATE_180, 255, 255, at16}, {16, VIEW_ROTATE_270, 255, 0, at16},
        {24, VIEW_ROTATE_000, 0, 0, at24},     {24, VIEW_ROTATE_090, 0, 255, at24},
        {24, VIEW_ROTATE_180, 255, 255, at24}, {24, VIEW_ROTATE_270, 255, 0, at24},
        {32, VIEW_ROTATE_000, 0, 0, at32},     {32, VIEW_ROTATE_090, 0, 255, at32},
        {32, VIEW_ROTATE_180, 255, 255, at32}, {32, VIEW_ROTATE_270, 255, 0, at32},
    };
    d.frameBuffer[0] = Pixel{0xFF, 0x10, 0x20, 0x30};
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, rotation " << c.rotation);
        // The depth is asked for anew at every update.
        primary.bits = c.bits;
        std::fill(work.pixels.begin(), work.pixels.end(), 0xAB);
        calls.clear();
        // The flip is set in every case and must not move the pixel: mirroring is left to the blit
        // in present().
        d.viewFlags = c.rotation | VIEW_FLIP_H;
        d.update();
        // The unlock has to come before the copy, as DirectDraw does not blit from a surface that
        // is still locked.
        EXPECT_EQ(calls, (std::vector<std::string>{"primary.GetSurfaceDesc", "work.Lock", "work.Unlock",
                                                   "front.Blt<-work", "primary.Blt<-front"}));
        const uint32_t bytes = c.bits / 8;
        const uint8_t* pixel = work.at(c.row, c.column, bytes);
        EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + c.written.size()), c.written);
        // The frame's other pixels are black: opaque [FF 00 00 00] written, not 0xAB.
        EXPECT_EQ(*work.at(128, 128, bytes), 0x00);
    }
    // These fields hold the values of the last update in the loop, the 32-bit case turned by 270
    // degrees.
    EXPECT_EQ(primary.describeSize, DWORD(sizeof(DDSURFACEDESC2)));
    EXPECT_EQ(work.lockSize, DWORD(sizeof(DDSURFACEDESC2)));
    EXPECT_EQ(work.lockFlags, DWORD(DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK));
    // The copy: the whole work surface onto the whole front surface.
    EXPECT_FALSE(front.bltWithDestination);
    EXPECT_FALSE(front.bltWithSourceRect);
    EXPECT_EQ(front.bltFlags, DWORD(DDBLT_ASYNC));
    EXPECT_EQ(front.fxSize, 0u);
}

// The copy and the presentation go on with whatever the work surface already holds, so the picture
// is not refreshed but is still shown.
TEST_F(FakeSurfaces, FailedLockOrOtherDepthSkipsOnlyTheConversion) {
    struct SkipCase {
        const char* name;
        DWORD bits;
        bool lockFails;
        std::vector<std::string> calls;
    };
    // A refused lock must not be followed by an Unlock. At a depth without a converter the work
    // surface is not locked at all.
    const SkipCase cases[] = {
        {"lock refused", 32, true, {"primary.GetSurfaceDesc", "work.Lock", "front.Blt<-work", "primary.Blt<-front"}},
        {"8-bit desktop", 8, false, {"primary.GetSurfaceDesc", "front.Blt<-work", "primary.Blt<-front"}},
        {"15-bit desktop", 15, false, {"primary.GetSurfaceDesc", "front.Blt<-work", "primary.Blt<-front"}},
        {"no depth", 0, false, {"primary.GetSurfaceDesc", "front.Blt<-work", "primary.Blt<-front"}},
    };
    d.videoInput = VI_TEST_COLOR;
    d.render();
    d.compose();
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        primary.bits = c.bits;
        work.lockFails = c.lockFails;
        std::fill(work.pixels.begin(), work.pixels.end(), 0xAB);
        calls.clear();
        d.update();
        EXPECT_EQ(calls, c.calls);
        size_t changed = 0;
        // Adds 1 for each byte that differs from the filler, so the check covers the whole surface
        // and not just sample pixels.
        for (uint8_t byte : work.pixels) changed += byte != 0xAB;
        EXPECT_EQ(changed, 0u) << "the work surface was written";
    }
}

TEST_F(FakeSurfaces, MissingSurfacesAreNeverCalled) {
    struct MissingCase {
        const char* name;
        bool withPrimary, withFront, withWork;
        std::vector<std::string> calls;
    };
    // Each step needs its own surfaces: conversion needs primary and work, the copy needs work and
    // front, and presenting needs front and primary. The depth query needs the primary alone, so
    // it still happens without a work surface.
    const MissingCase cases[] = {
        // No depth to convert to, and nothing to present on.
        {"no primary", false, true, true, {"front.Blt<-work"}},
        {"no front", true, false, true, {"primary.GetSurfaceDesc", "work.Lock", "work.Unlock"}},
        {"no work", true, true, false, {"primary.GetSurfaceDesc", "primary.Blt<-front"}},
        {"none", false, false, false, {}},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three are set again in every case, so no case depends on the one before it.
        d.primarySurface = c.withPrimary ? asSurface(primary) : nullptr;
        d.frontSurface = c.withFront ? asSurface(front) : nullptr;
        d.workSurface = c.withWork ? asSurface(work) : nullptr;
        calls.clear();
        d.update();
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(FakeSurfaces, PresentStretchesTheSquareMirroredAsTheFlagsSay) {
    struct MirrorCase {
        uint32_t viewFlags;
        DWORD effects;
    };
    // NOTEARING is always present, and each flip flag adds one mirror effect independently of the
    // other.
    const MirrorCase cases[] = {
        {0, DDBLTFX_NOTEARING},
        {VIEW_FLIP_H, DDBLTFX_NOTEARING | DDBLTFX_MIRRORLEFTRIGHT},
        {VIEW_FLIP_V, DDBLTFX_NOTEARING | DDBLTFX_MIRRORUPDOWN},
        {VIEW_FLIP_H | VIEW_FLIP_V, DDBLTFX_NOTEARING | DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN},
        // The rotation and the window flag are not presentation effects.
        {VIEW_ROTATE_270 | VIEW_WIN_SIZE | VIEW_FLIP_V, DDBLTFX_NOTEARING | DDBLTFX_MIRRORUPDOWN},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.viewFlags);
        d.viewFlags = c.viewFlags;
        calls.clear();
        d.present();
        EXPECT_EQ(calls, (std::vector<std::string>{"primary.Blt<-front"}));
        EXPECT_EQ(primary.fxEffects, c.effects);
        EXPECT_EQ(primary.fxSize, DWORD(sizeof(DDBLTFX)));
        // DDBLT_DDFX makes the blit use the effects in the DDBLTFX; without that flag they would
        // have no effect.
        EXPECT_EQ(primary.bltFlags, DWORD(DDBLT_ASYNC | DDBLT_DDFX));
        ASSERT_TRUE(primary.bltWithSourceRect);
        EXPECT_EQ(primary.bltSource.left, 0);
        EXPECT_EQ(primary.bltSource.top, 0);
        // Right and bottom are exclusive, so 256 takes in columns and rows 0 to 255.
        EXPECT_EQ(primary.bltSource.right, 256);
        EXPECT_EQ(primary.bltSource.bottom, 256);
        EXPECT_TRUE(primary.bltWithDestination);
    }
}

TEST_F(FakeSurfaces, ReleaseGivesBackEveryObjectInItsOrder) {
    // FakeSurface can stand in for the clipper and the DirectDraw object too, because Release has
    // the same slot in all three interfaces.
    FakeSurface clipper{fakeSurfaceTable.slots, "clipper", &calls};
    FakeSurface directDraw{fakeSurfaceTable.slots, "directDraw", &calls};
    d.clipper = reinterpret_cast<IDirectDrawClipper*>(&clipper);
    d.directDraw = reinterpret_cast<IDirectDraw7*>(&directDraw);
    d.release();
    // The DirectDraw object goes last, after the clipper and surfaces that belong to it.
    EXPECT_EQ(calls, (std::vector<std::string>{"clipper.Release", "primary.Release", "front.Release", "work.Release",
                                               "directDraw.Release"}));
    EXPECT_EQ(d.clipper, nullptr);
    EXPECT_EQ(d.primarySurface, nullptr);
    EXPECT_EQ(d.frontSurface, nullptr);
    EXPECT_EQ(d.workSurface, nullptr);
    EXPECT_EQ(d.directDraw, nullptr);
    EXPECT_EQ(d.renderBuffer, nullptr);
    EXPECT_EQ(d.frameBuffer, nullptr);
}

// The destination is the client area in screen coordinates, whatever its size.
TEST_F(StandInWindow, PresentCoversTheClientAreaOnTheScreen) {
    if (window == nullptr) GTEST_SKIP() << "no desktop to open a window on";
    std::vector<std::string> calls;
    FakeSurface primary{fakeSurfaceTable.slots, "primary", &calls};
    FakeSurface front{fakeSurfaceTable.slots, "front", &calls};
    // Declared after the log and the fakes, so it is destroyed before them and its pointers never
    // outlast what they point to. It needs no picture buffers, as present() works on surfaces
    // alone.
    Display d;
    d.primarySurface = asSurface(primary);
    d.frontSurface = asSurface(front);
    // Two sizes in a row show that the destination is worked out anew at every present().
    for (SIZE outer : {SIZE{300, 200}, SIZE{640, 480}}) {
        // SWP_NOMOVE makes the two zeros for the position ignored; only the outer size changes.
        SetWindowPos(window, HWND_TOP, 0, 0, outer.cx, outer.cy, SWP_NOMOVE);
        RECT client{};
        GetClientRect(window, &client);
        POINT topLeft{0, 0};
        // The client size is also the lower right corner in client coordinates, so converting both
        // corners gives the expected screen rectangle without the window's frame.
        POINT bottomRight{client.right, client.bottom};
        ClientToScreen(window, &topLeft);
        ClientToScreen(window, &bottomRight);
        d.present();
        ASSERT_TRUE(primary.bltWithDestination);
        EXPECT_EQ(primary.bltDestination.left, topLeft.x);
        EXPECT_EQ(primary.bltDestination.top, topLeft.y);
        EXPECT_EQ(primary.bltDestination.right, bottomRight.x);
        EXPECT_EQ(primary.bltDestination.bottom, bottomRight.y);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"primary.Blt<-front", "primary.Blt<-front"}));
}

}  // namespace
