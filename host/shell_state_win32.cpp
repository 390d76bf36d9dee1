// The shell's process-lifetime handles and buffers, all zero at start.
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
