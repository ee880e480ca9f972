#pragma once
// A small form layer over raw Win32, as large as the panel needs and no larger: a top-level
// form, owner-drawn command buttons that paint their BackColor, text boxes and an indexed
// button group with one click handler. Lengths are in twips, colours in the OleColor
// encoding, fonts go by face name and point size; the form offers key preview, a cancel
// button (Esc) and access keys (Alt + the underlined letter).
//
// Every control is a real child window of a standard class ("Button", "Edit"), so ordinary
// Win32 tools can find and read them. Child windows belong to their form: Win32 destroys
// them with it, and a control whose form is already gone holds no handle any more.

#include "bitpanel/forms/Gdi.h"
#include "bitpanel/forms/Units.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {

class Form;

// A font chosen by face name and point size, at the screen's vertical DPI.
class Font {
  public:
    Font(const std::wstring& name, double points, bool bold, int dpiY);
    [[nodiscard]] HFONT Handle() const noexcept { return font_.get(); }

  private:
    GdiObject<HFONT> font_;
};

// What a form and its controls have in common: a window and its geometry in twips. A length
// reads back as the whole pixels it became. A control's position counts from its form's
// client area, a form's from the screen.
//
// Until its form is first shown, a window keeps its rectangle in whole pixels here and the
// platform gets it once, when the form is shown: a form's load event may place every control
// several times, and each placement of a real window costs a round trip through the window
// system. Once shown, the getters read and the setters set the platform's own rectangle.
class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] HWND hWnd() const noexcept { return hwnd_; }

    [[nodiscard]] int Left() const;
    void Left(int twips);
    [[nodiscard]] int Top() const;
    void Top(int twips);
    [[nodiscard]] int Width() const;
    void Width(int twips);
    [[nodiscard]] int Height() const;
    void Height(int twips);

    [[nodiscard]] bool Visible() const noexcept;
    [[nodiscard]] bool Enabled() const noexcept;
    [[nodiscard]] std::wstring Text() const;
    void Text(const std::wstring& text);

  protected:
    explicit Window(Dpi dpi) noexcept : dpi_(dpi) {}
    ~Window() = default;

    // From now on the rectangle is kept here until ApplyGeometry hands it to the platform.
    void DeferGeometry();
    void ApplyGeometry();
    [[nodiscard]] RECT PixelRect() const;

    HWND hwnd_ = nullptr;
    const Dpi dpi_;

  private:
    void Place(const RECT& pixels);

    std::optional<RECT> pending_;
};

// A child window of a form, placed in the form's tab order at its TabIndex.
class Control : public Window {
  public:
    [[nodiscard]] int TabIndex() const noexcept { return tabIndex_; }
    void SetFont(const std::wstring& name, double points, bool bold);

  protected:
    Control(Form& form, const char* className, DWORD style, const std::wstring& text, int tabIndex,
            DWORD exStyle = 0);
    virtual ~Control();

    // The form passes on what its children notify it of.
    virtual void Command(WORD /*notification*/) {}
    virtual void DrawItem(const DRAWITEMSTRUCT& /*item*/) {}

    Form& form_;

  private:
    friend class Form;
    const int tabIndex_;
};

// A push button that paints itself in its BackColor (a graphical button).
class CommandButton : public Control {
  public:
    CommandButton(Form& form, const std::wstring& caption, int tabIndex);

    [[nodiscard]] OleColor BackColor() const noexcept { return backColor_; }
    void BackColor(OleColor color);
    // The form's cancel button: Esc clicks it, whatever control has the focus.
    void Cancel(bool isCancel) noexcept;

    std::function<void()> Click;

  private:
    void Command(WORD notification) override;
    void DrawItem(const DRAWITEMSTRUCT& item) override;

    OleColor backColor_ = vbButtonFace;
};

// A single-line text box.
class TextBox : public Control {
  public:
    TextBox(Form& form, const std::wstring& text, int tabIndex);
};

// Command buttons indexed from 0 without gaps, sharing one click handler that receives the
// index of the button clicked.
class CommandButtonArray {
  public:
    CommandButtonArray() = default;
    CommandButtonArray(const CommandButtonArray&) = delete;
    CommandButtonArray& operator=(const CommandButtonArray&) = delete;

    // Creates the button with the next index.
    CommandButton& Load(Form& form, const std::wstring& caption, int tabIndex);
    // The button with that index; throws std::out_of_range when there is none.
    [[nodiscard]] CommandButton& operator()(int Index) const;
    [[nodiscard]] int Count() const noexcept { return static_cast<int>(buttons_.size()); }

    std::function<void(std::int16_t Index)> Click;

  private:
    std::vector<std::unique_ptr<CommandButton>> buttons_;
};

// A borderless top-level window kept out of the task bar. It is created hidden; Show puts it
// on the screen with the focus on the first control in tab order.
class Form : public Window {
  public:
    Form(const std::wstring& caption, int widthTwips, int heightTwips);
    ~Form();

    // The client area, in twips.
    [[nodiscard]] int ScaleWidth() const;
    [[nodiscard]] int ScaleHeight() const;
    // The height of a text in the form's own font, in twips.
    [[nodiscard]] int TextHeight(const std::wstring& text) const;

    // With key preview on, KeyPress sees every typed character before the control that has
    // the focus; a code set to 0 is discarded, any other code goes on to the control.
    [[nodiscard]] bool KeyPreview() const noexcept { return keyPreview_; }
    void KeyPreview(bool on) noexcept { keyPreview_ = on; }
    std::function<void(std::int16_t& KeyAscii)> KeyPress;

    void Show();
    // Destroys the window, and its controls with it; a running message loop ends.
    void Unload() noexcept;
    [[nodiscard]] bool Loaded() const noexcept { return hwnd_ != nullptr; }

    // The form that a window belongs to (the window itself or one of its controls).
    [[nodiscard]] static Form* FromHandle(HWND hwnd) noexcept;
    // What the form does with a message before it is translated and dispatched: Esc for the
    // cancel button, typed characters for the key preview. True when nothing is left to do.
    [[nodiscard]] bool PreTranslateMessage(MSG& msg);

  private:
    friend class Control;
    friend class CommandButton;

    // One font object per face, size and weight, shared by every control that uses it and
    // kept as long as the form.
    [[nodiscard]] HFONT SharedFont(const std::wstring& name, double points, bool bold);
    [[nodiscard]] RECT ClientPixels() const;
    void Add(Control& control);
    void Remove(const Control& control) noexcept;
    [[nodiscard]] Control* ControlOf(HWND hwnd) const noexcept;
    void FocusControl() noexcept;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    struct NamedFont {
        std::wstring name;
        double points;
        bool bold;
        Font font;
    };

    Font font_;
    std::vector<NamedFont> fonts_;
    std::vector<Control*> controls_; // in tab order, which is also their Z-order
    CommandButton* cancel_ = nullptr;
    HWND lastFocus_ = nullptr; // the control that had the focus when the form lost activation
    bool keyPreview_ = false;
    bool shown_ = false; // until then the geometry of the form and its controls is kept here
    int nextId_ = 100;
};

// Runs the message loop until the form is unloaded.
void Run(const Form& form);
// Handles the messages already waiting for this thread, without waiting for new ones.
void DoEvents();

} // namespace forms
