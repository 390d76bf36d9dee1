// Prints the text of the open message box with the given caption, as the box
// shows it, for the end-to-end tests; exit code 1 when there is none.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// The first static control with text: the icon's static control has none.
BOOL CALLBACK findText(HWND child, LPARAM found) {
    char className[16] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0) return TRUE;
    char* text = reinterpret_cast<char*>(found);
    if (GetWindowTextA(child, text, 1024) == 0) return TRUE;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quelm_window_text <caption>\n");
        return 2;
    }
    HWND box = FindWindowA("#32770", argv[1]);
    if (box == nullptr) return 1;
    char text[1024] = {};
    EnumChildWindows(box, findText, reinterpret_cast<LPARAM>(text));
    if (text[0] == '\0') return 1;
    std::printf("%s\n", text);
    return 0;
}
