// The system keyboard, opened through DirectInput 8 at start and given back
// at exit. Nothing reads it.
#pragma once

#include <windows.h>

struct IDirectInput8A;
struct IDirectInputDevice8A;

class Keyboard {
public:
    // Both start null with no start-up code: the object is constinit.
    IDirectInput8A* directInput = nullptr;
    IDirectInputDevice8A* keyboardDevice = nullptr;

    void open(HINSTANCE instance);
    void release();
};

extern constinit Keyboard keyboard;
