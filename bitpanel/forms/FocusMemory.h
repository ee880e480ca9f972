#pragma once
// Where the keyboard focus goes when a form is activated: back to the control that had it
// when the form was last deactivated, or else to the first control in tab order that can take
// it (visible, enabled, a tab stop). So the button "1" has the focus when the panel is first
// shown, and a click elsewhere and back leaves it where it was.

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
