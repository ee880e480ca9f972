// Where the keyboard focus goes when a window is shown and when it is activated again, under
// Wine: for the top-level windows that Win32 gives a focus behaviour of its own (a plain window
// and a dialog), and for a form, which keeps the focus itself (FocusMemory.h says why).

#include "QueuedMessages.h"
#include "bitpanel/forms/Controls.h"
#include "bitpanel/forms/Form.h"
#include "tests/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <optional>

namespace {

using Pump = std::function<void()>;

void Activate(HWND hwnd, const Pump& pump) {
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    pump();
}

// An ordinary window is activated, then the window again: what has the focus afterwards.
// whileInactive, if given, runs in between.
HWND FocusAfterReactivating(HWND window, const Pump& pump,
                            const std::function<void()>& whileInactive = nullptr) {
    const UniqueWindow other(CreateWindowExA(0, "Static", "ordinary",
                                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    EXPECT_TRUE(other);
    Activate(other.get(), pump);
    EXPECT_EQ(GetActiveWindow(), other.get());
    if (whileInactive)
        whileInactive();
    Activate(window, pump);
    EXPECT_EQ(GetActiveWindow(), window);
    return GetFocus();
}

// --- what Win32 does by itself ------------------------------------------------------------

// A top-level window of a class of its own whose default procedure is DefWindowProc (as a
// form's is) or DefDlgProc (a private dialog class), with two tab-stop buttons, its messages
// going through the dialog manager as a form's do.
struct SystemCase {
    const char* className;
    WNDPROC procedure;
    int windowExtra;
    bool focusOnControls; // the first button when shown, the second one after reactivation
};

class SystemFocusTest : public testing::TestWithParam<SystemCase> {};

HWND Button(HWND parent, int id, int top) {
    return CreateWindowExA(0, "Button", "button", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, top, 80,
                           20, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

TEST_P(SystemFocusTest, FocusOnShowingAndReactivating) {
    const SystemCase& row = GetParam();
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = row.procedure;
    windowClass.cbWndExtra = row.windowExtra;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = row.className;
    ASSERT_TRUE(RegisterClassA(&windowClass));
    const UniqueWindow window(CreateWindowExA(WS_EX_CONTROLPARENT, row.className, "system",
                                              WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                              GetModuleHandleA(nullptr), nullptr));
    ASSERT_TRUE(window);
    const HWND first = Button(window.get(), 100, 0);
    const HWND second = Button(window.get(), 101, 30);
    const Pump pump = [dialog = window.get()] {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    };

    ShowWindow(window.get(), SW_SHOWNORMAL);
    pump();
    EXPECT_EQ(GetFocus(), row.focusOnControls ? first : window.get()) << "when shown";
    SetFocus(second);
    EXPECT_EQ(FocusAfterReactivating(window.get(), pump),
              row.focusOnControls ? second : window.get())
        << "after reactivation";
    UnregisterClassA(row.className, GetModuleHandleA(nullptr));
}

// DefWindowProc gives the focus to the window itself on activation; only a dialog's default
// procedure moves it to a control and remembers it.
INSTANTIATE_TEST_SUITE_P(DefaultProcedures, SystemFocusTest,
                         testing::Values(SystemCase{"focus.Plain", DefWindowProcA, 0, false},
                                         SystemCase{"focus.Dialog", DefDlgProcA, DLGWINDOWEXTRA,
                                                    true}));

// --- a form ---------------------------------------------------------------------------------

class FormFocusTest : public testing::Test {
  protected:
    void SetUp() override {
        // A button of no size cannot be clicked.
        for (forms::CommandButton* button : {&first, &second, &*third}) {
            button->Width(1200);
            button->Height(400);
        }
        form.Show();
        ProcessQueuedMessages();
    }

    void TearDown() override {
        form.Unload();
        MSG quit{};
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    forms::Form form{L"focus", 3000, 1500};
    forms::CommandButton first{form, L"first"};
    forms::CommandButton second{form, L"second"};
    std::optional<forms::CommandButton> third{std::in_place, form, L"third"};
};

TEST_F(FormFocusTest, TheFocusStartsOnTheFirstControlAndComesBackWhereItWas) {
    EXPECT_EQ(GetFocus(), first.hWnd()) << "when shown";
    SetFocus(second.hWnd());
    EXPECT_EQ(FocusAfterReactivating(form.hWnd(), ProcessQueuedMessages), second.hWnd());
}

TEST_F(FormFocusTest, AControlThatWentWhileInactiveGivesTheFocusToTheFirstControl) {
    SetFocus(third->hWnd());
    EXPECT_EQ(FocusAfterReactivating(form.hWnd(), ProcessQueuedMessages, [this] { third.reset(); }),
              first.hWnd());
}

} // namespace
