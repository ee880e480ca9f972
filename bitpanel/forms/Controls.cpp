#include "bitpanel/forms/Controls.h"

#include "bitpanel/forms/Ansi.h"
#include "ButtonPaint.h"
#include "bitpanel/forms/Form.h"
#include "bitpanel/forms/Gdi.h"

#include <stdexcept>

namespace forms {

// --- Control ---------------------------------------------------------------------------------

Control::Control(Form& form, const char* className, DWORD style, const std::wstring& text, int id,
                 DWORD exStyle)
    : Window(form.ScreenDpi()), form_(form) {
    hwnd_ =
        form.CreateChild(className, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, exStyle, text, id);
    form.AddControl(*this);
}

// RemoveControl comes first because the form still needs the handle to forget the focus. After the
// form's WM_DESTROY the handle is null and there is nothing left to destroy.
Control::~Control() {
    form_.RemoveControl(*this);
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void Control::SetFont(const std::wstring& name, double points, bool bold) {
    const HFONT font = form_.SharedFont(name, points, bold);
    SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), Visible());
}

void Control::Accessible(std::function<AccessibleAnswers()> answers) {
    accessible_.Serve(hwnd_, std::move(answers), [this] { DefaultAction(); });
}

int Control::TextHeight(const std::wstring& text) const {
    const WindowDC dc(hwnd_);
    const Selection selectFont(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd_, WM_GETFONT, 0, 0)));
    const std::string ansi = ToAnsi(text);
    SIZE size{};
    GetTextExtentPoint32A(dc, ansi.c_str(), static_cast<int>(ansi.size()), &size);
    return PixelsToTwips(size.cy, ScreenDpi().y);
}

// --- CommandButton ---------------------------------------------------------------------------

CommandButton::CommandButton(Form& form, const std::wstring& caption, ButtonRole role)
    : Control(form, "Button", BS_PUSHBUTTON | BS_OWNERDRAW, caption,
              role == ButtonRole::Cancel ? IDCANCEL : form.NextControlId()) {}

void CommandButton::BackColor(OleColor color) {
    const bool changed = color != backColor_;
    backColor_ = color;
    InvalidateRect(hwnd_, nullptr, FALSE);
    if (changed && hwnd_)
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
}

// The "Button" class registers for double-clicks, and an owner-drawn button reports the
// second click of one as BN_DOUBLECLICKED instead of BN_CLICKED: a click all the same.
void CommandButton::Command(WORD notification) {
    // The handler may unload the form, as the panel's cancel button does, so nothing touches the
    // window after it.
    if ((notification == BN_CLICKED || notification == BN_DOUBLECLICKED) && click_)
        click_();
}

// The accessible object's default action is what a click's notification does.
void CommandButton::DefaultAction() {
    Command(BN_CLICKED);
}

void CommandButton::DrawItem(const DRAWITEMSTRUCT& item) {
    PaintButton(item, backColor_, Text());
}

// --- TextBox ---------------------------------------------------------------------------------

TextBox::TextBox(Form& form, const std::wstring& text)
    : Control(form, "Edit", ES_LEFT | ES_AUTOHSCROLL, text, form.NextControlId(),
              WS_EX_CLIENTEDGE) {}

// --- CommandButtonArray ----------------------------------------------------------------------

CommandButtonArray::CommandButtonArray(Form& form, std::initializer_list<const wchar_t*> captions) {
    for (const wchar_t* caption : captions)
        Load(form, caption);
}

CommandButton& CommandButtonArray::Load(Form& form, const std::wstring& caption) {
    // The size before insertion is the new index: the tenth button gets 9. The lambda reads click_
    // only when clicked, so OnClick may come after Load.
    const auto index = static_cast<std::int16_t>(buttons_.size());
    auto& button = *buttons_.emplace_back(std::make_unique<CommandButton>(form, caption));
    button.OnClick([this, index] {
        if (click_)
            click_(index);
    });
    return button;
}

// Form1's load event relies on this throw: index -1, the predecessor of slot 0, must fail there.
CommandButton& CommandButtonArray::operator()(int Index) const {
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("no button with index " + std::to_string(Index));
    return *buttons_[static_cast<std::size_t>(Index)];
}

} // namespace forms
