#include "WaitingMessages.h"

#include <windows.h>

namespace {

// Set while this thread is inside a hand-over: a walk started from a handler it dispatched
// does not hand over itself, so dispatch never nests.
thread_local bool handingOver = false;

class HandOverScope {
  public:
    HandOverScope() noexcept { handingOver = true; }
    ~HandOverScope() { handingOver = false; }
    HandOverScope(const HandOverScope&) = delete;
    HandOverScope& operator=(const HandOverScope&) = delete;
};

enum class QueueLeft { Nothing, Newer, Quit };

// Dispatches the messages that `filter` (0 or a PM_QS_ mask) lets through, from the front of
// the queue, for as long as they are stamped no later than `start`. Tells what stopped it.
QueueLeft DispatchStampedUpTo(DWORD start, UINT filter) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | filter)) {
        if (msg.message == WM_QUIT)
            return QueueLeft::Quit; // belongs to the program's own message loop
        // Later than the start (by the difference, so that the clock may wrap): posted after
        // the hand-over began, and left for the next one.
        if (static_cast<LONG>(msg.time - start) > 0)
            return QueueLeft::Newer;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | filter))
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return QueueLeft::Nothing;
}

} // namespace

void registry_walks::DispatchWaitingMessages() {
    if (handingOver)
        return;
    const HandOverScope scope;
    const DWORD start = GetTickCount(); // the clock that stamps MSG::time
    if (DispatchStampedUpTo(start, 0) == QueueLeft::Newer)
        DispatchStampedUpTo(start, PM_QS_INPUT);
}
