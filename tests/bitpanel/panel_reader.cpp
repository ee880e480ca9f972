// Reads the running panel from outside, with nothing but ordinary Win32 calls: the window
// titled "Form1" that has a text box, its place, its topmost flag, the text box's text, the
// control that has the focus and the centre of each button on the screen. With the argument
// "close" it asks the panel to close instead. Exits 1 when there is no panel.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string TextOf(HWND hwnd) {
    char text[256] = {};
    SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

HWND FindPanel() {
    for (HWND hwnd = FindWindowExA(nullptr, nullptr, nullptr, "Form1"); hwnd;
         hwnd = FindWindowExA(nullptr, hwnd, nullptr, "Form1")) {
        if (IsWindowVisible(hwnd) && FindWindowExA(hwnd, nullptr, "Edit", nullptr))
            return hwnd;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    const HWND panel = FindPanel();
    if (!panel)
        return 1;
    if (argc > 1 && std::strcmp(argv[1], "close") == 0) {
        PostMessageA(panel, WM_CLOSE, 0, 0);
        return 0;
    }

    RECT rect{};
    GetWindowRect(panel, &rect);
    std::printf("rect=%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right, rect.bottom);
    std::printf("topmost=%d\n", (GetWindowLongA(panel, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0);
    std::printf("text=%s\n", TextOf(FindWindowExA(panel, nullptr, "Edit", nullptr)).c_str());

    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(panel, nullptr), &info);
    std::printf("focus=%s\n", info.hwndFocus ? TextOf(info.hwndFocus).c_str() : "");

    for (HWND button = FindWindowExA(panel, nullptr, "Button", nullptr); button;
         button = FindWindowExA(panel, button, "Button", nullptr)) {
        GetWindowRect(button, &rect);
        std::printf("button %s=%ld,%ld\n", TextOf(button).c_str(), (rect.left + rect.right) / 2,
                    (rect.top + rect.bottom) / 2);
    }
    return 0;
}
