#pragma once
// The controls of a form: command buttons that paint their BackColor, single-line text boxes
// and an indexed group of buttons with one click handler. Each is a real child window of a
// standard class ("Button", "Edit"), so ordinary Win32 tools can find and read it. Win32
// destroys the child windows with their form; a control whose form is gone holds no handle.

#include "bitpanel/forms/Accessible.h"
#include "bitpanel/forms/Units.h"
#include "bitpanel/forms/Window.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace forms {

class Form;

// A child window of a form. The form's tab order is the order in which its controls are
// created: Win32 puts each new child window last in its parent's Z-order, and the dialog
// manager follows that order for Tab and Shift+Tab. Every control starts as a tab stop.
class Control : public Window {
  public:
    // A control that is no tab stop (WS_TABSTOP) is passed over by Tab and Shift+Tab, and the
    // form gives it no focus when it is activated.
    [[nodiscard]] bool TabStop() const noexcept;
    void TabStop(bool on) noexcept;

    void SetFont(const std::wstring& name, double points, bool bold);
    // The height of a text in the control's own font, in twips.
    [[nodiscard]] int TextHeight(const std::wstring& text) const;

    // From now on the control's window serves an accessible object of its own (Accessible.h),
    // which says what answers() gives at each call; its default action is the control's.
    void Accessible(std::function<AccessibleAnswers()> answers);

    // What the form passes on from its child window: a WM_COMMAND notification, a WM_DRAWITEM.
    virtual void Command(WORD /*notification*/) {}
    virtual void DrawItem(const DRAWITEMSTRUCT& /*item*/) {}
    // The form's window is being destroyed, and the control's child window with it.
    void Detach() noexcept {
        accessible_.Disconnect();
        hwnd_ = nullptr;
    }

  protected:
    // id is the child window's ID: the form's next control ID, or IDCANCEL for its cancel
    // button.
    Control(Form& form, const char* className, DWORD style, const std::wstring& text, int id,
            DWORD exStyle = 0);
    virtual ~Control();

    // What the accessible object's default action does; nothing unless the control says.
    virtual void DefaultAction() {}

    Form& form_;

  private:
    AccessibleServer accessible_;
};

// A form's cancel button is the one that Esc clicks (see Keys.h). It is created with the ID
// IDCANCEL, which the dialog manager clicks for Esc.
enum class ButtonRole { Plain, Cancel };

// A push button that paints itself in its BackColor (a graphical button), and in the system's
// colours in high contrast (ButtonPaint.h).
class CommandButton : public Control {
  public:
    CommandButton(Form& form, const std::wstring& caption, ButtonRole role = ButtonRole::Plain);

    [[nodiscard]] OleColor BackColor() const noexcept { return backColor_; }
    // A change of the colour is a change of the button's state to whoever reads it as a state
    // (a slot's on or off): it is announced to accessibility programs (EVENT_OBJECT_STATECHANGE).
    void BackColor(OleColor color);

    // The click handler; it runs once for every click, the second click of a double-click
    // included.
    void OnClick(std::function<void()> handler) { click_ = std::move(handler); }

    // From now on the button is drawn latched down, pressed in, while down() says so; it is
    // asked at each painting, so the button shows what its owner reads from it (a toggle's
    // state kept in its BackColor), never a copy. Without it the button is never down.
    void DownWhile(std::function<bool()> down) { down_ = std::move(down); }

    void Command(WORD notification) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;

  protected:
    // The accessible object's default action is a click.
    void DefaultAction() override;

  private:
    OleColor backColor_ = vbButtonFace;
    std::function<void()> click_;
    std::function<bool()> down_;
};

// A single-line text box.
class TextBox : public Control {
  public:
    TextBox(Form& form, const std::wstring& text);
};

// Command buttons indexed from 0 without gaps, sharing one click handler that receives the
// index of the button clicked.
class CommandButtonArray {
  public:
    CommandButtonArray() = default;
    // Creates count buttons, with the indexes from 0 on, each captioned captionOf(index).
    CommandButtonArray(Form& form, int count, const std::function<std::wstring(int)>& captionOf);
    CommandButtonArray(const CommandButtonArray&) = delete;
    CommandButtonArray& operator=(const CommandButtonArray&) = delete;

    // Creates the button with the next index.
    CommandButton& Load(Form& form, const std::wstring& caption);
    // The button with that index; throws std::out_of_range when there is none.
    [[nodiscard]] CommandButton& operator()(int Index) const;
    [[nodiscard]] int Count() const noexcept { return static_cast<int>(buttons_.size()); }

    // The one click handler of every button, with the index of the button clicked.
    void OnClick(std::function<void(std::int16_t Index)> handler) { click_ = std::move(handler); }

  private:
    std::vector<std::unique_ptr<CommandButton>> buttons_;
    std::function<void(std::int16_t Index)> click_;
};

} // namespace forms
