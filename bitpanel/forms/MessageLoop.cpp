#include "bitpanel/forms/MessageLoop.h"

#include "bitpanel/forms/Form.h"
#include "bitpanel/forms/Keys.h"

#include <utility>

namespace forms {

namespace {

// One user-interface thread: no lock.
std::exception_ptr& Kept() {
    static std::exception_ptr kept;
    return kept;
}

void ThrowKept() {
    if (Kept())
        std::rethrow_exception(std::exchange(Kept(), nullptr));
}

void Dispatch(MSG& msg) {
    Form* form = Form::FromHandle(msg.hwnd);
    if (!form || !RouteKeys(*form, msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ThrowKept();
}

} // namespace

void KeepForLoop(std::exception_ptr error) noexcept {
    if (!Kept())
        Kept() = std::move(error);
}

int Run() {
    MSG msg{};
    // GetMessage gives -1 only for a window handle or message pointer that is not valid.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
    ThrowKept();
    return static_cast<int>(msg.wParam);
}

void DoEvents() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // A quit request belongs to the program's own message loop: put it back.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

} // namespace forms
