#include "bitpanel/mdlFailureBox.h"

#include <windows.h>

#include <new>
#include <string>

namespace mdlFailureBox {

namespace {

constexpr char kCaption[] = "bitpanel";
constexpr char kStopped[] = "The panel stopped: ";
constexpr char kNoDescription[] = "The panel stopped because of an error without a description.";
constexpr char kNoMemory[] = "The panel stopped, and there was not enough memory left to say why.";

} // namespace

int ReportFailure(const char* what) noexcept {
    // The panel's window is gone by now, and its going asked the thread to quit: the message
    // box's own loop must not take that for its end.
    MSG quit{};
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);

    std::string built;
    const char* text = kNoDescription;
    if (what) {
        try {
            built = std::string(kStopped) + what;
            text = built.c_str();
        } catch (const std::bad_alloc&) {
            text = kNoMemory;
        }
    }
    MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace mdlFailureBox
