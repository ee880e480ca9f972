/*
 * Wraps Win32 windows as forms and controls whose lengths are in twips, and carries messages from
 * the loop back to their handlers. A form registers one shared window class and stores its own
 * address in its window, so the window procedure can find the object again. Controls add
 * themselves to the form when constructed and leave it when destroyed; in between, the form looks
 * them up by handle to pass on commands and paint requests. Placement is kept in pixels until the
 * form is first shown, and then goes to the platform in one pass. A form object has to outlive its
 * controls, since they call it from their destructors and use its fonts.
 */
#include "bitpanel/forms/Forms.h"

#include "bitpanel/forms/Ansi.h"
#include "bitpanel/forms/Gdi.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace forms {

namespace {

// The toolkit's default font, of forms and of the controls on them.
const wchar_t kDefaultFontName[] = L"MS Sans Serif";
// At 96 DPI this gives lround(8 * 96 / 72) = 11, passed to CreateFontA as -11; the minus sign asks
// for that character height rather than a cell height.
constexpr double kDefaultFontPoints = 8;

// Also the mark by which FromHandle recognises a form's window, so registration and lookup have to
// use the same name.
constexpr char kFormClassName[] = "forms.Form";

[[nodiscard]] Dpi ScreenDpi() noexcept {
    const WindowDC screen(nullptr);
    return {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
}

// CommandButton resolves its colour here at each paint, so a system colour follows a changed
// Windows scheme the next time the button is drawn.
[[nodiscard]] COLORREF ToColorRef(OleColor color) noexcept {
    return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color)) : color;
}

// For a child window Win32 reads the menu argument as the control ID, which is why the ID is cast
// to HMENU; a form passes 0 and so has no menu. CW_USEDEFAULT puts popup and child windows at 0,
// 0, so the real position has to come from the geometry setters.
[[nodiscard]] HWND CreateChecked(DWORD exStyle, const char* className, const std::wstring& text,
                                 DWORD style, int width, int height, HWND parent, int id,
                                 void* param) {
    HWND hwnd = CreateWindowExA(exStyle, className, ToAnsi(text).c_str(), style, CW_USEDEFAULT,
                                CW_USEDEFAULT, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleA(nullptr), param);
    if (!hwnd)
        throw std::runtime_error("a window could not be created");
    return hwnd;
}

} // namespace

// --- Font ------------------------------------------------------------------------------------

Font::Font(const std::wstring& name, double points, bool bold, int dpiY)
    : font_(CreateFontA(-static_cast<int>(std::lround(points * dpiY / 72)), 0, 0, 0,
                        bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, ToAnsi(name).c_str())) {
    // Throwing here means that a constructed Font holds a usable handle, so its users need no
    // check of their own.
    if (!font_)
        throw std::runtime_error("a font could not be created");
}

// --- Window ----------------------------------------------------------------------------------

void Window::DeferGeometry() {
    // Starts from the rectangle the window has now. From here on a filled pending_ makes PixelRect
    // read it and Place write to it instead of the window.
    pending_ = PixelRect();
}

void Window::ApplyGeometry() {
    if (!pending_)
        return;
    const RECT pixels = *pending_;
    // Cleared before Place, which would otherwise store the rectangle again and never reach the
    // window.
    pending_.reset();
    Place(pixels);
}

RECT Window::PixelRect() const {
    if (pending_)
        return *pending_;
    // GetWindowRect answers in screen coordinates while SetWindowPos takes a child's position
    // relative to its parent, so the two corners are converted to the parent's client area.
    // Without this, reading and writing back a control's position would shift it by the form's
    // place on the screen.
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    // For a top-level window the parent is the desktop, whose client area is the screen.
    MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd_, GA_PARENT), reinterpret_cast<POINT*>(&rect),
                    2);
    return rect;
}

// The one way by which the four setters change the geometry; each reads the full rectangle, alters
// one part and hands it over here.
void Window::Place(const RECT& pixels) {
    if (pending_) {
        pending_ = pixels;
        return;
    }
    // SWP_NOZORDER keeps the order that Form::Add set up and makes the null insert-after handle
    // irrelevant.
    SetWindowPos(hwnd_, nullptr, pixels.left, pixels.top, pixels.right - pixels.left,
                 pixels.bottom - pixels.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int Window::Left() const {
    return PixelsToTwips(PixelRect().left, dpi_.x);
}
int Window::Top() const {
    return PixelsToTwips(PixelRect().top, dpi_.y);
}

int Window::Width() const {
    const RECT rect = PixelRect();
    return PixelsToTwips(rect.right - rect.left, dpi_.x);
}

int Window::Height() const {
    const RECT rect = PixelRect();
    return PixelsToTwips(rect.bottom - rect.top, dpi_.y);
}

// Moves both vertical edges by the same amount, so the width stays. At 96 DPI a pixel is 15 twips:
// for a window from 40 to 140, Left(300) aims at pixel 20, shifts by -20 and gives 20 to 120.
void Window::Left(int twips) {
    RECT rect = PixelRect();
    OffsetRect(&rect, TwipsToPixels(twips, dpi_.x) - rect.left, 0);
    Place(rect);
}

void Window::Top(int twips) {
    RECT rect = PixelRect();
    OffsetRect(&rect, 0, TwipsToPixels(twips, dpi_.y) - rect.top);
    Place(rect);
}

// The left edge stays put and only the right one moves, so Left and Width may be set in either
// order.
void Window::Width(int twips) {
    RECT rect = PixelRect();
    rect.right = rect.left + TwipsToPixels(twips, dpi_.x);
    Place(rect);
}

void Window::Height(int twips) {
    RECT rect = PixelRect();
    rect.bottom = rect.top + TwipsToPixels(twips, dpi_.y);
    Place(rect);
}

// Win32 also counts the parents' visibility here, so a control on a form that is not yet shown
// reads as not visible.
bool Window::Visible() const noexcept {
    return IsWindowVisible(hwnd_) != FALSE;
}
bool Window::Enabled() const noexcept {
    return IsWindowEnabled(hwnd_) != FALSE;
}

std::wstring Window::Text() const {
    // One byte more than the text length, because GetWindowTextA writes a terminating null; its
    // return value leaves that null out, and the resize cuts the string to it.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(hwnd_, &text[0], static_cast<int>(text.size()))));
    return FromAnsi(text);
}

void Window::Text(const std::wstring& text) {
    SetWindowTextA(hwnd_, ToAnsi(text).c_str());
}

// --- Control ---------------------------------------------------------------------------------

Control::Control(Form& form, const char* className, DWORD style, const std::wstring& text,
                 int tabIndex, DWORD exStyle)
    : Window(form.dpi_), form_(form), tabIndex_(tabIndex) {
    // The control starts with no size, and its ID comes from the form's counter, so no two
    // controls of one form share an ID.
    hwnd_ = CreateChecked(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0,
                          0, form.hWnd(), form.nextId_++, nullptr);
    // The window only borrows the font handle; the form goes on owning the font.
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form.font_.Handle()), FALSE);
    // A control added after the form was shown is placed directly on the platform, as no later
    // Show would hand over a kept rectangle.
    if (!form.shown_)
        DeferGeometry();
    form.Add(*this);
}

Control::~Control() {
    // Leaves the form first: the derived part of the object is already gone, so messages sent
    // while the window is being destroyed must no longer find this control. Remove also still
    // needs the handle to clear the remembered focus.
    form_.Remove(*this);
    // The handle is null when the form's window went first and took this one with it.
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void Control::SetFont(const std::wstring& name, double points, bool bold) {
    const HFONT font = form_.SharedFont(name, points, bold);
    // The last argument asks for an immediate redraw, which is of use only when the control can be
    // seen.
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), Visible());
}

// --- CommandButton ---------------------------------------------------------------------------

CommandButton::CommandButton(Form& form, const std::wstring& caption, int tabIndex)
    : Control(form, "Button", BS_PUSHBUTTON | BS_OWNERDRAW, caption, tabIndex) {}

void CommandButton::BackColor(OleColor color) {
    backColor_ = color;
    // No background erase is requested, because DrawItem fills the whole rectangle itself.
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// A form has at most one cancel button, and the latest to claim the role gets it. Giving it up
// counts only for the present holder, so Cancel(false) on another button leaves the role where it
// is.
void CommandButton::Cancel(bool isCancel) noexcept {
    if (isCancel)
        form_.cancel_ = this;
    else if (form_.cancel_ == this)
        form_.cancel_ = nullptr;
}

void CommandButton::Command(WORD notification) {
    // Calling an empty std::function would throw, so a button without a handler ignores its
    // clicks.
    if (notification == BN_CLICKED && Click)
        Click();
}

// Face in BackColor, a raised edge (sunken while pressed), the caption centred with its
// access key underlined, and the focus rectangle.
void CommandButton::DrawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;

    const GdiObject<HBRUSH> face(CreateSolidBrush(ToColorRef(backColor_)));
    FillRect(dc, &rect, face.get());
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    // Asks the window for the font last set by the constructor or SetFont, so the caption is
    // painted in it.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    const Selection selectFont(dc, font);
    // Lets the face colour show between the letters instead of a background box.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT textRect = rect;
    if (pressed)
        OffsetRect(&textRect, 1, 1);
    const std::string caption = ToAnsi(Text());
    // With ODS_NOACCEL the underline is hidden, yet the ampersand is still taken as a prefix and
    // not drawn.
    const UINT prefix = (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);

    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        // Two pixels inward keeps the focus rectangle inside the edge drawn above.
        InflateRect(&rect, -2, -2);
        DrawFocusRect(dc, &rect);
    }
}

// --- TextBox ---------------------------------------------------------------------------------

TextBox::TextBox(Form& form, const std::wstring& text, int tabIndex)
    : Control(form, "Edit", ES_LEFT | ES_AUTOHSCROLL, text, tabIndex, WS_EX_CLIENTEDGE) {}

// --- CommandButtonArray ----------------------------------------------------------------------

CommandButton& CommandButtonArray::Load(Form& form, const std::wstring& caption, int tabIndex) {
    // Taken before the button is added, so the count so far is the new index: the first button
    // gets 0.
    const auto index = static_cast<std::int16_t>(buttons_.size());
    auto& button = *buttons_.emplace_back(std::make_unique<CommandButton>(form, caption, tabIndex));
    // The handler is looked up at the time of the click, so the array's Click may be set after
    // Load. The captured pointer ties each button to this array object, which cannot be copied.
    button.Click = [this, index] {
        if (Click)
            Click(index);
    };
    return button;
}

CommandButton& CommandButtonArray::operator()(int Index) const {
    // With three buttons 0 to 2 are valid, while -1 and 3 throw; an empty array throws for every
    // index.
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("no button with index " + std::to_string(Index));
    return *buttons_[static_cast<std::size_t>(Index)];
}

// --- Form ------------------------------------------------------------------------------------

Form::Form(const std::wstring& caption, int widthTwips, int heightTwips)
    : Window(ScreenDpi()), font_(kDefaultFontName, kDefaultFontPoints, false, dpi_.y) {
    // A function-local static, so the class is registered once, by the first form, and shared by
    // later ones.
    static const ATOM formClass = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Form::WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
        // Win32 takes a system colour index plus one as a background brush, so that index 0 is not
        // mistaken for no brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kFormClassName;
        return RegisterClassA(&windowClass);
    }();
    if (!formClass)
        throw std::runtime_error("the form's window class could not be registered");
    // No border and no title bar (WS_POPUP alone); a tool window gets no task-bar entry.
    // WindowProc takes the handle at WM_NCCREATE, so hwnd_ is set from then on.
    (void)CreateChecked(WS_EX_TOOLWINDOW, kFormClassName, caption, WS_POPUP | WS_CLIPCHILDREN,
                        TwipsToPixels(widthTwips, dpi_.x), TwipsToPixels(heightTwips, dpi_.y),
                        nullptr, 0, this);
    // Only possible once the window exists, as its current rectangle is the starting value.
    DeferGeometry();
}

Form::~Form() {
    // Done in the destructor body, while the control list and the fonts still exist: the handlers
    // for WM_DESTROY and WM_NCDESTROY run inside this call and use them.
    Unload();
}

// The client area in pixels: the platform's, or, while the geometry is still kept here, the
// window's rectangle less the frame that the window's styles give it.
RECT Form::ClientPixels() const {
    RECT client{};
    if (shown_) {
        GetClientRect(hwnd_, &client);
        return client;
    }
    RECT frame{};
    // From an empty rectangle the call yields the frame alone, with negative left and top, so
    // right minus left is the total border width. A window without a frame leaves it at 0.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE)));
    const RECT window = PixelRect();
    // A window smaller than its frame gives 0 rather than a negative client size.
    client.right = std::max(0L, (window.right - window.left) - (frame.right - frame.left));
    client.bottom = std::max(0L, (window.bottom - window.top) - (frame.bottom - frame.top));
    return client;
}

int Form::ScaleWidth() const {
    return PixelsToTwips(ClientPixels().right, dpi_.x);
}

int Form::ScaleHeight() const {
    return PixelsToTwips(ClientPixels().bottom, dpi_.y);
}

// Measures in the form's default font; a font given to a control by SetFont has no influence.
int Form::TextHeight(const std::wstring& text) const {
    const WindowDC dc(hwnd_);
    const Selection selectFont(dc, font_.Handle());
    const std::string ansi = ToAnsi(text);
    SIZE size{};
    GetTextExtentPoint32A(dc, ansi.c_str(), static_cast<int>(ansi.size()), &size);
    return PixelsToTwips(size.cy, dpi_.y);
}

void Form::Show() {
    // Runs for the first Show only. The controls go first and the form last, all while the window
    // is still hidden; a later Show finds the geometry already with the platform.
    if (!shown_) {
        shown_ = true;
        for (Control* control : controls_)
            control->ApplyGeometry();
        ApplyGeometry();
    }
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    // Activation moves the focus to a control (WM_ACTIVATE); where the system did not
    // activate the window, the first control still gets the focus.
    if (!IsChild(hwnd_, GetFocus()))
        FocusControl();
}

// DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, and the latter clears hwnd_,
// so a second call does nothing.
void Form::Unload() noexcept {
    if (hwnd_)
        DestroyWindow(hwnd_);
}

Form* Form::FromHandle(HWND hwnd) noexcept {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    // One character longer than the form's class name needs, so a longer name that begins the same
    // is cut off but still compares as different. The class is checked before the user data is
    // read, since other windows may store something else there.
    char className[sizeof kFormClassName + 1] = {};
    if (!root || !GetClassNameA(root, className, sizeof className) ||
        lstrcmpA(className, kFormClassName) != 0)
        return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}

bool Form::PreTranslateMessage(MSG& msg) {
    // Esc clicks the cancel button before any character handling, whatever has the focus.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && cancel_ && cancel_->Visible() &&
        cancel_->Enabled()) {
        // Sends the form what a real click would send, so Esc takes the same path through Handle
        // and Command. The Click handler may unload the form, so nothing of it is used afterwards.
        HWND button = cancel_->hWnd();
        SendMessageA(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
        return true;
    }
    if (msg.message == WM_CHAR && keyPreview_ && KeyPress) {
        auto KeyAscii = static_cast<std::int16_t>(msg.wParam);
        KeyPress(KeyAscii);
        if (KeyAscii == 0)
            return true;
        // The step through an unsigned 16-bit value stops sign extension: a handler's -1 becomes
        // 65535, not a WPARAM with all its bits set.
        msg.wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(KeyAscii));
    }
    return false;
}

// Sizes match only when exactly equal. The returned handle stays valid as the list grows, because
// moving a Font moves ownership of the handle without changing it.
HFONT Form::SharedFont(const std::wstring& name, double points, bool bold) {
    for (const NamedFont& known : fonts_) {
        if (known.name == name && known.points == points && known.bold == bold)
            return known.font.Handle();
    }
    fonts_.push_back({name, points, bold, Font(name, points, bold, dpi_.y)});
    return fonts_.back().font.Handle();
}

// The controls stand in tab order, and so does their Z-order, which is what the dialog
// manager follows for Tab and Shift+Tab.
void Form::Add(Control& control) {
    // Looks for the first control with a greater index, so equal indexes keep their order of
    // creation: with 1, 2, 2, 4 present, a new 2 goes before the 4.
    const auto next = std::find_if(controls_.begin(), controls_.end(), [&](const Control* other) {
        return other->tabIndex_ > control.tabIndex_;
    });
    // Worked out before the insertion below, which may invalidate the iterator. The window goes
    // directly behind its predecessor, or on top when it has none.
    HWND insertAfter = next == controls_.begin() ? HWND_TOP : (*std::prev(next))->hWnd();
    controls_.insert(next, &control);
    SetWindowPos(control.hWnd(), insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Clears each pointer or handle the form keeps to the control, so neither Esc nor a later
// activation reaches one that is gone.
void Form::Remove(const Control& control) noexcept {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
    if (cancel_ == &control)
        cancel_ = nullptr;
    if (lastFocus_ == control.hWnd())
        lastFocus_ = nullptr;
}

Control* Form::ControlOf(HWND hwnd) const noexcept {
    const auto found =
        std::find_if(controls_.begin(), controls_.end(),
                     [hwnd](const Control* control) { return control->hWnd() == hwnd; });
    return found == controls_.end() ? nullptr : *found;
}

// Back to the control that had the focus when the form was last deactivated, or else to the
// first control in tab order that can take it.
void Form::FocusControl() noexcept {
    // A remembered control skips the search altogether.
    HWND target = lastFocus_;
    for (auto it = controls_.begin(); !target && it != controls_.end(); ++it) {
        // Reads the control's own style bits, which, unlike Visible, do not depend on the form
        // being shown. The comparison demands a tab stop and visibility, and the disabled bit
        // clear.
        const LONG style = GetWindowLongA((*it)->hWnd(), GWL_STYLE);
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
            target = (*it)->hWnd();
    }
    if (target)
        SetFocus(target);
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // CreateWindowExA passes the Form pointer along in the creation data. A message that arrives
    // before this one, or after WM_NCDESTROY, finds no object and gets the default handling.
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    return form ? form->Handle(message, wParam, lParam)
                : DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // A copy, because WM_NCDESTROY clears hwnd_ and the default handling at the end still needs
    // the handle.
    const HWND hwnd = hwnd_;
    switch (message) {
    case WM_COMMAND:
        if (Control* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
            control->Command(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Control* control = ControlOf(item.hwndItem)) {
            control->DrawItem(item);
            // TRUE tells Windows that the item has been drawn.
            return TRUE;
        }
        break;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Focus held outside the form's children leaves the earlier remembered control in
            // place.
            if (IsChild(hwnd, focus))
                lastFocus_ = focus;
            break;
        }
        FocusControl();
        // The default handling is skipped, as it would put the focus on the form's window itself.
        return 0;
    case WM_DESTROY:
        // Win32 destroys the child windows with the form: the controls let go of them.
        for (Control* control : controls_)
            control->hwnd_ = nullptr;
        lastFocus_ = nullptr;
        break;
    case WM_NCDESTROY:
        // From here on WindowProc and FromHandle no longer reach the object, which may outlive its
        // window.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// --- message loop ----------------------------------------------------------------------------

namespace {

// A message for a form passes the form's own handling first, then the dialog manager, which
// moves the focus on Tab and clicks a button by its access key, and is dispatched last.
void Dispatch(MSG& msg) {
    if (Form* form = Form::FromHandle(msg.hwnd)) {
        if (form->PreTranslateMessage(msg))
            return;
        // The key handler may have unloaded the form, hence the second look at its window. When
        // IsDialogMessageA returns true it has already translated and dispatched the message, and
        // doing so again would handle it twice.
        if (form->Loaded() && IsDialogMessageA(form->hWnd(), &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

} // namespace

void Run(const Form& form) {
    MSG msg{};
    // Unloading posts no quit message here, so the loop tests the form before each wait and would
    // otherwise block after it closed. GetMessageA returns 0 for WM_QUIT and -1 on failure, and
    // both end the loop.
    while (form.Loaded() && GetMessageA(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
}

// Handlers run inside this call, so a form may be unloaded by the time it returns; callers have to
// test Loaded before they go on using its window.
void DoEvents() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        Dispatch(msg);
}

} // namespace forms
