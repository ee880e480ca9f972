// bitpanel.exe: shows the slot panel and runs until it is closed.

#include "bitpanel/Form1.h"
#include "bitpanel/forms/MessageLoop.h"

#include <windows.h>

#include <exception>
#include <string>

namespace {

// The top-level report: what stopped the panel, in a message box, and status 1. The panel's
// window is gone by then, and its going asked the thread to quit: the message box's own loop
// must not take that for its end.
int ReportFailure(const std::exception& error) {
    MSG quit{};
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    const std::string text = std::string("The panel stopped: ") + error.what();
    MessageBoxA(nullptr, text.c_str(), "bitpanel", MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace

// The quit code of the message loop is the exit status: 0 once the panel is closed.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Form1 form;
        form.Show();
        return forms::Run();
    } catch (const std::exception& error) {
        return ReportFailure(error);
    }
}
