// The main window's context menu and window procedure, driven with messages
// under Wine. The window is message-only: it needs no desktop.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/processor.h"
#include "host/display.h"
#include "host/menu_commands.h"
#include "host/shell.h"
#include "monitor/monitor.h"
#include "support/console_capture.h"

namespace {

// One line per menu item: the labels from the root down, then "=id"; a
// separator shows as "-"; a checked or greyed item is marked.
void describeMenu(HMENU menu, const std::string& prefix, std::vector<std::string>& lines) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char label[64] = {};
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        item.dwTypeData = label;
        item.cch = sizeof label;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
        std::string line = prefix;
        if (item.fType & MFT_SEPARATOR) {
            line += "-";
        } else {
            line += label;
            if (item.hSubMenu == nullptr) line += "=" + std::to_string(item.wID);
        }
        if (item.fState & MFS_CHECKED) line += " checked";
        // A separator is always disabled; only a command item can be greyed.
        if ((item.fState & MFS_GRAYED) && !(item.fType & MFT_SEPARATOR)) line += " greyed";
        lines.push_back(line);
        if (item.hSubMenu != nullptr) describeMenu(item.hSubMenu, prefix + label + ">", lines);
    }
}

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
    EXPECT_EQ(GetMenuItemID(rtiPriorityMenu, 6), IDM_PRIORITY_RTI + 6);
}

// A message-only window with the main window's procedure stands in for mainWindow.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = mainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QUELM_MAIN_TEST";
        RegisterClassA(&windowClass);
        mainWindow = CreateWindowExA(0, "QUELM_MAIN_TEST", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(mainWindow, nullptr);
        savedSettingsPath = settingsPath;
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
        threadHandles[THREAD_CPU] = nullptr;
        threadHandles[THREAD_RTI] = nullptr;
        display.viewFlags = 0;
    }

    LRESULT command(uint32_t id) { return SendMessageA(mainWindow, WM_COMMAND, id, 0); }

    // The next message waiting for this thread, if it is the given one.
    bool takeMessage(UINT message, MSG& msg) { return PeekMessageA(&msg, nullptr, message, message, PM_REMOVE) != 0; }

    void destroyQuietly() {
        // Destroying sends WM_DESTROY, which would shut down once more: detach the procedure first.
        SetWindowLongPtrA(mainWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
        DestroyWindow(mainWindow);
        mainWindow = nullptr;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    std::string settingsFile = temporaryPath("main_window.ini");
    std::string savedSettingsPath;
};

struct ViewCase {
    uint32_t command;
    uint32_t before;
    uint32_t after;
};

class ViewCommandTest : public MainWindowTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewCommandTest, ChangesOnlyItsBitsOfTheViewFlags) {
    const ViewCase& c = GetParam();
    display.viewFlags = c.before;
    command(c.command);
    EXPECT_EQ(display.viewFlags, c.after);
    EXPECT_EQ(display.videoInput, 0u);
}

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

TEST_F(MainWindowTest, LeftButtonPostsACaptionGrabWithTheSameCoordinates) {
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
    const char* name;
    void (*trigger)();
};

class ShutDownTest : public MainWindowTest, public ::testing::WithParamInterface<ShutDownCase> {};

TEST_P(ShutDownTest, SavesStopsAndQuits) {
    threadHandles[THREAD_CPU] = GetCurrentThread();
    threadHandles[THREAD_RTI] = GetCurrentThread();
    processorCore.controlFlags().store(PROCESSOR_ACTIVE | DISP_CODE);
    GetParam().trigger();
    EXPECT_EQ(processorCore.flags(), DISP_CODE);
    MSG msg;
    ASSERT_TRUE(takeMessage(WM_QUIT, msg));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_FALSE(takeMessage(WM_QUIT, msg)) << "one quit message only";
    EXPECT_EQ(readSettingInt("priority", "m68k", 99), 0);
    EXPECT_EQ(readSettingInt("priority", "rti", 99), 0);
    EXPECT_TRUE(IsWindow(mainWindow)) << "the window goes with the process";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShutDownTest,
    ::testing::Values(ShutDownCase{"Exit", [] { SendMessageA(mainWindow, WM_COMMAND, IDM_EXIT, 0); }},
                      ShutDownCase{"MonitorQuit", [] { endProgram(); }},
                      ShutDownCase{"Close", [] { EXPECT_EQ(SendMessageA(mainWindow, WM_CLOSE, 0, 0), 0); }},
                      ShutDownCase{"Destroy", [] { EXPECT_EQ(SendMessageA(mainWindow, WM_DESTROY, 0, 0), 0); }}),
    [](const ::testing::TestParamInfo<ShutDownCase>& info) { return std::string(info.param.name); });

}  // namespace
