// The shell's process-lifetime handles and buffers, all zero at start, and
// the class registration its windows share.
#include "host/shell.h"

int(WINAPI* showMessageBox)(HWND, LPCSTR, LPCSTR, UINT) = MessageBoxA;

char programDirectory[260];
char settingsPath[272];
HANDLE threadHandles[THREAD_COUNT];
DWORD threadIds[THREAD_COUNT];

HWND mainWindow;
HMENU popupMenu;
HMENU mc68kPriorityMenu;
HMENU rtiPriorityMenu;

HWND splashWindow;

void registerWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "QUELM");
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
}
