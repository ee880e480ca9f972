#pragma once
// The thread's message loop, and how an exception of a handler reaches it. Each message
// for a form goes through the form's key routing first (Keys.h), and is translated and
// dispatched after that.
//
// No C++ exception may unwind through the system's frames that call a window procedure: the
// window procedure catches it (CatchForLoop) and keeps it, and the loop that dispatched the
// message throws it again once the dispatch has returned, to the program's top-level handler.

#include <windows.h>

#include <exception>

namespace forms {

// Runs until WM_QUIT, which a form posts when its window is destroyed, and returns the quit
// code. Throws what a handler let out.
[[nodiscard]] int Run();
// What Run does with each message: the key routing of the message's form first, then
// translation and dispatch. Throws what a handler let out.
void Dispatch(MSG& msg);

// Keeps an exception for the loop; the first one is kept until the loop takes it.
void KeepForLoop(std::exception_ptr error) noexcept;

// The window procedure's part: runs the handler, and keeps what it throws (the message is
// then answered with 0).
template <class Handler> LRESULT CatchForLoop(Handler&& handler) noexcept {
    try {
        return handler();
    } catch (...) {
        KeepForLoop(std::current_exception());
        return 0;
    }
}

} // namespace forms
