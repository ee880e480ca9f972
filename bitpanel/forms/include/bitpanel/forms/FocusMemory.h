#pragma once
// Where the keyboard focus goes when a form is activated: back to the control that had it
// when the form was last deactivated, or else to the first control in tab order that can take
// it (visible, enabled, a tab stop). So the button "1" has the focus when the panel is first
// shown, and a click elsewhere and back leaves it where it was.
//
// Win32 does this by itself only for a dialog, in the dialog's default procedure DefDlgProc. A
// form's default procedure is DefWindowProc, which on activation gives the focus to the form's
// own window, both when it is first shown and when it is activated again; WS_EX_CONTROLPARENT
// and the dialog manager in the loop (IsDialogMessage) change nothing there (focus_test shows
// both kinds of window under Wine). Making the form a dialog would bring the rest of a dialog's
// defaults with it, such as WM_CLOSE turned into a click of IDCANCEL; so the form keeps the
// focus itself, here.

#include <windows.h>

#include <vector>

namespace forms {

class Control;

class FocusMemory {
  public:
    // The form is being deactivated: keep its focused control, if it has one.
    void Deactivating(HWND form) noexcept;
    // Moves the focus into the form; tabOrder are its controls in tab order.
    void Restore(const std::vector<Control*>& tabOrder) noexcept;
    // The control is going away.
    void Forget(HWND control) noexcept;

  private:
    HWND last_ = nullptr;
};

} // namespace forms
