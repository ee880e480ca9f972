// Reads the running panel from outside, with nothing but ordinary Win32 calls: the window
// titled "Form1" that has a text box, its place, its topmost flag, the text box's text, the
// control that has the focus (its text, its class, and whether it lies inside the panel where it
// shows: "focus place=inside", else "outside" or "none"), and the centre and the rectangle of
// each button on the screen ("button 3=x,y", "button 3 rect=left,top,right,bottom"). Other
// arguments:
//   close       posts WM_CLOSE to the panel
//   send-close  sends WM_CLOSE (SendMessageTimeout, as tools and the system's "close this
//               window" do) and returns once the panel has handled it
//   processes   prints how many processes named bitpanel.exe run in this Wine prefix
// Exits 1 when there is no panel (except for "processes").

#include "PanelWindows.h"
#include "tests/Handles.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <string>

namespace {

int CountPanelProcesses() {
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return -1;
    const UniqueHandle snapshot(taken);
    int count = 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(taken, &entry); more; more = Process32Next(taken, &entry))
        count += lstrcmpiA(entry.szExeFile, "bitpanel.exe") == 0 ? 1 : 0;
    return count;
}

// "inside" for a visible control of the panel whose whole rectangle lies inside the panel's
// client area, where a person sees it; "outside" for any other window.
const char* FocusPlace(HWND panel, HWND focus) {
    RECT client{}, control{}, both{};
    GetClientRect(panel, &client);
    MapWindowPoints(panel, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    GetWindowRect(focus, &control);
    const bool inside = IsChild(panel, focus) && IsWindowVisible(focus) &&
                        IntersectRect(&both, &client, &control) && EqualRect(&both, &control);
    return inside ? "inside" : "outside";
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "processes") {
        std::printf("%d\n", CountPanelProcesses());
        return 0;
    }
    const HWND panel = FindPanel();
    if (!panel)
        return 1;
    if (command == "close") {
        PostMessageA(panel, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == "send-close") {
        DWORD_PTR result = 0;
        return SendMessageTimeoutA(panel, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) ? 0 : 2;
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
    char focusClass[64] = {};
    if (info.hwndFocus)
        GetClassNameA(info.hwndFocus, focusClass, sizeof focusClass);
    std::printf("focus class=%s\n", focusClass);
    std::printf("focus place=%s\n", info.hwndFocus ? FocusPlace(panel, info.hwndFocus) : "none");

    for (HWND button = FindWindowExA(panel, nullptr, "Button", nullptr); button;
         button = FindWindowExA(panel, button, "Button", nullptr)) {
        GetWindowRect(button, &rect);
        std::printf("button %s=%ld,%ld\n", TextOf(button).c_str(), (rect.left + rect.right) / 2,
                    (rect.top + rect.bottom) / 2);
        std::printf("button %s rect=%ld,%ld,%ld,%ld\n", TextOf(button).c_str(), rect.left, rect.top,
                    rect.right, rect.bottom);
    }
    return 0;
}
