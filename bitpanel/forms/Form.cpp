#include "bitpanel/forms/Form.h"

#include "bitpanel/forms/Ansi.h"
#include "bitpanel/forms/Controls.h"
#include "bitpanel/forms/Gdi.h"
#include "bitpanel/forms/MessageLoop.h"

#include <algorithm>
#include <stdexcept>

namespace forms {

namespace {

// The toolkit's default font, of forms and of the controls on them.
const wchar_t kDefaultFontName[] = L"MS Sans Serif";
constexpr double kDefaultFontPoints = 8;

constexpr char kFormClassName[] = "forms.Form";

[[nodiscard]] Dpi DotsPerInch() noexcept {
    const WindowDC screen(nullptr);
    return {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
}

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

ATOM Form::WindowClass() noexcept {
    static const ATOM formClass = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Form::WindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kFormClassName;
        return RegisterClassA(&windowClass);
    }();
    return formClass;
}

Form::Form(const std::wstring& caption, int widthTwips, int heightTwips,
           const DisplaySettings& display)
    : Window(DotsPerInch()), display_(display), fonts_(ScreenDpi().y),
      font_(fonts_.Get(kDefaultFontName, kDefaultFontPoints, false)) {
    const ATOM formClass = WindowClass();
    if (!formClass)
        throw std::runtime_error("the form's window class could not be registered");
    // No border and no title bar (WS_POPUP alone); a tool window gets no task-bar entry.
    // WindowProc takes the handle at WM_NCCREATE, so hwnd_ is set from then on.
    (void)CreateChecked(WS_EX_TOOLWINDOW, MAKEINTATOM(formClass), caption,
                        WS_POPUP | WS_CLIPCHILDREN, TwipsToPixels(widthTwips, ScreenDpi().x),
                        TwipsToPixels(heightTwips, ScreenDpi().y), nullptr, 0, this);
}

Form::~Form() {
    Unload();
}

int Form::ScaleWidth() const {
    return PixelsToTwips(ClientPixels().right, ScreenDpi().x);
}

void Form::Show() {
    Placement::Release(hwnd_);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    // Activation moves the focus to a control (WM_ACTIVATE); where the system did not
    // activate the window, the first control still gets the focus.
    if (!IsChild(hwnd_, GetFocus()))
        focus_.Restore(controls_);
}

void Form::Unload() noexcept {
    if (hwnd_)
        DestroyWindow(hwnd_);
}

Form* Form::FromHandle(HWND hwnd) noexcept {
    const HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    const ATOM formClass = WindowClass();
    if (!root || !formClass || GetClassWord(root, GCW_ATOM) != formClass)
        return nullptr;
    return reinterpret_cast<Form*>(GetWindowLongPtrA(root, GWLP_USERDATA));
}

const Control* Form::CancelButton() const noexcept {
    return ControlOf(GetDlgItem(hwnd_, IDCANCEL));
}

HWND Form::CreateChild(const char* className, DWORD style, DWORD exStyle, const std::wstring& text,
                       int id) {
    const HWND child = CreateChecked(exStyle, className, text, style, 0, 0, hwnd_, id, nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return child;
}

HFONT Form::SharedFont(const std::wstring& name, double points, bool bold) {
    return fonts_.Get(name, points, bold);
}

void Form::AddControl(Control& control) {
    controls_.push_back(&control);
}

void Form::RemoveControl(const Control& control) noexcept {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), &control), controls_.end());
    focus_.Forget(control.hWnd());
}

Control* Form::ControlOf(HWND hwnd) const noexcept {
    const auto found =
        std::find_if(controls_.begin(), controls_.end(),
                     [hwnd](const Control* control) { return control->hWnd() == hwnd; });
    return found == controls_.end() ? nullptr : *found;
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // The system's frames that called this must not be unwound: an exception of a handler is
    // kept, and the message loop throws it again once the dispatch has returned.
    return CatchForLoop([&] { return form->Handle(message, wParam, lParam); });
}

LRESULT Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLORBTN:
        // The form's buttons paint themselves (DrawItem) and set up the device context for
        // that alone; the default answer would change the colours of a caller's DC.
        if (ControlOf(reinterpret_cast<HWND>(lParam)))
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        break;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
        // High contrast turned on or off, or the system's colours changed: each control paints
        // again in the colours that now apply.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            focus_.Deactivating(hwnd);
            break;
        }
        focus_.Restore(controls_);
        return 0;
    case WM_DESTROY:
        // Win32 destroys the child windows with the form: the controls let go of them.
        for (Control* control : controls_)
            control->Detach();
        focus_ = FocusMemory();
        break;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        // The last message the window gets, whoever destroyed it: the program ends with it.
        PostQuitMessage(0);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace forms
