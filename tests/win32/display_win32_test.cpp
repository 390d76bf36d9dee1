// The display without DirectDraw objects: the picture commands change
// nothing on the screen and do not crash; the buffers are still built.
#include <gtest/gtest.h>

#include <windows.h>

#include <ddraw.h>

#include <cstring>
#include <vector>

#include "host/display.h"
#include "host/shell.h"

namespace {

using ConverterMethod = void (Display::*)(uint32_t, uint32_t);

const ConverterMethod CONVERTERS[] = {
    &Display::convert16Rot000, &Display::convert16Rot090, &Display::convert16Rot180, &Display::convert16Rot270,
    &Display::convert24Rot000, &Display::convert24Rot090, &Display::convert24Rot180, &Display::convert24Rot270,
    &Display::convert32Rot000, &Display::convert32Rot090, &Display::convert32Rot180, &Display::convert32Rot270,
};

TEST(DisplayWithoutDirectDraw, PictureCommandsDoNothingButBuildTheBuffers) {
    Display d;
    d.allocateBuffers();
    d.resetMemoryView();
    ASSERT_EQ(d.directDraw, nullptr);
    ASSERT_EQ(d.primarySurface, nullptr);
    ASSERT_EQ(d.workSurface, nullptr);

    for (uint32_t flags : {VIEW_ROTATE_000, VIEW_ROTATE_090 | VIEW_FLIP_H, VIEW_ROTATE_180 | VIEW_FLIP_V,
                           VIEW_ROTATE_270 | VIEW_FLIP_H | VIEW_FLIP_V}) {
        d.viewFlags = flags;
        d.videoInput = VI_TEST_COLOR;
        d.render();
        d.compose();
        d.update();
        d.present();
    }
    for (ConverterMethod convert : CONVERTERS) (d.*convert)(PICTURE_WIDTH, PICTURE_HEIGHT);

    const Pixel rendered = d.renderBuffer[255 * PICTURE_WIDTH + 255];
    EXPECT_EQ(rendered.alpha, 0xFF);
    EXPECT_EQ(rendered.red, 0);
    EXPECT_EQ(rendered.green, 254);
    EXPECT_EQ(rendered.blue, 254);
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
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "QUELM_DISPLAY_TEST", "", WS_POPUPWINDOW | WS_VISIBLE | WS_THICKFRAME, 40, 30, 300,
                                 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        savedMainWindow = mainWindow;
        mainWindow = window;
    }
    void TearDown() override {
        mainWindow = savedMainWindow;
        if (window != nullptr) DestroyWindow(window);
    }
    HWND window = nullptr;
    HWND savedMainWindow = nullptr;
};

TEST_F(StandInWindow, FitWindowGivesThePictureSizedClientArea) {
    if (window == nullptr) GTEST_SKIP() << "no desktop to open a window on";
    Display d;
    d.viewFlags = VIEW_WIN_SIZE;
    d.fitWindow();
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 200);

    d.viewFlags = VIEW_ROTATE_090;
    d.fitWindow();
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 256);
    EXPECT_EQ(client.bottom, 256);
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 40);  // kept its position
    EXPECT_EQ(outer.top, 30);
}

// Reads the pixel bytes at (row, column) of a surface.
std::vector<uint8_t> surfaceBytes(IDirectDrawSurface7* surface, uint32_t row, uint32_t column, uint32_t bytes) {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    if (FAILED(surface->Lock(nullptr, &description, DDLOCK_READONLY | DDLOCK_WAIT, nullptr))) return {};
    const uint8_t* at = static_cast<const uint8_t*>(description.lpSurface) + size_t(row) * description.lPitch +
                        size_t(column) * bytes;
    std::vector<uint8_t> result(at, at + bytes);
    surface->Unlock(nullptr);
    return result;
}

void fillSurface(IDirectDrawSurface7* surface, uint8_t value) {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof description;
    if (FAILED(surface->Lock(nullptr, &description, DDLOCK_WRITEONLY | DDLOCK_WAIT, nullptr))) return;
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
    if (bits != 16 && bits != 24 && bits != 32) {
        d.release();
        GTEST_SKIP() << bits << "-bit desktop";
    }
    const uint32_t bytes = bits / 8;
    // Green 253 and blue 253 at each depth, black, and the fourth byte kept.
    const std::vector<uint8_t> black = bits == 16 ? std::vector<uint8_t>{0x00, 0x00}
                                       : bits == 24 ? std::vector<uint8_t>{0x00, 0x00, 0x00}
                                                    : std::vector<uint8_t>{0x00, 0x00, 0x00, 0xAB};
    const std::vector<uint8_t> green = bits == 16 ? std::vector<uint8_t>{0xE0, 0x07}
                                       : bits == 24 ? std::vector<uint8_t>{0x00, 253, 0x00}
                                                    : std::vector<uint8_t>{0x00, 253, 0x00, 0xAB};
    const std::vector<uint8_t> blue = bits == 16 ? std::vector<uint8_t>{0x1F, 0x00}
                                      : bits == 24 ? std::vector<uint8_t>{253, 0x00, 0x00}
                                                   : std::vector<uint8_t>{253, 0x00, 0x00, 0xAB};

    fillSurface(d.workSurface, 0xAB);
    d.videoInput = VI_TEST_COLOR;
    d.render();
    d.compose();
    d.update();
    for (IDirectDrawSurface7* surface : {d.workSurface, d.frontSurface}) {
        EXPECT_EQ(surfaceBytes(surface, 0, 0, bytes), black);
        EXPECT_EQ(surfaceBytes(surface, 0, 255, bytes), green);
        EXPECT_EQ(surfaceBytes(surface, 255, 0, bytes), blue);
    }

    // A quarter turn: the top row becomes the right-hand column.
    d.viewFlags = VIEW_ROTATE_090;
    d.update();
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

}  // namespace
