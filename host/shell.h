// The Windows program's shared state and entry points: start-up, settings,
// ROM loading, the main window and its menus, the splash window.
#pragma once

#include <windows.h>

#include <cstdint>

// Every message box of the shell goes through this pointer (MessageBoxA), so
// the Windows tests can answer boxes without a user.
extern int(WINAPI* showMessageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Registers a class of the shell's windows: redrawn whole on a resize, the
// icon "QUELM", the arrow cursor and the window colour as background.
void registerWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure);

// ---- start-up paths and worker threads (threads_win32.cpp, settings_win32.cpp) ----
enum ThreadRole : uint32_t {
    THREAD_CPU = 0,
    THREAD_RTI = 1,
    THREAD_MONITOR = 2,
    THREAD_COUNT = 3,
};

extern char programDirectory[260];
extern char settingsPath[272];
extern HANDLE threadHandles[THREAD_COUNT];
extern DWORD threadIds[THREAD_COUNT];

void initSettingsPath();
// The parameter is the thread's ThreadRole, handed over at creation.
DWORD WINAPI threadStart(LPVOID parameter);
// Registers the display's and then the keyboard's release for process exit,
// so they run keyboard first, then display, then the memory blocks'
// destructors. The first of them stops the processor and suspends the
// worker threads, so none touches a released object.
void registerExitReleases();

// ---- settings and thread priorities (settings_win32.cpp) ----
// Reads a text value of settingsPath into a 256-byte buffer.
void readSettingText(const char* section, const char* key, const char* fallback, char* buffer, DWORD size);
int readSettingInt(const char* section, const char* key, int fallback);
void setWorkerPriority(uint32_t threadIndex, int priority, HMENU radioMenu, uint32_t firstCommand);
void loadPriorities();
void savePriorities();

// ---- ROM archive (rom_loader_win32.cpp) ----
void loadRoms();

// ---- main window and context menu (main_window_win32.cpp) ----
extern HWND mainWindow;
extern HMENU popupMenu;
extern HMENU mc68kPriorityMenu;
extern HMENU rtiPriorityMenu;

void buildMenus();
HWND createMainWindow(HINSTANCE instance);
LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- splash window (splash_win32.cpp) ----
extern HWND splashWindow;
void showSplash(HINSTANCE instance);
