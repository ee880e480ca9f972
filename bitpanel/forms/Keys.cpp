#include "Keys.h"

#include "bitpanel/forms/Controls.h"
#include "bitpanel/forms/Form.h"

#include <cstdint>

namespace forms {

namespace {

// Only a cancel button that is visible and enabled is clicked by Esc, even one outside the
// window.
[[nodiscard]] bool CancelButtonClickable(const Form& form) noexcept {
    const Control* cancel = form.CancelButton();
    return cancel && cancel->Visible() && cancel->Enabled();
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

bool RouteKeys(Form& form, MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && !CancelButtonClickable(form))
        return true;
    if (msg.message == WM_CHAR && form.KeyPreview() && PreviewCharacter(form, msg))
        return true;
    // A handler may have unloaded the form.
    return form.Loaded() && IsDialogMessageA(form.hWnd(), &msg) != FALSE;
}

} // namespace forms
