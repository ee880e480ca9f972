// The slots' and the text box's accessible objects over the real panel window, in this process:
// each window serves one object of its own, whose state follows the button's colour whatever
// set it, whose default action toggles as a click does and is announced, and which answers
// RPC_E_DISCONNECTED once its window has gone.

#include "QueuedMessages.h"
#include "bitpanel/Form1.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <string>

namespace {

using forms::ComRef;

VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// The object that the window serves, as AccessibleObjectFromWindow would take it.
ComRef<IAccessible> ObjectOf(HWND hwnd) {
    const LRESULT served =
        SendMessageA(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT)));
    IAccessible* object = nullptr;
    if (served <= 0 ||
        FAILED(ObjectFromLresult(served, IID_IAccessible, 0, reinterpret_cast<void**>(&object))))
        return ComRef<IAccessible>();
    return ComRef<IAccessible>(object);
}

long StateOf(IAccessible& object) {
    VARIANT state{};
    EXPECT_EQ(object.get_accState(Self(), &state), S_OK);
    return state.vt == VT_I4 ? state.lVal : -1;
}

std::string TextOf(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// State changes of this process's windows, seen by an out-of-context hook (delivered while the
// thread handles its messages).
int g_stateChanges = 0;
HWND g_watched = nullptr;
void CALLBACK CountStateChange(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                               DWORD) {
    if (hwnd == g_watched && object == OBJID_CLIENT && child == CHILDID_SELF)
        ++g_stateChanges;
}

class AccessibleWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The window of an earlier test's form, when it went, asked this thread to quit.
        MSG quit{};
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        form.Show();
        ProcessQueuedMessages();
    }
    void TearDown() override { CoUninitialize(); }

    HWND Slot(int index) const { return form.cmdSlot(index).hWnd(); }

    Form1 form;
};

TEST_F(AccessibleWindowTest, EachWindowServesOneObjectOfItsOwnForItsClientArea) {
    const ComRef<IAccessible> first = ObjectOf(Slot(3));
    const ComRef<IAccessible> again = ObjectOf(Slot(3));
    const ComRef<IAccessible> other = ObjectOf(Slot(4));
    ASSERT_TRUE(first && again && other);
    EXPECT_EQ(first.get(), again.get()) << "a later request gets the same object";
    EXPECT_NE(first.get(), other.get());
    EXPECT_EQ(SendMessageA(Slot(3), WM_GETOBJECT, 0,
                           static_cast<LPARAM>(static_cast<DWORD>(OBJID_WINDOW))),
              0)
        << "the window's frame keeps the standard object";
    EXPECT_TRUE(ObjectOf(form.txtResult.hWnd()));
}

// The quit button outside the window serves an object of its own that a screen reader passes
// over: invisible and off the screen, not focusable, and with no action that would close the
// panel.
TEST_F(AccessibleWindowTest, TheHiddenQuitButtonIsNoObjectToReach) {
    const ComRef<IAccessible> quit = ObjectOf(form.cmdCancel.hWnd());
    ASSERT_TRUE(quit);
    EXPECT_EQ(StateOf(*quit), STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN);
    EXPECT_EQ(quit->accDoDefaultAction(Self()), DISP_E_MEMBERNOTFOUND);
    ProcessQueuedMessages();
    EXPECT_TRUE(form.Loaded());
}

// The state is read from the button's colour, as the mask is: there is no second flag.
TEST_F(AccessibleWindowTest, StateFollowsTheButtonsColourWhateverSetIt) {
    const ComRef<IAccessible> slot = ObjectOf(Slot(2));
    ASSERT_TRUE(slot);
    EXPECT_FALSE(StateOf(*slot) & STATE_SYSTEM_CHECKED);
    form.cmdSlot(2).BackColor(forms::vbRed);
    EXPECT_TRUE(StateOf(*slot) & STATE_SYSTEM_CHECKED);
    form.cmdSlot(2).BackColor(0x00C0C0FF);
    EXPECT_FALSE(StateOf(*slot) & STATE_SYSTEM_CHECKED);
    form.cmdSlot(2).BackColor(forms::vbButtonFace);
    PostMessageA(GetFocus(), WM_CHAR, '3', 1);
    ProcessQueuedMessages();
    EXPECT_TRUE(StateOf(*slot) & STATE_SYSTEM_CHECKED);
    EXPECT_EQ(TextOf(form.txtResult.hWnd()), "4");
}

TEST_F(AccessibleWindowTest, DefaultActionTogglesAsAClickAndIsAnnounced) {
    g_watched = Slot(0);
    g_stateChanges = 0;
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_STATECHANGE, nullptr,
                        &CountStateChange, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    const ComRef<IAccessible> slot = ObjectOf(Slot(0));
    ASSERT_TRUE(slot);
    const HWND focused = GetFocus();

    EXPECT_EQ(slot->accDoDefaultAction(Self()), S_OK);
    ProcessQueuedMessages();
    EXPECT_EQ(TextOf(form.txtResult.hWnd()), "1");
    EXPECT_TRUE(StateOf(*slot) & STATE_SYSTEM_CHECKED);
    EXPECT_EQ(slot->accDoDefaultAction(Self()), S_OK);
    ProcessQueuedMessages();
    EXPECT_EQ(TextOf(form.txtResult.hWnd()), "0");
    EXPECT_EQ(g_stateChanges, 2);
    EXPECT_EQ(GetFocus(), focused);

    const ComRef<IAccessible> box = ObjectOf(form.txtResult.hWnd());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->accDoDefaultAction(Self()), DISP_E_MEMBERNOTFOUND);
    UnhookWinEvent(hook);
}

TEST_F(AccessibleWindowTest, AnObjectWhoseWindowHasGoneAnswersDisconnected) {
    const ComRef<IAccessible> slot = ObjectOf(Slot(5));
    const ComRef<IAccessible> box = ObjectOf(form.txtResult.hWnd());
    ASSERT_TRUE(slot && box);
    form.Unload();
    ProcessQueuedMessages();
    for (IAccessible* object : {slot.get(), box.get()}) {
        BSTR name = nullptr;
        VARIANT state{};
        LONG left = 0, top = 0, width = 0, height = 0;
        IDispatch* parent = nullptr;
        EXPECT_EQ(object->get_accName(Self(), &name), RPC_E_DISCONNECTED);
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(object->get_accState(Self(), &state), RPC_E_DISCONNECTED);
        EXPECT_EQ(object->accDoDefaultAction(Self()), RPC_E_DISCONNECTED);
        EXPECT_EQ(object->accLocation(&left, &top, &width, &height, Self()), RPC_E_DISCONNECTED);
        EXPECT_EQ(object->get_accParent(&parent), RPC_E_DISCONNECTED);
        EXPECT_EQ(parent, nullptr);
        IOleWindow* window = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)), S_OK);
        const ComRef<IOleWindow> held(window);
        HWND hwnd = nullptr;
        EXPECT_EQ(window->GetWindow(&hwnd), RPC_E_DISCONNECTED);
    }
}

} // namespace
