// The main window: its context menu, its class and its window procedure.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>

#include "core/processor.h"
#include "host/display.h"
#include "host/menu_commands.h"
#include "host/priority.h"
#include "host/shell.h"
#include "monitor/monitor.h"

namespace {

// Builds the right-click menu and the main window, and turns window messages into actions on the
// display, the processor and the worker threads. A menu choice arrives at mainWindowProc as
// WM_COMMAND and goes on to runCommand, which changes display flags, redraws, or sets processor
// flags and thread priorities. Exit, closing the window and endProgram all reach shutDown through
// the window procedure, and its quit message ends the message loop. The menus must be built before
// a right click can show them, and most actions rely on mainWindow being set.
const char* const priorityLabels[PRIORITY_ITEM_COUNT] = {
    "Time Critical", "Highest", "High", "Normal", "Low", "Lowest", "Idle",
};

void appendItem(HMENU menu, uint32_t command, const char* label) {
    AppendMenuA(menu, MF_STRING, command, label);
}

void appendSeparator(HMENU menu) { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

// With MF_POPUP the command argument carries the submenu's handle. The submenu then belongs to its
// parent and is destroyed along with it.
void appendSubmenu(HMENU menu, HMENU submenu, const char* label) {
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), label);
}

// Gives the entries consecutive command numbers from firstCommand, which lets runCommand recover
// the entry's index by subtraction. The label order therefore has to agree with
// menuIndexToPriority.
HMENU priorityMenu(uint32_t firstCommand) {
    HMENU menu = CreatePopupMenu();
    for (uint32_t i = 0; i < PRIORITY_ITEM_COUNT; ++i)
        appendItem(menu, firstCommand + i, priorityLabels[i]);
    return menu;
}

// Replaces only the two rotation bits: flags 0x105 with VIEW_ROTATE_180 become 0x109, keeping the
// flip and size bits. The rotation takes effect in the pixel conversion, so the picture itself
// turns with the next display.update().
void setRotation(uint32_t rotation) {
    display.viewFlags = (display.viewFlags & ~VIEW_ROTATION_MASK) | rotation;
    display.fitWindow();
}

// The order matters, as each step consumes the result of the one before: render fills
// renderBuffer, compose makes frameBuffer from it, and update converts and shows that. The bits of
// videoInput above the low byte are kept, and source must fit in that byte.
void showPicture(uint32_t source) {
    display.videoInput = (display.videoInput & ~0xFFu) | source;
    display.render();
    display.compose();
    display.update();
}

void runCommand(uint32_t command) {
    switch (command) {
    case IDM_EXIT:
        // Sends the message without destroying the window; the window procedure answers it by
        // running shutDown.
        SendMessageA(mainWindow, WM_DESTROY, 0, 0);
        break;
    case IDM_VERSION:
        showMessageBox(mainWindow, "QUELM V7 - MC68000 personal computer emulator\n\tby the quelm developers", "Credit",
                       MB_OK);
        break;
    case IDM_ZLIB_LINK:
        ShellExecuteA(nullptr, nullptr, "https://zlib.net/", nullptr, nullptr, SW_SHOWNORMAL);
        break;
    // Both resets raise the same request. The atomic OR sets IRQ_PENDING and leaves the other bits
    // of the word as they are, even if another thread changes them at the same moment.
    case IDM_HARD_RESET:
    case IDM_SOFT_RESET:
        processorCore.interruptRequests[0].fetch_or(IRQ_PENDING, std::memory_order_relaxed);
        break;
    case IDM_RUN:
        processorCore.setFlags(PROCESSOR_ACTIVE);
        break;
    case IDM_STOP:
        processorCore.clearFlags(PROCESSOR_ACTIVE);
        // Holds up the window's thread for 10 ms after the flag is cleared. shutDown sends this
        // command and so waits here too.
        Sleep(10);
        break;
    case IDM_MAXIMIZE:
        ShowWindow(mainWindow, SW_SHOWMAXIMIZED);
        break;
    case IDM_MINIMIZE:
        ShowWindow(mainWindow, SW_MINIMIZE);
        break;
    case IDM_GFX_SIZE:
        // The flag has to be cleared first, because fitWindow returns at once while it is set.
        display.viewFlags &= ~VIEW_WIN_SIZE;
        display.fitWindow();
        break;
    case IDM_WIN_SIZE:
        // With the flag set, the fitWindow call below changes nothing and the window keeps its
        // size, as it does on later rotations.
        display.viewFlags |= VIEW_WIN_SIZE;
        display.fitWindow();
        break;
    case IDM_FLIP_V:
        // Choosing the item again undoes it. The flip is applied by present, so it appears with
        // the next repaint or update and needs no new conversion.
        display.viewFlags ^= VIEW_FLIP_V;
        break;
    case IDM_FLIP_H:
        display.viewFlags ^= VIEW_FLIP_H;
        break;
    case IDM_ROTATE_000:
        setRotation(VIEW_ROTATE_000);
        break;
    case IDM_ROTATE_090:
        setRotation(VIEW_ROTATE_090);
        break;
    case IDM_ROTATE_180:
        setRotation(VIEW_ROTATE_180);
        break;
    case IDM_ROTATE_270:
        setRotation(VIEW_ROTATE_270);
        break;
    case IDM_VI_NULL:
        showPicture(VI_NULL);
        break;
    case IDM_VI_MEMV:
        showPicture(VI_MEMV);
        break;
    case IDM_VI_TEST_COLOR:
        showPicture(VI_TEST_COLOR);
        break;
    case IDM_VI_TEST_ALPHA:
        showPicture(VI_TEST_ALPHA);
        break;
    default:
        // Each priority menu owns a run of PRIORITY_ITEM_COUNT command numbers. The distance from
        // the first is the entry's index: the third entry, "High", gives 2. Numbers outside both
        // runs are ignored.
        if (command >= IDM_PRIORITY_MC68K && command < IDM_PRIORITY_MC68K + PRIORITY_ITEM_COUNT)
            setWorkerPriority(THREAD_CPU, menuIndexToPriority(command - IDM_PRIORITY_MC68K), mc68kPriorityMenu,
                              IDM_PRIORITY_MC68K);
        else if (command >= IDM_PRIORITY_RTI && command < IDM_PRIORITY_RTI + PRIORITY_ITEM_COUNT)
            setWorkerPriority(THREAD_RTI, menuIndexToPriority(command - IDM_PRIORITY_RTI), rtiPriorityMenu,
                              IDM_PRIORITY_RTI);
        break;
    }
}

// Exit, the monitor's q and closing the window all end here.
void shutDown() {
    // Priorities are saved before anything is stopped. The stop command is sent, not posted, so it
    // has finished, pause included, before the quit message is posted.
    savePriorities();
    SendMessageA(mainWindow, WM_COMMAND, IDM_STOP, 0);
    PostQuitMessage(0);
}

}  // namespace

// Assembles the tree from the leaves up, as a submenu's handle must exist before it can be
// attached. The two worker priority menus are also kept in variables, because runCommand passes
// them on to setWorkerPriority.
void buildMenus() {
    HMENU fileMenu = CreatePopupMenu();
    appendItem(fileMenu, IDM_EXIT, "Exit");

    mc68kPriorityMenu = priorityMenu(IDM_PRIORITY_MC68K);
    rtiPriorityMenu = priorityMenu(IDM_PRIORITY_RTI);
    HMENU priority = CreatePopupMenu();
    appendSubmenu(priority, mc68kPriorityMenu, "MC68K");
    appendSubmenu(priority, rtiPriorityMenu, "RTI");

    HMENU emulationMenu = CreatePopupMenu();
    appendItem(emulationMenu, IDM_RUN, "Run");
    appendItem(emulationMenu, IDM_STOP, "Stop");
    appendSeparator(emulationMenu);
    appendItem(emulationMenu, IDM_HARD_RESET, "Hard Reset");
    appendItem(emulationMenu, IDM_SOFT_RESET, "Soft Reset");
    appendSeparator(emulationMenu);
    appendSubmenu(emulationMenu, priority, "Priority");

    HMENU windowMenu = CreatePopupMenu();
    appendItem(windowMenu, IDM_MAXIMIZE, "Maximize");
    appendItem(windowMenu, IDM_MINIMIZE, "Minimize");
    appendSeparator(windowMenu);
    appendItem(windowMenu, IDM_GFX_SIZE, "GFX_SIZE");
    appendItem(windowMenu, IDM_WIN_SIZE, "WIN_SIZE");
    appendSeparator(windowMenu);
    appendItem(windowMenu, IDM_FLIP_V, "Flip V");
    appendItem(windowMenu, IDM_FLIP_H, "Flip H");
    appendSeparator(windowMenu);
    appendItem(windowMenu, IDM_ROTATE_000, "R Rotate 000");
    appendItem(windowMenu, IDM_ROTATE_090, "R Rotate 090");
    appendItem(windowMenu, IDM_ROTATE_180, "R Rotate 180");
    appendItem(windowMenu, IDM_ROTATE_270, "R Rotate 270");
    appendSeparator(windowMenu);
    appendItem(windowMenu, IDM_VI_NULL, "VI NULL");
    appendItem(windowMenu, IDM_VI_MEMV, "VI MEMV");
    appendItem(windowMenu, IDM_VI_TEST_COLOR, "VI TEST color");
    appendItem(windowMenu, IDM_VI_TEST_ALPHA, "VI TEST alpha");

    HMENU helpMenu = CreatePopupMenu();
    appendItem(helpMenu, IDM_VERSION, "Version");
    appendSeparator(helpMenu);
    appendItem(helpMenu, IDM_ZLIB_LINK, "zlib");

    // The root is never attached to the window as a menu bar; it is shown only by the
    // WM_RBUTTONDOWN case.
    popupMenu = CreatePopupMenu();
    appendSubmenu(popupMenu, fileMenu, "File");
    appendSubmenu(popupMenu, emulationMenu, "Emulation");
    appendSubmenu(popupMenu, windowMenu, "Window");
    appendSubmenu(popupMenu, helpMenu, "Help");
}

// The class has to be registered before a window of that name can be created. The style gives a
// sizing border but no caption, which is why mainWindowProc lets the client area be dragged
// instead.
HWND createMainWindow(HINSTANCE instance) {
    registerWindowClass(instance, "QUELM_MAIN", mainWindowProc);

    char title[256];
    readSettingText("system", "version_name", "", title, sizeof title);
    // Messages sent during creation reach mainWindowProc before mainWindow is assigned, so its
    // default path uses the window argument it was given.
    mainWindow = CreateWindowExA(0, "QUELM_MAIN", title, WS_POPUPWINDOW | WS_VISIBLE | WS_THICKFRAME, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    return mainWindow;
}

// A case that returns has dealt with its message completely; one that breaks also passes it on to
// DefWindowProcA.
LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        // Dragging the client area moves the window as its caption would.
        PostMessageA(mainWindow, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
        return 0;
    case WM_RBUTTONDOWN: {
        POINT point{LOWORD(lParam), HIWORD(lParam)};
        // The click comes in client coordinates, while TrackPopupMenu expects screen coordinates.
        // The chosen entry comes back later as a WM_COMMAND message.
        ClientToScreen(mainWindow, &point);
        TrackPopupMenu(popupMenu, TPM_RIGHTBUTTON, point.x, point.y, 0, mainWindow, nullptr);
        return 0;
    }
    case WM_ERASEBKGND:
        // The picture covers the client area; erasing would wipe it after it is shown.
        return 1;
    case WM_PAINT: {
        // Validate first, show the last converted picture last.
        PAINTSTRUCT paint;
        // This pair marks the window as painted. Without it Windows would keep generating WM_PAINT
        // for the same region.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        display.present();
        return 0;
    }
    // Returning 0 for WM_CLOSE keeps the default handling from destroying the window, so closing
    // only asks the message loop to end.
    case WM_CLOSE:
    case WM_DESTROY:
        shutDown();
        return 0;
    case WM_COMMAND:
        // The command number is in the low word; the high word tells where the command came from.
        runCommand(LOWORD(wParam));
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Sending the message makes shutDown run on the thread that owns the window, whichever thread
// calls this. That matters because PostQuitMessage ends the loop of the thread it runs on. The
// caller waits until the message has been handled.
void endProgram() { SendMessageA(mainWindow, WM_DESTROY, 0, 0); }
