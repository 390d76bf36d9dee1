// The system keyboard through DirectInput 8: opened and acquired at start,
// given back at exit, never read.
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>
#include <dxerr8.h>

#include "host/keyboard.h"
#include "host/shell.h"

constinit Keyboard keyboard;

void Keyboard::open(HINSTANCE instance) {
    // Each step runs only while every one before it returned 0; any other
    // code, success codes included, ends the sequence with one box.
    const char* caption = nullptr;
    HRESULT result = DirectInput8Create(instance, 0x0800, IID_IDirectInput8A, reinterpret_cast<void**>(&directInput),
                                        nullptr);
    if (result != 0) {
        caption = "ERROR : DirectInput8 Create";
    } else if ((result = directInput->CreateDevice(GUID_SysKeyboard, &keyboardDevice, nullptr)) != 0) {
        caption = "ERROR : DirectInputDevice8 keyboard Create";
    } else if ((result = keyboardDevice->SetCooperativeLevel(mainWindow, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)) != 0) {
        caption = "ERROR : DirectInputDevice8 keyboard SetCooperLVL";
    } else if ((result = keyboardDevice->SetDataFormat(&c_dfDIKeyboard)) != 0) {
        caption = "ERROR : DirectInputDevice8 keyboard SetDataFormat";
    } else if ((result = keyboardDevice->Acquire()) != 0) {
        caption = "ERROR : DirectInputDevice8 keyboard Acquire";
    }
    if (caption != nullptr) showMessageBox(mainWindow, DXGetErrorString8A(result), caption, MB_OK);
}

void Keyboard::release() {
    if (keyboardDevice != nullptr) {
        keyboardDevice->Unacquire();
        keyboardDevice->Release();
        keyboardDevice = nullptr;
    }
    if (directInput != nullptr) {
        directInput->Release();
        directInput = nullptr;
    }
}
