#pragma once
// A window's rectangle, read and written in whole pixels: the one way the layer reaches the
// platform's geometry.
//
// While a window's form is not on the screen (from its creation until it is first shown), its
// rectangle is kept here and reaches the platform once, when the form is shown (Release). A form's
// load event places every control several times, and each placement of a real window is a round
// trip through the window system: without this the panel starts measurably slower against its
// start-up floor. Once the form is on the screen, reads and writes go straight to the platform.

#include <windows.h>

#include <optional>

namespace forms {

// What a window's frame (borders and edges) takes across and down, as its styles give it.
[[nodiscard]] SIZE FrameSize(HWND hwnd) noexcept;

class Placement {
  public:
    Placement() = default;
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;
    ~Placement();

    // The rectangle in the parent's client coordinates (the screen's for a top-level window).
    [[nodiscard]] RECT Rect(HWND hwnd) const;
    void Place(HWND hwnd, const RECT& pixels);
    // The client area, at 0, 0.
    [[nodiscard]] RECT Client(HWND hwnd) const;

    // Hands every rectangle kept for the top-level window and its children to the platform.
    // The form calls it just before it shows itself.
    static void Release(HWND topLevel) noexcept;

  private:
    void Hold(HWND hwnd, const RECT& pixels);
    void Apply() noexcept;

    HWND hwnd_ = nullptr;
    std::optional<RECT> kept_;
};

} // namespace forms
