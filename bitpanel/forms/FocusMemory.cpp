/*
 * Holds a bare window handle between deactivation and activation, so the form has to call Forget
 * when a control goes.
 */
#include "bitpanel/forms/FocusMemory.h"

#include "bitpanel/forms/Controls.h"

namespace forms {

void FocusMemory::Deactivating(HWND form) noexcept {
    const HWND focus = GetFocus();
    if (IsChild(form, focus))
        last_ = focus;
}

void FocusMemory::Restore(const std::vector<Control*>& tabOrder) noexcept {
    HWND target = last_;
    for (auto it = tabOrder.begin(); !target && it != tabOrder.end(); ++it) {
        const LONG style = GetWindowLongA((*it)->hWnd(), GWL_STYLE);
        // Comparing all three bits at once also rules out a control whose WS_DISABLED is set.
        if ((style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE))
            target = (*it)->hWnd();
    }
    if (target)
        SetFocus(target);
}

void FocusMemory::Forget(HWND control) noexcept {
    if (last_ == control)
        last_ = nullptr;
}

} // namespace forms
