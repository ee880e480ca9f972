#pragma once
// The tests' hand-over to the window event loop (the name clsRegister's walks use for the
// same idea): handles the messages already waiting for this thread, each as the panel's own
// loop does (forms::Dispatch), without waiting for new ones. A WM_QUIT is put back
// for the loop that owns it, and ends the pass. Throws what a handler let out.

#include "bitpanel/forms/MessageLoop.h"

#include <windows.h>

inline void HandOver() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        forms::Dispatch(msg);
    }
}
