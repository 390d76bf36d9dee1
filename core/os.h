// The few operating-system services the portable code needs: console
// handles and output, the debugger output, files, console input, sleeping.
// os_win32.cpp implements them with Win32 calls, os_posix.cpp natively.
#pragma once

#include <cstdint>

namespace os {

using Handle = void*;

// The value a failed createFile returns (INVALID_HANDLE_VALUE on Windows).
Handle invalidHandle();

void allocConsole();
Handle standardInput();
Handle standardOutput();

// Writes length bytes; the count written lands in *written.
bool writeFile(Handle handle, const void* data, uint32_t length, uint32_t* written);
void writeDebugger(const char* text);

// Creates or truncates a file for writing, not shared.
Handle createFile(const char* name);
void closeHandle(Handle handle);

// Reads what one console read delivers (at most size bytes); returns the
// byte count, 0 at end of input or on failure.
uint32_t readConsole(Handle handle, char* buffer, uint32_t size);

void sleepMs(uint32_t milliseconds);

}  // namespace os
