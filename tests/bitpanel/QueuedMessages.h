#pragma once
// Processes the messages already queued for this thread, each as the panel's own loop does
// (forms::Dispatch), without waiting for new ones. A WM_QUIT is put back for the loop that
// owns it, and ends the pass. Throws what a handler let out.

#include "bitpanel/forms/MessageLoop.h"

#include <windows.h>

inline void ProcessQueuedMessages() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        forms::Dispatch(msg);
    }
}
