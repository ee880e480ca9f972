// Keyboard input waiting behind posted messages: Windows hands out input only after every
// posted message, so a handler that keeps posting would hold it back for good. A walk's
// hand-overs still dispatch it. Input goes to the window with the keyboard focus, which is
// shared by every program on the desktop, so this test runs alone.
#include "RegistryTestSupport.h"

namespace {

using WaitingInput = ScratchKey;

TEST_F(WaitingInput, KeyIsDispatchedWhileAHandlerKeepsPosting) {
    for (const char* name : {"one", "two", "three"})
        MakeKey(scratch, std::string("three\\") + name);
    const MessageWindow* self = nullptr;
    MessageWindow window([&] { self->Post(); }, MessageWindow::Kind::Focused);
    self = &window;
    if (!window.HasFocus())
        GTEST_SKIP() << "this thread's window did not get the keyboard focus";
    window.Post();
    INPUT key[2] = {};
    key[0].type = INPUT_KEYBOARD;
    key[0].ki.wVk = 'K';
    key[1] = key[0];
    key[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(SendInput(2, key, sizeof(INPUT)), 2u);
    // Three keys: three hand-overs.
    EXPECT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, Below(L"three")), std::optional<int32_t>(3));
    EXPECT_EQ(window.keysDown, 1) << "the key was not dispatched in three hand-overs";
    EXPECT_GE(window.received, 3);
}

} // namespace
