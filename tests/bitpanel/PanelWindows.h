#pragma once
// How the tests' programs find the running panel from outside: the visible window titled
// "Form1" that has a text box, and the text of any window.

#include <windows.h>

#include <string>

inline std::string TextOf(HWND hwnd) {
    char text[256] = {};
    SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

inline HWND FindPanel() {
    for (HWND hwnd = FindWindowExA(nullptr, nullptr, nullptr, "Form1"); hwnd;
         hwnd = FindWindowExA(nullptr, hwnd, nullptr, "Form1")) {
        if (IsWindowVisible(hwnd) && FindWindowExA(hwnd, nullptr, "Edit", nullptr))
            return hwnd;
    }
    return nullptr;
}
