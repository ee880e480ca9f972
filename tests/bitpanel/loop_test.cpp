// The form layer's message loop in this process under Wine: how it ends, and where an
// exception of a handler comes out.

#include "QueuedMessages.h"
#include "bitpanel/forms/Controls.h"
#include "bitpanel/forms/Form.h"
#include "bitpanel/forms/MessageLoop.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

namespace {

// The quit request waiting for this thread, taken from the queue; -1 when there is none.
int TakeQuit() {
    MSG quit{};
    return PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? static_cast<int>(quit.wParam)
                                                                     : -1;
}

// A shown form with one button, and no quit request left over from an earlier test.
class LoopTest : public testing::Test {
  protected:
    void SetUp() override {
        while (TakeQuit() != -1) {
        }
        // A button of no size cannot be clicked.
        button.Width(1200);
        button.Height(400);
        form.Show();
        ProcessQueuedMessages();
    }

    void TearDown() override {
        form.Unload();
        TakeQuit();
    }

    forms::Form form{L"loop", 3000, 1500};
    forms::CommandButton button{form, L"&Go"};
};

// However the window goes, Unload or from outside, its destruction asks the loop to quit with
// 0, and Run returns at once: nothing else needs to arrive.
TEST_F(LoopTest, TheFormsWindowGoingEndsTheLoopWithZero) {
    const auto unload = [](forms::Form& form) { form.Unload(); };
    const auto sendClose = [](forms::Form& form) { SendMessageA(form.hWnd(), WM_CLOSE, 0, 0); };
    const auto postClose = [](forms::Form& form) { PostMessageA(form.hWnd(), WM_CLOSE, 0, 0); };
    const auto destroy = [](forms::Form& form) { DestroyWindow(form.hWnd()); };
    void (*const ways[])(forms::Form&) = {unload, sendClose, postClose, destroy};
    for (auto* const closeIt : ways) {
        forms::Form other(L"closed", 1500, 750);
        other.Show();
        const HWND window = other.hWnd();
        closeIt(other);
        EXPECT_EQ(forms::Run(), 0);
        EXPECT_FALSE(other.Loaded());
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(LoopTest, RunReturnsTheQuitCode) {
    PostQuitMessage(7);
    EXPECT_EQ(forms::Run(), 7);
    EXPECT_TRUE(form.Loaded());
}

// A handler's exception crosses no system frame: the loop throws it, with its own type and
// text, once the dispatch has returned; the form stays up and the loop runs on afterwards.
TEST_F(LoopTest, AnExceptionOfAClickHandlerComesOutOfTheLoop) {
    int clicks = 0;
    button.OnClick([&clicks] {
        ++clicks;
        throw std::invalid_argument("the handler failed");
    });
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "Run" : "Dispatch");
        PostMessageA(button.hWnd(), BM_CLICK, 0, 0);
        try {
            if (running)
                (void)forms::Run();
            else
                ProcessQueuedMessages();
            ADD_FAILURE() << "the loop returned";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "the handler failed");
        }
    }
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(form.Loaded());

    button.OnClick([&clicks] { ++clicks; });
    PostMessageA(button.hWnd(), BM_CLICK, 0, 0);
    ProcessQueuedMessages();
    EXPECT_EQ(clicks, 3);
}

} // namespace
