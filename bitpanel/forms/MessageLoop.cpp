#include "bitpanel/forms/MessageLoop.h"

#include "bitpanel/forms/Form.h"
#include "Keys.h"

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

} // namespace

void KeepForLoop(std::exception_ptr error) noexcept {
    if (!Kept())
        Kept() = std::move(error);
}

void Dispatch(MSG& msg) {
    Form* form = Form::FromHandle(msg.hwnd);
    if (!form || !RouteKeys(*form, msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ThrowKept();
}

int Run() {
    MSG msg{};
    // GetMessage gives -1 only for a window handle or message pointer that is not valid.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
    ThrowKept();
    return static_cast<int>(msg.wParam);
}

} // namespace forms
