/*
 * Maps each service onto a Win32 call, with handles passed through unchanged.
 */
#include "core/os.h"

#include <windows.h>

namespace os {

Handle invalidHandle() { return INVALID_HANDLE_VALUE; }

void allocConsole() { AllocConsole(); }
Handle standardInput() { return GetStdHandle(STD_INPUT_HANDLE); }
Handle standardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool writeFile(Handle handle, const void* data, uint32_t length, uint32_t* written) {
    // DWORD is a different type from uint32_t, so the count goes through a local; it is 0 if
    // nothing was written.
    DWORD count = 0;
    BOOL ok = WriteFile(handle, data, length, &count, nullptr);
    *written = count;
    return ok != FALSE;
}

void writeDebugger(const char* text) { OutputDebugStringA(text); }

Handle createFile(const char* name) {
    // The share mode of 0 keeps others from opening the file meanwhile, and failure already
    // returns the invalidHandle value.
    return CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void closeHandle(Handle handle) { CloseHandle(handle); }

uint32_t readConsole(Handle handle, char* buffer, uint32_t size) {
    DWORD count = 0;
    if (!ReadFile(handle, buffer, size, &count, nullptr)) return 0;
    return count;
}

void sleepMs(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace os
