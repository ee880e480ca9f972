#pragma once
// The walks' hand-over to the window event loop (a private header of the registry library):
// after every step of a walk, the messages that were waiting for the thread are dispatched,
// without waiting for new ones. The real platform table's DispatchWaitingMessages
// (RegistryPlatform.h); it calls the user32 functions themselves.

// Hands control to the window event loop once: dispatches the messages that were waiting
// when it began, never waits. Posted messages come first, as Windows orders them; if newer
// posted messages are left at the front, the waiting input behind them goes next, so that a
// handler that keeps posting cannot hold keyboard and mouse input back.
namespace registry_walks {

void DispatchWaitingMessages();

} // namespace registry_walks
