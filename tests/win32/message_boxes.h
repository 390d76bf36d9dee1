// Answers the shell's message boxes in a test and keeps what they showed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/shell.h"

struct RecordedBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

// While it lives, every box of the shell is recorded instead of shown.
class MessageBoxRecorder {
public:
    MessageBoxRecorder() : saved(showMessageBox) {
        boxes().clear();
        showMessageBox = record;
    }
    ~MessageBoxRecorder() { showMessageBox = saved; }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    static std::vector<RecordedBox>& boxes() {
        static std::vector<RecordedBox> shown;
        return shown;
    }

private:
    static int WINAPI record(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
        boxes().push_back({owner, text, caption, type});
        return IDOK;
    }
    decltype(showMessageBox) saved;
};
