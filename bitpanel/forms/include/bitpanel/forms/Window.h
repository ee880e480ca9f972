#pragma once
// What a form and its controls have in common: a real window, its geometry in twips and its
// text. A length reads back as the whole pixels it became. A control's position counts from
// its form's client area, a form's from the screen.

#include "bitpanel/forms/Placement.h"
#include "bitpanel/forms/Units.h"

#include <windows.h>

#include <string>

namespace forms {

class Window {
  public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    [[nodiscard]] HWND hWnd() const noexcept { return hwnd_; }
    // The screen's dots per inch, which turn twips into pixels for this window.
    [[nodiscard]] Dpi ScreenDpi() const noexcept { return dpi_; }

    [[nodiscard]] int Left() const;
    void Left(int twips);
    [[nodiscard]] int Top() const;
    void Top(int twips);
    [[nodiscard]] int Width() const;
    void Width(int twips);
    [[nodiscard]] int Height() const;
    void Height(int twips);
    // The height that the window's frame (borders and edges) takes, in twips.
    [[nodiscard]] int FrameHeight() const noexcept;

    [[nodiscard]] bool Visible() const noexcept;
    [[nodiscard]] bool Enabled() const noexcept;
    [[nodiscard]] std::wstring Text() const;
    void Text(const std::wstring& text);

  protected:
    explicit Window(Dpi dpi) noexcept : dpi_(dpi) {}
    ~Window() = default;

    // The client area in pixels, at 0, 0.
    [[nodiscard]] RECT ClientPixels() const { return placement_.Client(hwnd_); }

    HWND hwnd_ = nullptr;

  private:
    [[nodiscard]] RECT PixelRect() const { return placement_.Rect(hwnd_); }
    void Place(const RECT& pixels) { placement_.Place(hwnd_, pixels); }

    const Dpi dpi_;
    Placement placement_;
};

} // namespace forms
