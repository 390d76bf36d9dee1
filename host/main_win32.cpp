// The entry point: brings the shell and the machine up in a fixed order,
// starts the three worker threads and runs the main thread's message loop.
#include <windows.h>

#include <cstdint>

#include "core/log_stream.h"
#include "core/processor.h"
#include "host/display.h"
#include "host/keyboard.h"
#include "host/menu_commands.h"
#include "host/shell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // Registered after the memory blocks' destructors, so the keyboard and
    // the display are released before the blocks go.
    registerExitReleases();

    initSettingsPath();
    showSplash(instance);
    logStream.open();
    logStream.write("Enable Virtual Class\n");
    logStream.write("Disable Dynamic ReCompile\n");
    buildMenus();
    createMainWindow(instance);
    display.create();
    keyboard.open(instance);
    buildMemoryMap();
    Sleep(10);
    loadRoms();

    // Each thread is handed its role, so threadHandles[i] runs role i.
    for (uint32_t role = THREAD_CPU; role < THREAD_COUNT; ++role) {
        Sleep(10);
        threadHandles[role] = CreateThread(nullptr, 0, threadStart, reinterpret_cast<LPVOID>(uintptr_t{role}), 0,
                                           &threadIds[role]);
    }
    Sleep(10);
    loadPriorities();
    PostMessageA(mainWindow, WM_COMMAND, IDM_GFX_SIZE, 0);
    DestroyWindow(splashWindow);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
