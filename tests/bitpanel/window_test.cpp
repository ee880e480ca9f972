// The real panel window, created in this process under Wine: keys are posted to it as the
// system would deliver them, and what it shows is read back through Win32.

#include "QueuedMessages.h"
#include "bitpanel/Form1.h"
#include "bitpanel/forms/Gdi.h"
#include "bitpanel/mdlOnTop.h"
#include "tests/Handles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using forms::vbButtonFace;
using forms::vbRed;

constexpr int kSlotCount = 10;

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

int ScreenDpi() {
    const forms::WindowDC screen(nullptr);
    return GetDeviceCaps(screen, LOGPIXELSY);
}

// The metrics of the font that a window uses (WM_GETFONT).
TEXTMETRICA FontMetricsOf(HWND hwnd) {
    const forms::WindowDC dc(hwnd);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    return metrics;
}

// Counts the times a window of this thread is given the focus (WM_SETFOCUS), as long as it lives.
class FocusWatch {
  public:
    explicit FocusWatch(HWND watched) {
        watched_ = watched;
        count_ = 0;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Seen, nullptr, GetCurrentThreadId());
        EXPECT_TRUE(hook_);
    }
    ~FocusWatch() {
        if (hook_)
            UnhookWindowsHookEx(hook_);
        watched_ = nullptr;
    }
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;
    [[nodiscard]] int Focused() const noexcept { return count_; }

  private:
    static LRESULT CALLBACK Seen(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->message == WM_SETFOCUS && message->hwnd == watched_)
            ++count_;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline HWND watched_ = nullptr;
    static inline int count_ = 0;
    HHOOK hook_ = nullptr;
};

// The panel as the program shows it, with the keyboard helpers of a user at it.
class PanelTest : public testing::Test {
  protected:
    void SetUp() override {
        // The window of an earlier test's form, when it went, asked this thread to quit.
        MSG quit{};
        while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        form.Show();
        ProcessQueuedMessages();
    }

    HWND Focused() const { return GetFocus(); }
    HWND Slot(int index) const { return form.cmdSlot(index).hWnd(); }

    // Typed characters, as TranslateMessage posts them to the focused control.
    void Type(const std::string& characters) {
        for (const char c : characters)
            PostMessageA(Focused(), WM_CHAR, static_cast<unsigned char>(c), 1);
        ProcessQueuedMessages();
    }

    // A key pressed and released on the focused control; the message loop translates it.
    void Press(UINT virtualKey, UINT down = WM_KEYDOWN, LPARAM flags = 0) {
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, 0)) << 16;
        PostMessageA(Focused(), down, virtualKey, 1 | scan | flags);
        PostMessageA(Focused(), down == WM_KEYDOWN ? WM_KEYUP : WM_SYSKEYUP, virtualKey,
                     1 | scan | flags | (3u << 30));
        ProcessQueuedMessages();
    }

    // A key pressed and released with Shift held (the dialog manager reads Shift's state).
    void PressShifted(UINT virtualKey) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE shift = keys[VK_SHIFT];
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        Press(virtualKey);
        keys[VK_SHIFT] = shift;
        SetKeyboardState(keys);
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

// Where the load event puts everything, in pixels, at one screen DPI. Each step reads back
// what the steps before it left, so every length lands on whole pixels before the next step
// builds on it. The text box is one line of its own font high plus its frame (a client edge
// of 2 pixels at each side); fontHeight is that font's height (tmHeight) as Wine gives it for
// "MS Sans Serif" 13.5 point.
struct GeometryRow {
    int dpi;
    int fontHeight;
    int firstSlotLeft, slotPitch, slotTop, slotSize; // slot i at firstSlotLeft + i * slotPitch
    int width, height;
    int boxLeft, boxTop, boxWidth, boxHeight;
    int cancelLeft, cancelTop;
};

const GeometryRow kGeometry[] = {
    // 15 twips a pixel. Slots: top 50 is 3 px (45), size 375 is 25 px, left 45 and each next
    // one 45 + 375 + 50 = 470 -> 31 px (465), so 28 px apart; the last at 3825. Width
    // 3825 + 375 + 50 = 4250 -> 283 px (4245). Box: left 3 px, width 4245 - 350 -> 260 px,
    // top 45 + 375 + 50 -> 31 px (465), height 20 + 4 px (360). Height 465 + 360 + 50 = 875
    // -> 58 px (870). Cancel button at 2 * 4245 -> 566 px, 2 * 870 -> 116 px.
    {96, 20, 3, 28, 3, 25, 283, 58, 3, 31, 260, 24, 566, 116},
    // 12 twips a pixel. Slots: top 50 -> 4 px (48), size 375 -> 31 px (372), left 48, next
    // 48 + 372 + 50 = 470 -> 39 px (468), so 35 px apart; the last at 3828. Width 4250 ->
    // 354 px (4248). Box: left 4 px, width 3898 -> 325 px, top 470 -> 39 px (468), height
    // 26 + 4 px (360). Height 468 + 360 + 50 = 878 -> 73 px (876). Cancel at 8496 -> 708 px,
    // 1752 -> 146 px.
    {120, 26, 4, 35, 4, 31, 354, 73, 4, 39, 325, 30, 708, 146},
    // 10 twips a pixel. Slots: top 5 px, size 375 -> 38 px (380, half a pixel rounds up),
    // left 50, next 50 + 380 + 50 -> 48 px, so 43 px apart; the last at 3920. Width 4350 ->
    // 435 px. Box: left 5 px, width 4000 -> 400 px, top 480 -> 48 px, height 30 + 4 px (340).
    // Height 480 + 340 + 50 -> 87 px. Cancel at 8700 -> 870 px, 1740 -> 174 px.
    {144, 30, 5, 43, 5, 38, 435, 87, 5, 48, 400, 34, 870, 174},
};

// The row for this screen's DPI (the tests run at 96, 120 and 144).
const GeometryRow* GeometryAtThisDpi() {
    for (const GeometryRow& row : kGeometry) {
        if (row.dpi == ScreenDpi())
            return &row;
    }
    return nullptr;
}

void ExpectRect(HWND hwnd, int left, int top, int width, int height) {
    const RECT rect = RectOf(hwnd);
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right - rect.left, width);
    EXPECT_EQ(rect.bottom - rect.top, height);
}

TEST_F(PanelTest, ControlsStandWhereTheLoadStepsPutThem) {
    const GeometryRow* row = GeometryAtThisDpi();
    if (!row)
        GTEST_SKIP() << "no expected geometry for " << ScreenDpi() << " DPI";
    ASSERT_EQ(FontMetricsOf(form.txtResult.hWnd()).tmHeight, row->fontHeight)
        << "the rows are worked out for the text box's font as Wine gives it";

    for (int i = 0; i < kSlotCount; ++i) {
        SCOPED_TRACE(testing::Message() << "slot " << i);
        ExpectRect(Slot(i), row->firstSlotLeft + i * row->slotPitch, row->slotTop, row->slotSize,
                   row->slotSize);
    }
    {
        SCOPED_TRACE("text box");
        ExpectRect(form.txtResult.hWnd(), row->boxLeft, row->boxTop, row->boxWidth, row->boxHeight);
    }
    {
        SCOPED_TRACE("window");
        ExpectRect(form.hWnd(), 0, 0, row->width, row->height);
    }
    const RECT cancel = RectOf(form.cmdCancel.hWnd());
    EXPECT_EQ(cancel.left, row->cancelLeft);
    EXPECT_EQ(cancel.top, row->cancelTop);
}

// The text box shows a whole line of its own font: a digit is never cut at the bottom.
TEST_F(PanelTest, TextBoxHoldsAWholeLineOfItsOwnFont) {
    const HWND box = form.txtResult.hWnd();
    const TEXTMETRICA font = FontMetricsOf(box);
    RECT client{}, lines{};
    GetClientRect(box, &client);
    SendMessageA(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&lines));
    EXPECT_GE(client.bottom, font.tmHeight);
    EXPECT_GE(lines.bottom - lines.top, font.tmHeight) << "the box's formatting rectangle";
    EXPECT_LE(lines.bottom, client.bottom);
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
    ProcessQueuedMessages();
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
        ProcessQueuedMessages();
    };
    click(WM_LBUTTONDOWN);
    EXPECT_EQ(Result(), "4");
    click(WM_LBUTTONDBLCLK);
    EXPECT_EQ(Result(), "0");
    click(WM_LBUTTONDOWN);
    EXPECT_EQ(Result(), "4");
}

// A bitmap of the size of a window's client area, selected into a memory DC of the test's own.
// The DC goes first, and with it the bitmap's selection.
class Canvas {
  public:
    explicit Canvas(HWND window) {
        GetClientRect(window, &rect_);
        const forms::WindowDC screen(nullptr);
        bitmap_.reset(CreateCompatibleBitmap(screen, rect_.right, rect_.bottom));
        dc_.reset(CreateCompatibleDC(screen));
        SelectObject(dc_.get(), bitmap_.get());
    }
    [[nodiscard]] HDC dc() const noexcept { return dc_.get(); }

  private:
    RECT rect_{};
    forms::GdiObject<HBITMAP> bitmap_;
    UniqueDC dc_;
};

// What a button paints into a bitmap of its own size (WM_PRINTCLIENT), as it is now.
class Painted {
  public:
    explicit Painted(HWND button) : canvas_(button) {
        GetClientRect(button, &rect_);
        SendMessageA(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas_.dc()), PRF_CLIENT);
    }
    [[nodiscard]] COLORREF At(int x, int y) const { return GetPixel(canvas_.dc(), x, y); }
    [[nodiscard]] COLORREF Inside() const { return At(4, 4); }

    // The mean luma (0 to 255) of the outer two pixels of each side, along its middle third.
    struct Edges {
        double left, top, right, bottom;
    };
    [[nodiscard]] Edges EdgeLumas() const {
        const int w = rect_.right, h = rect_.bottom;
        const auto strip = [this](int x0, int y0, int dx, int dy, int length) {
            double sum = 0;
            for (int i = 0; i < length; ++i) {
                for (int depth = 0; depth < 2; ++depth) {
                    const COLORREF c = At(x0 + i * dx + depth * dy, y0 + i * dy + depth * dx);
                    sum += 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c);
                }
            }
            return sum / (2 * length);
        };
        // Along the left and right sides downwards, the top and bottom ones across.
        return {strip(0, h / 3, 0, 1, h / 3), strip(w / 3, 0, 1, 0, w / 3),
                strip(w - 2, h / 3, 0, 1, h / 3), strip(w / 3, h - 2, 1, 0, w / 3)};
    }
    // Whether any pixel strictly inside the edge has the colour.
    [[nodiscard]] bool InsideHas(COLORREF colour) const {
        for (int y = 3; y < rect_.bottom - 3; ++y) {
            for (int x = 3; x < rect_.right - 3; ++x) {
                if (At(x, y) == colour)
                    return true;
            }
        }
        return false;
    }

  private:
    Canvas canvas_;
    RECT rect_{};
};

// What the button paints: its BackColor inside the edge.
TEST_F(PanelTest, SlotsPaintRedWhenOnAndButtonFaceWhenOff) {
    Type("5");
    EXPECT_EQ(Painted(Slot(4)).Inside(), RGB(255, 0, 0));
    EXPECT_EQ(Painted(Slot(3)).Inside(), GetSysColor(COLOR_BTNFACE));
}

// An on slot is drawn pressed in, its top-left edge darker than its bottom-right; an off slot
// raised, the other way round. While a button is held (the mouse or the space bar on it) its
// edge is flat, the same all round, whether it is on or off: a press shows on either.
TEST_F(PanelTest, OnSlotsArePressedInOffSlotsRaisedAndAHeldOneFlat) {
    Type("5");
    const auto look = [this](int index, bool held) {
        SendMessageA(Slot(index), BM_SETSTATE, held, 0);
        const Painted::Edges edges = Painted(Slot(index)).EdgeLumas();
        SendMessageA(Slot(index), BM_SETSTATE, FALSE, 0);
        return edges;
    };
    for (const int index : {4, 3}) {
        const bool on = index == 4;
        SCOPED_TRACE(on ? "on" : "off");
        const Painted::Edges up = look(index, false);
        EXPECT_EQ(up.left < up.right, on) << up.left << " left, " << up.right << " right";
        EXPECT_EQ(up.top < up.bottom, on) << up.top << " top, " << up.bottom << " bottom";
        EXPECT_GT(std::abs(up.left - up.right), 40);
        const Painted::Edges held = look(index, true);
        EXPECT_EQ(held.left, held.right);
        EXPECT_EQ(held.top, held.bottom);
        EXPECT_EQ(held.left, held.top);
    }
}

// High contrast, with the mode query substituted (Wine cannot turn the mode on): an on slot in
// the highlight colours, pressed in; an off slot in the button colours whatever its own colour
// (the light red that the slot "2" has by design); the text box in the window colours. Turned on
// while the panel runs, it repaints every control at once; turned off, the slots' own colours
// are back.
bool g_highContrast = false;
BOOL WINAPI HighContrastQuery(UINT action, UINT, PVOID data, UINT) {
    if (action != SPI_GETHIGHCONTRAST)
        return FALSE;
    static_cast<HIGHCONTRASTA*>(data)->dwFlags = g_highContrast ? HCF_HIGHCONTRASTON : 0;
    return TRUE;
}
const forms::DisplaySettings kSubstitutedDisplay{&HighContrastQuery};

TEST(HighContrastTest, SlotsPaintInTheSystemsColoursAndRepaintWhenTheModeChanges) {
    MSG quit{};
    while (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    g_highContrast = false;
    Form1 form(kSubstitutedDisplay);
    form.Show();
    ProcessQueuedMessages();
    const HWND on = form.cmdSlot(4).hWnd(), off = form.cmdSlot(3).hWnd();
    SendMessageA(on, BM_CLICK, 0, 0);
    form.cmdSlot(3).BackColor(0x00C0C0FF); // counts as off
    ProcessQueuedMessages();
    ASSERT_EQ(TextOf(form.txtResult.hWnd()), "16");
    EXPECT_EQ(Painted(on).Inside(), RGB(255, 0, 0));
    EXPECT_EQ(Painted(off).Inside(), RGB(255, 192, 192));

    // Everything painted; then the mode goes on and the system says so.
    RedrawWindow(form.hWnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const std::vector<HWND> controls = {on, off, form.txtResult.hWnd(), form.cmdSlot(0).hWnd()};
    for (const HWND control : controls)
        ASSERT_FALSE(GetUpdateRect(control, nullptr, FALSE)) << TextOf(control);
    g_highContrast = true;
    SendMessageA(form.hWnd(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    for (const HWND control : controls)
        EXPECT_TRUE(GetUpdateRect(control, nullptr, FALSE)) << "repaints " << TextOf(control);

    const Painted onLook(on), offLook(off);
    EXPECT_EQ(onLook.Inside(), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(onLook.InsideHas(GetSysColor(COLOR_HIGHLIGHTTEXT))) << "its caption";
    EXPECT_FALSE(onLook.InsideHas(RGB(255, 0, 0)));
    const Painted::Edges edges = onLook.EdgeLumas();
    EXPECT_LT(edges.left, edges.right) << "pressed in";
    EXPECT_LT(edges.top, edges.bottom) << "pressed in";
    EXPECT_EQ(offLook.Inside(), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(offLook.InsideHas(GetSysColor(COLOR_BTNTEXT))) << "its caption";
    EXPECT_FALSE(offLook.InsideHas(RGB(255, 192, 192)));
    const Painted::Edges offEdges = offLook.EdgeLumas();
    EXPECT_GT(offEdges.left, offEdges.right) << "raised";
    EXPECT_EQ(Painted(form.txtResult.hWnd()).Inside(), GetSysColor(COLOR_WINDOW));

    // A change of the system's colours repaints too; out of the mode, the slots' own colours.
    UpdateWindow(form.hWnd());
    RedrawWindow(form.hWnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    g_highContrast = false;
    SendMessageA(form.hWnd(), WM_SYSCOLORCHANGE, 0, 0);
    for (const HWND control : controls)
        EXPECT_TRUE(GetUpdateRect(control, nullptr, FALSE)) << "repaints " << TextOf(control);
    EXPECT_EQ(Painted(on).Inside(), RGB(255, 0, 0));
    EXPECT_EQ(Painted(off).Inside(), RGB(255, 192, 192));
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
    const FocusWatch quit(form.cmdCancel.hWnd());
    Press(VK_ESCAPE);
    EXPECT_EQ(quit.Focused(), 0) << "Esc gives the quit button no focus";
    EXPECT_FALSE(form.Loaded());
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Focus, EscapeTest, testing::Range(0, 4));

// Esc clicks the cancel button only while it is visible and enabled.
TEST_F(PanelTest, EscLeavesAHiddenOrDisabledCancelButtonAlone) {
    const HWND cancel = form.cmdCancel.hWnd();
    ShowWindow(cancel, SW_HIDE);
    Press(VK_ESCAPE);
    EXPECT_TRUE(form.Loaded()) << "hidden";
    ShowWindow(cancel, SW_SHOWNA);
    EnableWindow(cancel, FALSE);
    Press(VK_ESCAPE);
    EXPECT_TRUE(form.Loaded()) << "disabled";
    EnableWindow(cancel, TRUE);
    Press(VK_ESCAPE);
    EXPECT_FALSE(form.Loaded()) << "visible and enabled again";
}

// Alt+Q clicks the quit button without giving it the focus, even for a moment, and so does Alt
// with a small q; Alt with another letter does nothing.
TEST_F(PanelTest, AltQClicksTheQuitButtonWithoutFocusingIt) {
    const FocusWatch quit(form.cmdCancel.hWnd());
    const HWND window = form.hWnd();
    Press('W', WM_SYSKEYDOWN, 1 << 29); // bit 29: Alt is held
    EXPECT_TRUE(IsWindow(window)) << "Alt+W";
    Press('Q', WM_SYSKEYDOWN, 1 << 29);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(quit.Focused(), 0);
}

// Tab goes round the slots "1" to "9", the text box and the slot "0", and Shift+Tab back; the
// quit button outside the window is no stop, and never takes the focus.
TEST_F(PanelTest, TabAndShiftTabCycleTheSlotsAndTheTextBoxOnly) {
    const FocusWatch quit(form.cmdCancel.hWnd());
    const std::vector<HWND> order = {Slot(0), Slot(1), Slot(2), Slot(3), Slot(4),
                                     Slot(5), Slot(6), Slot(7), Slot(8), form.txtResult.hWnd(),
                                     Slot(9)};
    ASSERT_EQ(Focused(), order.front());
    for (std::size_t i = 1; i <= order.size(); ++i) {
        Press(VK_TAB);
        EXPECT_EQ(Focused(), order[i % order.size()]) << "Tab " << i;
    }
    for (std::size_t i = order.size(); i-- > 0;) {
        PressShifted(VK_TAB);
        EXPECT_EQ(Focused(), order[i]) << "Shift+Tab back to " << TextOf(order[i]);
    }
    EXPECT_FALSE(form.cmdCancel.TabStop());
    EXPECT_EQ(quit.Focused(), 0);
    EXPECT_TRUE(form.Loaded());
}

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
    const UniqueWindow other(CreateWindowExA(0, "Static", "ordinary",
                                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    ASSERT_TRUE(other);
    SetForegroundWindow(other.get());
    SetActiveWindow(other.get());
    ProcessQueuedMessages();
    EXPECT_EQ(GetActiveWindow(), other.get());
    EXPECT_TRUE(StandsAbove(form.hWnd(), other.get()));
}

TEST(PanelLoadTest, IsTopmostBeforeItIsFirstShown) {
    Form1 form;
    EXPECT_FALSE(IsWindowVisible(form.hWnd()));
    EXPECT_TRUE(GetWindowLongA(form.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

// MakeTopmost's arguments are numbers: HWND_TOPMOST is -1, HWND_NOTOPMOST -2, and
// SWP_NOSIZE | SWP_NOMOVE 3.
std::int32_t Number(HWND insertAfter) {
    return static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(insertAfter));
}
constexpr std::int32_t kKeepPlaceAndSize = SWP_NOSIZE | SWP_NOMOVE;

// Into the topmost band and out again, keeping place and size; on a window that is gone the
// call fails and returns all the same.
TEST(MakeTopmostTest, MovesBetweenBandsKeepingPlaceAndSize) {
    forms::Form form(L"plain", 1500, 750);
    RECT before{}, after{};
    GetWindowRect(form.hWnd(), &before);

    mdlOnTop::MakeTopmost(form, Number(HWND_TOPMOST), kKeepPlaceAndSize);
    EXPECT_TRUE(GetWindowLongA(form.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    GetWindowRect(form.hWnd(), &after);
    EXPECT_TRUE(EqualRect(&before, &after));

    mdlOnTop::MakeTopmost(form, Number(HWND_NOTOPMOST), kKeepPlaceAndSize);
    EXPECT_FALSE(GetWindowLongA(form.hWnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    form.Unload();
    mdlOnTop::MakeTopmost(form, Number(HWND_TOPMOST), kKeepPlaceAndSize);
}

} // namespace
