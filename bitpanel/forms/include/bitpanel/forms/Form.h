#pragma once
// A borderless top-level window kept out of the task bar, with its window class and window
// procedure. It is created hidden; Show puts it on the screen with the focus on the first
// control in tab order. Destroying its window, however that comes about (Unload, Esc, Alt+Q,
// a WM_CLOSE sent or posted from outside), ends the thread's message loop. It repaints itself
// and its controls whenever the system's colours or high-contrast mode change.

#include "bitpanel/forms/FocusMemory.h"
#include "bitpanel/forms/Font.h"
#include "bitpanel/forms/HighContrast.h"
#include "bitpanel/forms/Window.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace forms {

class Control;

class Form : public Window {
  public:
    // display is asked whether high contrast is on; it must outlive the form.
    Form(const std::wstring& caption, int widthTwips, int heightTwips,
         const DisplaySettings& display = RealDisplaySettings());
    ~Form();

    // The client area's width, in twips.
    [[nodiscard]] int ScaleWidth() const;

    // With key preview on, the KeyPress handler sees every typed character before the control
    // that has the focus (see Keys.h).
    [[nodiscard]] bool KeyPreview() const noexcept { return keyPreview_; }
    void KeyPreview(bool on) noexcept { keyPreview_ = on; }
    void OnKeyPress(std::function<void(std::int16_t& KeyAscii)> handler) {
        keyPress_ = std::move(handler);
    }
    // Runs the KeyPress handler, if there is one, on a typed character.
    void KeyPress(std::int16_t& KeyAscii) {
        if (keyPress_)
            keyPress_(KeyAscii);
    }
    // Whether Windows' high-contrast mode is on now: the controls then paint in the system's
    // colours.
    [[nodiscard]] bool HighContrast() const noexcept { return HighContrastOn(display_); }

    // The button that Esc clicks, or none (see Keys.h): the control with the ID IDCANCEL, the
    // one that the dialog manager clicks for Esc (a command button created as the cancel
    // button).
    [[nodiscard]] const Control* CancelButton() const noexcept;

    void Show();
    // Destroys the window, and its controls with it; the message loop ends.
    void Unload() noexcept;
    [[nodiscard]] bool Loaded() const noexcept { return hwnd_ != nullptr; }

    // The form that a window belongs to (the window itself or one of its controls).
    [[nodiscard]] static Form* FromHandle(HWND hwnd) noexcept;

    // For the controls of the form: the next control ID; a child window with an ID and the
    // form's font; a font shared by every control that uses it; the tab order.
    [[nodiscard]] int NextControlId() noexcept { return nextId_++; }
    [[nodiscard]] HWND CreateChild(const char* className, DWORD style, DWORD exStyle,
                                   const std::wstring& text, int id);
    [[nodiscard]] HFONT SharedFont(const std::wstring& name, double points, bool bold);
    void AddControl(Control& control);
    void RemoveControl(const Control& control) noexcept;

  private:
    // The forms' window class, registered once (0 if it cannot be); its atom tells a form's
    // window from any other.
    [[nodiscard]] static ATOM WindowClass() noexcept;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] Control* ControlOf(HWND hwnd) const noexcept;

    const DisplaySettings& display_;
    FontCache fonts_;
    HFONT font_;                     // the form's own, the toolkit's default font
    std::vector<Control*> controls_; // in the order of their creation, the tab order
    FocusMemory focus_;
    bool keyPreview_ = false;
    std::function<void(std::int16_t& KeyAscii)> keyPress_;
    int nextId_ = 100;
};

} // namespace forms
