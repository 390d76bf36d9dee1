// The main window's context menu and window procedure, driven with messages
// under Wine. The window is message-only: it needs no desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/devices.h"
#include "core/processor.h"
#include "host/display.h"
#include "host/menu_commands.h"
#include "host/shell.h"
#include "monitor/monitor.h"
#include "support/console_capture.h"
#include "win32/message_boxes.h"

namespace {

// One line per menu item: the labels from the root down, then "=id"; a
// separator shows as "-"; a checked or greyed item is marked.
void describeMenu(HMENU menu, const std::string& prefix, std::vector<std::string>& lines) {
    // The count is -1 when the handle is not a menu, so the loop then adds no lines instead of
    // failing.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char label[64] = {};
        MENUITEMINFOA item{};
        // The structure size must be set before the call, and cch goes in as the room in label: a
        // text longer than 63 characters would arrive cut short.
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        item.dwTypeData = label;
        item.cch = sizeof label;
        // TRUE asks by position, not by id, because separators and submenu entries have no id that
        // would identify them.
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
        std::string line = prefix;
        if (item.fType & MFT_SEPARATOR) {
            line += "-";
        } else {
            line += label;
            // Only an item without a submenu gets its id, so a parent such as "Emulation>Priority"
            // shows as a bare path.
            if (item.hSubMenu == nullptr) line += "=" + std::to_string(item.wID);
        }
        if (item.fState & MFS_CHECKED) line += " checked";
        // A separator is always disabled; only a command item can be greyed.
        if ((item.fState & MFS_GRAYED) && !(item.fType & MFT_SEPARATOR)) line += " greyed";
        lines.push_back(line);
        // The children follow their parent at once, which makes the list a depth-first walk. From
        // prefix "Emulation>" and label "Priority" the next level gets "Emulation>Priority>", so
        // its items begin with the full path.
        if (item.hSubMenu != nullptr) describeMenu(item.hSubMenu, prefix + label + ">", lines);
    }
}

// buildMenus fills popupMenu and both priority submenus. The whole list is compared, so a moved
// item, a renumbered command or a leftover " checked" or " greyed" mark makes the test fail.
TEST(MainWindowMenu, TreeHasEveryLabelSeparatorAndCommandInOrder) {
    buildMenus();
    std::vector<std::string> lines;
    describeMenu(popupMenu, "", lines);
    const std::vector<std::string> expected = {
        "File",
        "File>Exit=0",
        "Emulation",
        "Emulation>Run=7",
        "Emulation>Stop=8",
        "Emulation>-",
        "Emulation>Hard Reset=5",
        "Emulation>Soft Reset=6",
        "Emulation>-",
        "Emulation>Priority",
        "Emulation>Priority>MC68K",
        "Emulation>Priority>MC68K>Time Critical=9",
        "Emulation>Priority>MC68K>Highest=10",
        "Emulation>Priority>MC68K>High=11",
        "Emulation>Priority>MC68K>Normal=12",
        "Emulation>Priority>MC68K>Low=13",
        "Emulation>Priority>MC68K>Lowest=14",
        "Emulation>Priority>MC68K>Idle=15",
        "Emulation>Priority>RTI",
        "Emulation>Priority>RTI>Time Critical=16",
        "Emulation>Priority>RTI>Highest=17",
        "Emulation>Priority>RTI>High=18",
        "Emulation>Priority>RTI>Normal=19",
        "Emulation>Priority>RTI>Low=20",
        "Emulation>Priority>RTI>Lowest=21",
        "Emulation>Priority>RTI>Idle=22",
        "Window",
        "Window>Maximize=23",
        "Window>Minimize=24",
        "Window>-",
        "Window>GFX_SIZE=25",
        "Window>WIN_SIZE=26",
        "Window>-",
        "Window>Flip V=27",
        "Window>Flip H=28",
        "Window>-",
        "Window>R Rotate 000=29",
        "Window>R Rotate 090=30",
        "Window>R Rotate 180=31",
        "Window>R Rotate 270=32",
        "Window>-",
        "Window>VI NULL=33",
        "Window>VI MEMV=34",
        "Window>VI TEST color=35",
        "Window>VI TEST alpha=36",
        "Help",
        "Help>Version=1",
        "Help>-",
        "Help>zlib=4",
    };
    EXPECT_EQ(lines, expected);

    // The two radio groups are the submenus that hold the priority items.
    EXPECT_EQ(GetMenuItemID(mc68kPriorityMenu, 0), IDM_PRIORITY_MC68K);
    // Positions count from 0, so position 6 is the seventh entry, "Idle=22" in the list above; the
    // ids in a group have to be consecutive for base + 6 to match.
    EXPECT_EQ(GetMenuItemID(rtiPriorityMenu, 6), IDM_PRIORITY_RTI + 6);
}

// A message-only window with the main window's procedure stands in for mainWindow.
class MainWindowTest : public ::testing::Test {
protected:
    // Puts the shared globals in a known state: a fresh window, a settings file of the test's own,
    // and zero flags, request byte and source. The derived fixtures and the tests set only what
    // differs from that.
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = mainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QUELM_MAIN_TEST";
        // The class stays registered for the life of the process, so from the second test on this
        // call fails and the earlier registration serves. The result is therefore not checked; the
        // window handle below is.
        RegisterClassA(&windowClass);
        mainWindow = CreateWindowExA(0, "QUELM_MAIN_TEST", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(mainWindow, nullptr);
        savedSettingsPath = settingsPath;
        // The program's path is a fixed character array, so the test's path is copied into it, cut
        // to fit, and the old text is kept as a string for TearDown.
        std::snprintf(settingsPath, sizeof settingsPath, "%s", settingsFile.c_str());
        processorCore.controlFlags().store(0);
        processorCore.interruptRequests[0].store(0);
        display.viewFlags = 0;
        display.videoInput = 0;
    }
    void TearDown() override {
        destroyQuietly();
        std::snprintf(settingsPath, sizeof settingsPath, "%s", savedSettingsPath.c_str());
        std::remove(settingsFile.c_str());
        // The shutdown tests put pseudo handles here. These need no closing, but they must not
        // stay behind for a later test to use.
        threadHandles[THREAD_CPU] = nullptr;
        threadHandles[THREAD_RTI] = nullptr;
        display.viewFlags = 0;
    }

    // The window belongs to this thread, so SendMessageA calls the procedure directly and the
    // effects are complete on return. In wParam the low word is the command id and the high word
    // is 0 for a menu.
    LRESULT command(uint32_t id) { return SendMessageA(mainWindow, WM_COMMAND, id, 0); }

    // The next message waiting for this thread, if it is the given one.
    bool takeMessage(UINT message, MSG& msg) { return PeekMessageA(&msg, nullptr, message, message, PM_REMOVE) != 0; }

    // Leaves no window and no queued message behind, so the next test starts with an empty queue.
    void destroyQuietly() {
        // Destroying sends WM_DESTROY, which would shut down once more: detach the procedure first.
        SetWindowLongPtrA(mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
        DestroyWindow(mainWindow);
        mainWindow = nullptr;
        MSG msg;
        // With no window and no range given, this removes everything queued for the thread,
        // including a WM_QUIT, which belongs to no window and would otherwise be found by the next
        // test.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    std::string settingsFile = temporaryPath("main_window.ini");
    std::string savedSettingsPath;
};

// before and after are the complete flag word, so a case also proves that the bits its command
// does not own survive.
struct ViewCase {
    uint32_t command;
    uint32_t before;
    uint32_t after;
};

// The parameter interface is added beside the fixture, so the window setup of MainWindowTest is
// reused and GetParam becomes available.
class ViewCommandTest : public MainWindowTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewCommandTest, ChangesOnlyItsBitsOfTheViewFlags) {
    const ViewCase& c = GetParam();
    // SetUp has already cleared the flags, so the starting value must be set here, after it and
    // before the command.
    display.viewFlags = c.before;
    command(c.command);
    EXPECT_EQ(display.viewFlags, c.after);
    EXPECT_EQ(display.videoInput, 0u);
}

// The cases cover three kinds of change. A flip toggles its bit: Flip V on V and H leaves H. A
// rotation replaces the old one: 090 on H with 180 gives H with 090. The size commands set or
// clear one bit. The last case has 1 in the high word and still flips, so only the low word
// selects the command.
INSTANTIATE_TEST_SUITE_P(
    Commands, ViewCommandTest,
    ::testing::Values(ViewCase{IDM_FLIP_V, 0, VIEW_FLIP_V}, ViewCase{IDM_FLIP_V, VIEW_FLIP_V | VIEW_FLIP_H, VIEW_FLIP_H},
                      ViewCase{IDM_FLIP_H, VIEW_FLIP_V, VIEW_FLIP_V | VIEW_FLIP_H},
                      ViewCase{IDM_FLIP_H, VIEW_FLIP_H | VIEW_ROTATE_270, VIEW_ROTATE_270},
                      ViewCase{IDM_ROTATE_090, VIEW_FLIP_H | VIEW_ROTATE_180, VIEW_FLIP_H | VIEW_ROTATE_090},
                      ViewCase{IDM_ROTATE_000, VIEW_ROTATE_270 | VIEW_FLIP_V, VIEW_FLIP_V},
                      ViewCase{IDM_ROTATE_180, VIEW_ROTATE_090, VIEW_ROTATE_180},
                      ViewCase{IDM_ROTATE_270, VIEW_WIN_SIZE, VIEW_WIN_SIZE | VIEW_ROTATE_270},
                      ViewCase{IDM_WIN_SIZE, VIEW_FLIP_H, VIEW_FLIP_H | VIEW_WIN_SIZE},
                      ViewCase{IDM_GFX_SIZE, VIEW_WIN_SIZE | VIEW_ROTATE_090, VIEW_ROTATE_090},
                      // Ids without a command change nothing.
                      ViewCase{2, VIEW_FLIP_H, VIEW_FLIP_H}, ViewCase{3, VIEW_FLIP_V, VIEW_FLIP_V},
                      ViewCase{37, VIEW_ROTATE_090, VIEW_ROTATE_090}, ViewCase{0x10000 | IDM_FLIP_H, 0, VIEW_FLIP_H}));

// Holds the control flags and the byte of request slot 0 around one command. Both are checked in
// each case, so a reset that touched the flags, or a run that touched the request, would show.
struct ProcessorCase {
    uint32_t command;
    uint32_t flagsBefore;
    uint32_t flagsAfter;
    uint8_t requestBefore;
    uint8_t requestAfter;
};

class ProcessorCommandTest : public MainWindowTest, public ::testing::WithParamInterface<ProcessorCase> {};

TEST_P(ProcessorCommandTest, ChangesTheControlFlagsAndRequestByte) {
    const ProcessorCase& c = GetParam();
    processorCore.controlFlags().store(c.flagsBefore);
    processorCore.interruptRequests[0].store(c.requestBefore);
    command(c.command);
    EXPECT_EQ(processorCore.flags(), c.flagsAfter);
    EXPECT_EQ(processorCore.interruptRequests[0].load(), c.requestAfter);
}

// Run adds the active bit and Stop removes it, and both leave the DISP bits and repeated use
// alone. A reset sets bit 7 of the request byte: 0x05 becomes 0x85, and 0x80 stays 0x80.
INSTANTIATE_TEST_SUITE_P(
    Commands, ProcessorCommandTest,
    ::testing::Values(ProcessorCase{IDM_RUN, INITIAL_CONTROL_FLAGS, INITIAL_CONTROL_FLAGS | PROCESSOR_ACTIVE, 0, 0},
                      ProcessorCase{IDM_RUN, PROCESSOR_ACTIVE | DISP_CODE, PROCESSOR_ACTIVE | DISP_CODE, 0, 0},
                      ProcessorCase{IDM_STOP, PROCESSOR_ACTIVE | DISP_REGISTER, DISP_REGISTER, 0, 0},
                      ProcessorCase{IDM_STOP, DISP_ENABLE_BRKPOINT, DISP_ENABLE_BRKPOINT, 0, 0},
                      // The resets only mark slot 0 pending and keep its level bits.
                      ProcessorCase{IDM_HARD_RESET, PROCESSOR_ACTIVE, PROCESSOR_ACTIVE, 0x05, 0x85},
                      ProcessorCase{IDM_SOFT_RESET, 0, 0, 0x00, 0x80},
                      ProcessorCase{IDM_SOFT_RESET, 0, 0, 0x80, 0x80},
                      ProcessorCase{2, PROCESSOR_ACTIVE, PROCESSOR_ACTIVE, 0x01, 0x01}));

// A press on the client area is turned into a press on the caption, which is how a window without
// a title bar can be dragged. The message is taken from the queue and not dispatched, so no move
// loop starts here.
TEST_F(MainWindowTest, LeftButtonPostsACaptionGrabWithTheSameCoordinates) {
    // The x coordinate goes in the low word and y in the high word: 17 and 200 give 0x00C80011.
    const LPARAM at = MAKELPARAM(17, 200);
    EXPECT_EQ(SendMessageA(mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, at), 0);
    MSG msg;
    ASSERT_TRUE(takeMessage(WM_NCLBUTTONDOWN, msg));
    EXPECT_EQ(msg.hwnd, mainWindow);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(msg.lParam, at);
}

// Exit, the monitor's q (endProgram), WM_CLOSE and WM_DESTROY all shut down
// alike: priorities saved, processor stopped, one quit message with code 0.
struct ShutDownCase {
    // name becomes the test's suffix, so it must be unique and made of letters, digits or
    // underscores. trigger is a plain function pointer, so the lambdas below cannot capture
    // anything.
    const char* name;
    void (*trigger)();
};

class ShutDownTest : public MainWindowTest, public ::testing::WithParamInterface<ShutDownCase> {};

TEST_P(ShutDownTest, SavesStopsAndQuits) {
    // The pseudo handle of the running thread stands in for both workers. Its priority is normal,
    // which is the number 0, and that is the value expected in the settings file below.
    threadHandles[THREAD_CPU] = GetCurrentThread();
    threadHandles[THREAD_RTI] = GetCurrentThread();
    processorCore.controlFlags().store(PROCESSOR_ACTIVE | DISP_CODE);
    GetParam().trigger();
    // Only the active bit goes; the display selection set above must still be there.
    EXPECT_EQ(processorCore.flags(), DISP_CODE);
    MSG msg;
    ASSERT_TRUE(takeMessage(WM_QUIT, msg));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(takeMessage(WM_QUIT, msg)) << "one quit message only";
    // The default 99 is what a missing key would return, so reading 0 proves that the value was
    // written.
    EXPECT_EQ(readSettingInt("priority", "m68k", 99), 0);
    EXPECT_EQ(readSettingInt("priority", "rti", 99), 0);
    // Handling WM_CLOSE must not fall through to the default procedure, which would destroy the
    // window.
    EXPECT_TRUE(IsWindow(mainWindow)) << "the window goes with the process";
}

// The Destroy case only sends the message, so the window itself still exists afterwards, as the
// test requires.
INSTANTIATE_TEST_SUITE_P(
    Paths, ShutDownTest,
    ::testing::Values(ShutDownCase{"Exit", [] { SendMessageA(mainWindow, WM_COMMAND, IDM_EXIT, 0); }},
                      ShutDownCase{"MonitorQuit", [] { endProgram(); }},
                      ShutDownCase{"Close", [] { EXPECT_EQ(SendMessageA(mainWindow, WM_CLOSE, 0, 0), 0); }},
                      ShutDownCase{"Destroy", [] { EXPECT_EQ(SendMessageA(mainWindow, WM_DESTROY, 0, 0), 0); }}),
    [](const ::testing::TestParamInfo<ShutDownCase>& info) { return std::string(info.param.name); });

// ---- the credit box ----

TEST_F(MainWindowTest, VersionShowsTheCreditBoxOwnedByTheMainWindow) {
    // The list is copied out while the recorder is alive, so the checks below do not depend on
    // what remains after it goes out of scope.
    std::vector<RecordedBox> boxes;
    {
        MessageBoxRecorder recorder;
        command(IDM_VERSION);
        boxes = recorder.boxes();
    }

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, mainWindow);
    EXPECT_EQ(boxes[0].caption, "Credit");
    EXPECT_EQ(boxes[0].type, UINT(MB_OK));
    // The product and its edition, then a second line that begins with a tab.
    EXPECT_EQ(boxes[0].text, "QUELM V7 - MC68000 personal computer emulator\n\tby the quelm developers");
}

// ---- picture sources ----

struct SourceCase {
    // before and after are the full source value, of which the command may change only the low
    // byte; black says what the composed frame must look like afterwards.
    uint32_t command;
    uint32_t before;
    uint32_t after;
    bool black;  // every composed pixel is opaque black
};

// The display's buffers without DirectDraw: the commands render and compose,
// and the conversion and presentation find no surface.
class SourceCommandTest : public MainWindowTest, public ::testing::WithParamInterface<SourceCase> {
protected:
    // The base setup comes first because it resets the source and creates the window. The memory
    // map is built before main RAM is filled, and the buffers are allocated before a test writes
    // to the frame buffer.
    void SetUp() override {
        MainWindowTest::SetUp();
        buildMemoryMap();
        // Fills the first 0x60000 bytes with ones, so that the memory source has something other
        // than black to show in its case.
        std::memset(mainRam.data, 0xFF, 0x60000);
        display.allocateBuffers();
        display.resetMemoryView();
    }
    void TearDown() override {
        display.freeBuffers();
        // The base TearDown resets the view flags but not the source, so that is done here.
        display.videoInput = 0;
        MainWindowTest::TearDown();
    }

    // Compares raw bytes, not pixels, so it recognises a buffer that still holds a memset pattern
    // throughout.
    bool frameIs(uint8_t value) const {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(display.frameBuffer);
        for (uint32_t i = 0; i < PICTURE_WIDTH * PICTURE_HEIGHT * sizeof(Pixel); ++i)
            if (bytes[i] != value) return false;
        return true;
    }
    // Opaque black needs alpha 0xFF as well, so a buffer of zero bytes does not count as black.
    bool frameIsBlack() const {
        for (uint32_t i = 0; i < PICTURE_WIDTH * PICTURE_HEIGHT; ++i) {
            const Pixel& p = display.frameBuffer[i];
            if (p.alpha != 0xFF || p.red != 0 || p.green != 0 || p.blue != 0) return false;
        }
        return true;
    }
};

TEST_P(SourceCommandTest, SetsTheLowByteOfTheSourceAndDrawsIt) {
    const SourceCase& c = GetParam();
    display.videoInput = c.before;
    display.viewFlags = VIEW_FLIP_H | VIEW_ROTATE_090;
    // The pattern tells an untouched frame from a drawn one. Bytes of 0x77 are not black either,
    // so without the check against this pattern the cases that expect a picture would pass even if
    // nothing was drawn.
    std::memset(display.frameBuffer, 0x77, PICTURE_WIDTH * PICTURE_HEIGHT * sizeof(Pixel));
    command(c.command);
    EXPECT_EQ(display.videoInput, c.after);
    EXPECT_EQ(display.viewFlags, VIEW_FLIP_H | VIEW_ROTATE_090);
    // The frame buffer was composed afresh from the new source.
    EXPECT_FALSE(frameIs(0x77));
    EXPECT_EQ(frameIsBlack(), c.black);
}

// Upper bits in before show that they are kept: 0x12345600 with VI_MEMV becomes 0x12345600 with
// VI_NULL. The cases with nothing above the low byte show that no such bits are added.
INSTANTIATE_TEST_SUITE_P(
    Commands, SourceCommandTest,
    ::testing::Values(SourceCase{IDM_VI_NULL, VI_TEST_COLOR, VI_NULL, true},
                      SourceCase{IDM_VI_NULL, 0x12345600 | VI_MEMV, 0x12345600 | VI_NULL, true},
                      SourceCase{IDM_VI_MEMV, 0xAB00 | VI_TEST_ALPHA, 0xAB00 | VI_MEMV, false},
                      SourceCase{IDM_VI_TEST_COLOR, 0x100, 0x100 | VI_TEST_COLOR, false},
                      SourceCase{IDM_VI_TEST_ALPHA, VI_NULL, VI_TEST_ALPHA, false}));

// ---- the real window (skipped where there is no desktop) ----

// Every call on a fake surface is the presentation's Blt; on x64 the caller
// cleans up, so one body serves the signature.
struct FakeSurface {
    // A COM call reads the method table through the object's first member, so this pointer has to
    // stay first.
    void** vtable;
};

std::string paintEvents;  // P: WM_PAINT arrives, E: WM_ERASEBKGND, B: the picture is presented
// Written by each fakeBlt call, so a test must set it before the repaint it wants to judge.
bool invalidAtPresent = false;

// Asks at the moment of presentation whether part of the window still awaits repainting. FALSE
// keeps the question from sending an erase of its own, which would disturb the recorded order. The
// return value 0 reports success to the caller.
HRESULT STDMETHODCALLTYPE fakeBlt(FakeSurface*) {
    paintEvents += 'B';
    invalidAtPresent = GetUpdateRect(mainWindow, nullptr, FALSE) != 0;
    return 0;
}

// Empty until the paint test fills it, and shared by both surfaces. It must be filled before
// either surface is handed to the display.
void* fakeSurfaceTable[64];
FakeSurface fakePrimary{fakeSurfaceTable};
FakeSurface fakeFront{fakeSurfaceTable};

// Notes the message before passing it on, so 'P' is recorded ahead of the erase and the
// presentation that happen while the paint is being handled.
LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) paintEvents += 'P';
    if (message == WM_ERASEBKGND) paintEvents += 'E';
    return mainWindowProc(window, message, wParam, lParam);
}

// Unlike MainWindowTest, this fixture opens no window: each test creates its own and skips when
// that fails. TearDown must therefore cope with no window, with one already destroyed and with one
// left open by a failed assertion.
class RealMainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedMainWindow = mainWindow;
        savedSettingsPath = settingsPath;
        std::snprintf(settingsPath, sizeof settingsPath, "%s", settingsFile.c_str());
    }
    void TearDown() override {
        // The test's own window is destroyed only if it is still there: a test that has cleaned up
        // sets mainWindow to null, and the window saved in SetUp is not this fixture's to destroy.
        if (mainWindow != nullptr && mainWindow != savedMainWindow) {
            // Destroying sends WM_DESTROY, which would shut down: detach the procedure first.
            SetWindowLongPtrA(mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
            DestroyWindow(mainWindow);
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        mainWindow = savedMainWindow;
        // The fake surfaces are static objects, so they are simply detached, not released; left in
        // place, they would receive later presentations.
        display.primarySurface = nullptr;
        display.frontSurface = nullptr;
        display.viewFlags = 0;
        std::snprintf(settingsPath, sizeof settingsPath, "%s", savedSettingsPath.c_str());
        std::remove(settingsFile.c_str());
    }

    HWND savedMainWindow = nullptr;
    std::string settingsFile = temporaryPath("real_main_window") + ".ini";
    std::string savedSettingsPath;
};

// Runs three settings files through createMainWindow. A missing key and an empty one must both
// give an empty title, and a given name must appear unchanged.
TEST_F(RealMainWindowTest, TheWindowIsAVisibleCaptionlessPopupTitledByTheSettings) {
    struct Case {
        const char* name;
        const char* file;
        const char* title;
    } cases[] = {{"no version_name", "[system]\r\nzip=roms.zip\r\n", ""},
                 {"empty version_name", "[system]\r\nversion_name=\r\n", ""},
                 {"a version_name", "[system]\r\nversion_name=QUELM test edition\r\n", "QUELM test edition"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(settingsFile, std::ios::binary) << c.file; }
        // The stream above is closed at the end of its own block, so the text is in the file
        // before the window looks up its title.
        HWND window = createMainWindow(GetModuleHandleA(nullptr));
        if (window == nullptr) GTEST_SKIP() << "no desktop to open a window on";
        EXPECT_EQ(mainWindow, window);

        char className[32] = {};
        GetClassNameA(window, className, sizeof className);
        EXPECT_STREQ(className, "QUELM_MAIN");
        WNDCLASSA windowClass{};
        ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "QUELM_MAIN", &windowClass));
        EXPECT_EQ(windowClass.style, UINT(CS_HREDRAW | CS_VREDRAW));
        // A system colour used as a class brush is given as its index plus one, because index 0
        // could not be told from no brush.
        EXPECT_EQ(windowClass.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        EXPECT_EQ(windowClass.lpszMenuName, nullptr);

        const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
        const LONG_PTR wanted = WS_POPUP | WS_BORDER | WS_SYSMENU | WS_VISIBLE | WS_THICKFRAME;
        // The mask keeps the wanted bits and those that must be absent. WS_CAPTION is WS_BORDER
        // together with WS_DLGFRAME, and the border is wanted, so a caption would show as the
        // extra WS_DLGFRAME bit and break the equality.
        EXPECT_EQ(style & (wanted | WS_CAPTION | WS_CHILD), wanted);
        char title[256] = {};
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ(title, c.title);

        // Each pass needs a new window, as the title is checked once per creation. The procedure
        // is detached first so that WM_DESTROY does not start a shutdown between passes.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
        DestroyWindow(window);
        // Tells TearDown that nothing is left to destroy.
        mainWindow = nullptr;
    }
}

// A repaint validates the window before the picture is presented, so nothing
// erases it afterwards: the last converted picture stays on the screen.
TEST_F(RealMainWindowTest, ARepaintPresentsThePictureLast) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    // The window gets the recording wrapper in place of mainWindowProc, so the real handling runs
    // while its order is noted.
    windowClass.lpfnWndProc = recordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "QUELM_MAIN_PAINT_TEST";
    RegisterClassA(&windowClass);
    mainWindow = CreateWindowExA(0, "QUELM_MAIN_PAINT_TEST", "", WS_POPUPWINDOW | WS_VISIBLE | WS_THICKFRAME, 20,
                                 20, 200, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (mainWindow == nullptr) GTEST_SKIP() << "no desktop to open a window on";
    // Every slot leads to fakeBlt, so the test needs no knowledge of where Blt sits in the table.
    for (void*& entry : fakeSurfaceTable) entry = reinterpret_cast<void*>(fakeBlt);
    display.primarySurface = reinterpret_cast<IDirectDrawSurface7*>(&fakePrimary);
    display.frontSurface = reinterpret_cast<IDirectDrawSurface7*>(&fakeFront);
    // Finishes any repaint still due from showing the window, so that it is not counted in the
    // first pass below.
    UpdateWindow(mainWindow);

    for (uint32_t flags : {0u, VIEW_FLIP_H, VIEW_FLIP_V | VIEW_FLIP_H}) {
        SCOPED_TRACE(flags);
        display.viewFlags = flags;
        paintEvents.clear();
        // Starts at the failing value, so the check below passes only if a presentation really ran
        // and found the window validated.
        invalidAtPresent = true;
        // TRUE requests a background erase too, the very step that could wipe the picture if it
        // came late. UpdateWindow then sends WM_PAINT directly, without a message loop, so the
        // record is complete when it returns.
        InvalidateRect(mainWindow, nullptr, TRUE);
        UpdateWindow(mainWindow);
        // Stops here on an empty record, because front and back below need at least one character.
        ASSERT_FALSE(paintEvents.empty());
        EXPECT_EQ(paintEvents.front(), 'P');
        // A record such as "PEB" passes: paint, erase, present. "PBE" would mean the picture was
        // erased after it was shown, and a second 'B' that it was presented twice.
        EXPECT_EQ(paintEvents.back(), 'B') << paintEvents;
        EXPECT_EQ(std::count(paintEvents.begin(), paintEvents.end(), 'B'), 1) << paintEvents;
        EXPECT_FALSE(invalidAtPresent) << "presented before the window was validated";
        // Nothing may be left to repaint, or another WM_PAINT would follow and the cycle would
        // start again.
        EXPECT_EQ(GetUpdateRect(mainWindow, nullptr, FALSE), FALSE);
    }
}

}  // namespace
