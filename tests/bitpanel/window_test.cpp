// The real panel window, created in this process under Wine: keys are posted to it as the
// system would deliver them, and what it shows is read back through Win32.

#include "PanelLayout.h"
#include "bitpanel/Form1.h"
#include "bitpanel/forms/Gdi.h"
#include "bitpanel/forms/MessageLoop.h"
#include "bitpanel/mdlOnTop.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using forms::vbButtonFace;
using forms::vbRed;

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// A window's rectangle in its parent's client coordinates (the screen's for a top-level one).
RECT RectOf(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

forms::Dpi ScreenDpi() {
    const forms::WindowDC screen(nullptr);
    return {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
}

// The panel as the program shows it, with the keyboard helpers of a user at it.
class PanelTest : public testing::Test {
  protected:
    void SetUp() override {
        // The window of an earlier test's form, when it went, asked this thread to quit.
        MSG quit{};
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        form.Show();
        forms::DoEvents();
    }

    HWND Focused() const { return GetFocus(); }
    HWND Slot(int index) const { return form.cmdSlot(index).hWnd(); }

    // Typed characters, as TranslateMessage posts them to the focused control.
    void Type(const std::string& characters) {
        for (const char c : characters)
            PostMessageA(Focused(), WM_CHAR, static_cast<unsigned char>(c), 1);
        forms::DoEvents();
    }

    // A key pressed and released on the focused control; the message loop translates it.
    void Press(UINT virtualKey, UINT down = WM_KEYDOWN, LPARAM flags = 0) {
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, 0)) << 16;
        PostMessageA(Focused(), down, virtualKey, 1 | scan | flags);
        PostMessageA(Focused(), down == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP, virtualKey,
                     1 | scan | flags | (3u << 30));
        forms::DoEvents();
    }

    std::string Result() const { return TextOf(form.txtResult.hWnd()); }

    Form1 form;
};

TEST_F(PanelTest, StartsBorderlessTopmostAtTheCornerWithAllSlotsOffAndNoText) {
    const HWND window = form.hWnd();
    EXPECT_EQ(TextOf(window), "Form1");
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_SYSMENU));
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << "a tool window gets no task-bar entry";
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);

    RECT rect{}, client{};
    GetWindowRect(window, &rect);
    GetClientRect(window, &client);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, client.right) << "no border";
    EXPECT_EQ(rect.bottom - rect.top, client.bottom) << "no title bar";

    EXPECT_EQ(Result(), "") << "the text box stays empty until the first toggle";
    const char* const captions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(ClassOf(Slot(i)), "Button");
        EXPECT_EQ(TextOf(Slot(i)), captions[i]);
        // The slot "2" too, whatever its design colour.
        EXPECT_EQ(form.cmdSlot(i).BackColor(), vbButtonFace) << "slot " << i;
    }
    EXPECT_EQ(ClassOf(form.txtResult.hWnd()), "Edit");
    EXPECT_EQ(ClassOf(form.cmdCancel.hWnd()), "Button");
    EXPECT_EQ(TextOf(form.cmdCancel.hWnd()), "&Quit The Crap");
    EXPECT_EQ(Focused(), Slot(0)) << "the focus starts on the button \"1\"";
}

TEST_F(PanelTest, ControlsStandWhereTheLayoutArithmeticPutsThem) {
    const forms::Dpi dpi = ScreenDpi();
    const PanelLayout layout = SlotPanelLayout(dpi, form.TextHeight(L"123456"));
    const auto x = [&](int twips) { return forms::TwipsToPixels(twips, dpi.x); };
    const auto y = [&](int twips) { return forms::TwipsToPixels(twips, dpi.y); };
    const auto expectRect = [](HWND hwnd, int left, int top, int width, int height) {
        const RECT rect = RectOf(hwnd);
        EXPECT_EQ(rect.left, left);
        EXPECT_EQ(rect.top, top);
        EXPECT_EQ(rect.right - rect.left, width);
        EXPECT_EQ(rect.bottom - rect.top, height);
    };

    for (int i = 0; i < kSlotCount; ++i) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        expectRect(Slot(i), x(layout.slotLeft[i]), y(layout.slotTop), x(layout.slotWidth),
                   y(layout.slotHeight));
    }
    expectRect(form.txtResult.hWnd(), x(layout.resultLeft), y(layout.resultTop),
               x(layout.resultWidth), y(layout.resultHeight));
    expectRect(form.hWnd(), 0, 0, x(layout.width), y(layout.height));
    const RECT cancel = RectOf(form.cmdCancel.hWnd());
    EXPECT_EQ(cancel.left, x(layout.cancelLeft));
    EXPECT_EQ(cancel.top, y(layout.cancelTop));
}

// The text box is as high as "123456" in the window's font, not in its own larger one.
TEST_F(PanelTest, TextBoxHeightFollowsTheWindowsFont) {
    const HWND box = form.txtResult.hWnd();
    SIZE ownFont{};
    {
        const forms::WindowDC dc(box);
        const forms::Selection font(dc,
                                    reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
        GetTextExtentPoint32A(dc, "123456", 6, &ownFont);
    }

    const RECT rect = RectOf(box);
    const int height = rect.bottom - rect.top;
    EXPECT_EQ(height, forms::TwipsToPixels(form.TextHeight(L"123456"), ScreenDpi().y));
    EXPECT_LT(height, ownFont.cy);
}

TEST_F(PanelTest, CancelButtonLiesOutsideTheWindowYetVisibleAndEnabled) {
    const HWND cancel = form.cmdCancel.hWnd();
    RECT client{}, overlap{};
    GetClientRect(form.hWnd(), &client);
    const RECT rect = RectOf(cancel);
    EXPECT_FALSE(IntersectRect(&overlap, &client, &rect)) << "never seen";
    EXPECT_TRUE(IsWindowVisible(cancel));
    EXPECT_TRUE(IsWindowEnabled(cancel));
}

struct TypingCase {
    const char* typed;
    const char* shown;
};

class TypingTest : public PanelTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, DigitsToggleSlotsAndTheTextShowsTheMask) {
    Type(GetParam().typed);
    EXPECT_EQ(Result(), GetParam().shown);
    // The slots that are on are exactly the bits of the mask shown, and nothing else.
    const int mask = *GetParam().shown ? std::stoi(GetParam().shown) : 0;
    for (int i = 0; i < kSlotCount; ++i)
        EXPECT_EQ(form.cmdSlot(i).BackColor(), (mask >> i & 1) ? vbRed : vbButtonFace)
            << "slot " << i;
    EXPECT_EQ(Focused(), Slot(0)) << "a key toggle moves no focus";
    // A plain "q" is no access key: the dialog manager never sees the typed characters.
    EXPECT_TRUE(form.Loaded());
}

INSTANTIATE_TEST_SUITE_P(Masks, TypingTest,
                         testing::Values(TypingCase{"1", "1"}, TypingCase{"10", "513"},
                                         TypingCase{"1234567890", "1023"}, TypingCase{"5", "16"},
                                         TypingCase{"155", "1"}, // twice restores
                                         TypingCase{"11", "0"},  // all off again shows 0
                                         TypingCase{"12345678900987654321", "0"}, //
                                         TypingCase{"a", ""}, // non-digits change nothing
                                         TypingCase{"qQZz!/:. \t\r-+", ""}, // around the digits too
                                         TypingCase{"1a/:2", "3"}));

TEST_F(PanelTest, KeyPressesAreTranslatedToCharactersAndToggleLikeAClick) {
    Press('5');
    EXPECT_EQ(Result(), "16");
    EXPECT_EQ(Focused(), Slot(0));
    EXPECT_FALSE(SendMessageA(Slot(4), BM_GETSTATE, 0, 0) & BST_PUSHED) << "no pressed look";
    Press('A');
    Press(VK_OEM_PERIOD);
    EXPECT_EQ(Result(), "16");

    // A click on the button "5" switches the same slot back.
    SendMessageA(Slot(4), BM_CLICK, 0, 0);
    forms::DoEvents();
    EXPECT_EQ(Result(), "0");
    EXPECT_EQ(form.cmdSlot(4).BackColor(), vbButtonFace);
}

TEST_F(PanelTest, TextBoxNeverReceivesATypedCharacter) {
    const HWND box = form.txtResult.hWnd();
    SetFocus(box);
    ASSERT_EQ(Focused(), box);
    Type("x");
    EXPECT_EQ(Result(), "");
    Type("1");
    Press('2');
    Type("y");
    EXPECT_EQ(Result(), "3");
    EXPECT_FALSE(SendMessageA(box, EM_GETMODIFY, 0, 0)) << "nothing was typed into it";
    EXPECT_EQ(Focused(), box);
}

// The second click of a double-click is a click too: the button reports it as
// BN_DOUBLECLICKED. Two quick clicks switch a slot back off, a third one on again.
TEST_F(PanelTest, EveryClickOfADoubleClickToggles) {
    const HWND slot = Slot(2);
    const auto click = [slot](UINT buttonDown) {
        PostMessageA(slot, buttonDown, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(slot, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        forms::DoEvents();
    };
    click(WM_LBUTTONDOWN);
    EXPECT_EQ(Result(), "4");
    click(WM_LBUTTONDBLCLK);
    EXPECT_EQ(Result(), "0");
    click(WM_LBUTTONDOWN);
    EXPECT_EQ(Result(), "4");
}

struct MemoryDCDeleter {
    void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};

// A bitmap of the size of a window's client area, selected into a memory DC of the test's own.
class Canvas {
  public:
    explicit Canvas(HWND window) {
        GetClientRect(window, &rect_);
        const forms::WindowDC screen(nullptr);
        dc_.reset(CreateCompatibleDC(screen));
        bitmap_.reset(CreateCompatibleBitmap(screen, rect_.right, rect_.bottom));
        selection_.emplace(dc_.get(), bitmap_.get());
    }
    [[nodiscard]] HDC dc() const noexcept { return dc_.get(); }

  private:
    RECT rect_{};
    std::unique_ptr<HDC__, MemoryDCDeleter> dc_;
    forms::GdiObject<HBITMAP> bitmap_;
    std::optional<forms::Selection> selection_;
};

// What the button paints: its BackColor inside the edge.
TEST_F(PanelTest, SlotsPaintRedWhenOnAndButtonFaceWhenOff) {
    Type("5");
    const auto colourInside = [](HWND button) {
        const Canvas canvas(button);
        SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
        return GetPixel(canvas.dc(), 4, 4);
    };
    EXPECT_EQ(colourInside(Slot(4)), RGB(255, 0, 0));
    EXPECT_EQ(colourInside(Slot(3)), GetSysColor(COLOR_BTNFACE));
}

// Painting into a caller's DC leaves it as the caller set it up.
TEST_F(PanelTest, PaintingLeavesTheCallersDeviceContextAsItWas) {
    const Canvas canvas(Slot(0));
    const HDC dc = canvas.dc();
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(4, 5, 6));

    SendMessageA(Slot(0), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ASSERT_EQ(GetPixel(dc, 4, 4), GetSysColor(COLOR_BTNFACE)) << "the button painted";
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
}

class EscapeTest : public PanelTest, public testing::WithParamInterface<int> {};

// Esc clicks the cancel button whatever has the focus: a slot, the text box, the cancel
// button itself, the slot "0".
TEST_P(EscapeTest, EscClosesThePanelFromAnyFocus) {
    const HWND targets[] = {Slot(0), form.txtResult.hWnd(), form.cmdCancel.hWnd(), Slot(9)};
    const HWND window = form.hWnd();
    SetFocus(targets[GetParam()]);
    ASSERT_EQ(Focused(), targets[GetParam()]);
    Press(VK_ESCAPE);
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Focus, EscapeTest, testing::Range(0, 4));

TEST_F(PanelTest, AltQClicksTheQuitButton) {
    const HWND window = form.hWnd();
    Press('Q', WM_SYSKEYDOWN, 1 << 29); // bit 29: Alt is held
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(PanelTest, TabWalksTheDesignedTabOrder) {
    const std::vector<HWND> order = {Slot(1),
                                     Slot(2),
                                     Slot(3),
                                     Slot(4),
                                     Slot(5),
                                     Slot(6),
                                     Slot(7),
                                     Slot(8),
                                     form.txtResult.hWnd(),
                                     form.cmdCancel.hWnd(),
                                     Slot(9),
                                     Slot(0)};
    for (const HWND expected : order) {
        Press(VK_TAB);
        EXPECT_EQ(Focused(), expected) << TextOf(expected);
    }
}

struct WindowDeleter {
    void operator()(HWND hwnd) const noexcept { DestroyWindow(hwnd); }
};

// Walks the desktop's stacking order from the top: true when `upper` comes before `lower`.
bool StandsAbove(HWND upper, HWND lower) {
    for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        if (hwnd == upper)
            return true;
        if (hwnd == lower)
            return false;
    }
    return false;
}

TEST_F(PanelTest, StaysAboveAnOrdinaryWindowThatIsActive) {
    const std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter> other(
        CreateWindowExA(0, "Static", "ordinary", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    ASSERT_TRUE(other);
    SetForegroundWindow(other.get());
    SetActiveWindow(other.get());
    forms::DoEvents();
    EXPECT_EQ(GetActiveWindow(), other.get());
    EXPECT_TRUE(StandsAbove(form.hWnd(), other.get()));
}

TEST(PanelLoadTest, IsTopmostBeforeItIsFirstShown) {
    Form1 form;
    EXPECT_FALSE(IsWindowVisible(form.hWnd()));
    EXPECT_TRUE(GetWindowLongA(form.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// Into the topmost band and out again, keeping place and size; on a window that is gone the
// call fails and returns all the same.
TEST(MakeTopmostTest, MovesBetweenBandsKeepingPlaceAndSize) {
    forms::Form form(L"plain", 1500, 750);
    RECT before{}, after{};
    GetWindowRect(form.hWnd(), &before);

    mdlOnTop::MakeTopmost(form, -1, 3); // HWND_TOPMOST, SWP_NOSIZE | SWP_NOMOVE
    EXPECT_TRUE(GetWindowLongA(form.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    GetWindowRect(form.hWnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));

    mdlOnTop::MakeTopmost(form, -2, 3); // HWND_NOTOPMOST
    EXPECT_FALSE(GetWindowLongA(form.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    form.Unload();
    mdlOnTop::MakeTopmost(form, -1, 3);
    EXPECT_FALSE(form.Loaded());
}

} // namespace
