#include "bitpanel/forms/Keys.h"

#include "bitpanel/forms/Ansi.h"
#include "bitpanel/forms/Controls.h"
#include "bitpanel/forms/Form.h"

#include <cstdint>

namespace forms {

namespace {

// Only a cancel button that is visible and enabled is clicked by Esc or its access key, even
// one outside the window.
[[nodiscard]] const Control* ClickableCancelButton(const Form& form) noexcept {
    const Control* cancel = form.CancelButton();
    return cancel && cancel->Visible() && cancel->Enabled() ? cancel : nullptr;
}

[[nodiscard]] wchar_t UpperCase(wchar_t c) noexcept {
    CharUpperBuffW(&c, 1);
    return c;
}

// Whether a typed character (an ANSI code, as GetMessageA delivers it) is the access key of a
// caption.
[[nodiscard]] bool IsAccessKeyOf(WPARAM typed, const std::wstring& caption) {
    const wchar_t key = AccessKey(caption);
    const std::wstring character =
        FromAnsi(std::string(1, static_cast<char>(static_cast<std::uint8_t>(typed))));
    return key != L'\0' && character.size() == 1 && UpperCase(character[0]) == UpperCase(key);
}

// The click that the dialog manager makes of Esc, without the focus.
void ClickCancel(Form& form, const Control& cancel) {
    SendMessageA(form.hWnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel.hWnd()));
}

// True when the handler discarded the character.
[[nodiscard]] bool PreviewCharacter(Form& form, MSG& msg) {
    auto KeyAscii = static_cast<std::int16_t>(msg.wParam);
    form.KeyPress(KeyAscii);
    if (KeyAscii == 0)
        return true;
    msg.wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(KeyAscii));
    return false;
}

} // namespace

wchar_t AccessKey(const std::wstring& caption) noexcept {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&')
            continue;
        if (caption[i + 1] != L'&')
            return caption[i + 1];
        ++i; // "&&": an ampersand, no marker
    }
    return L'\0';
}

bool RouteKeys(Form& form, MSG& msg) {
    const Control* cancel = ClickableCancelButton(form);
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && !cancel)
        return true;
    if (msg.message == WM_SYSCHAR && cancel && IsAccessKeyOf(msg.wParam, cancel->Text())) {
        ClickCancel(form, *cancel);
        return true;
    }
    if (msg.message == WM_CHAR && form.KeyPreview() && PreviewCharacter(form, msg))
        return true;
    // A handler may have unloaded the form.
    return form.Loaded() && IsDialogMessageA(form.hWnd(), &msg) != FALSE;
}

} // namespace forms
