#pragma once
// Owners of GDI handles: each is given back on every path by its destructor.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace forms {

// A GDI object (font, brush, bitmap), deleted when it goes.
struct GdiDelete {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
template <class Handle> using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiDelete>;

// A device context of a window (of the screen for no window), released when it goes.
class WindowDC {
  public:
    explicit WindowDC(HWND hwnd) noexcept : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~WindowDC() {
        if (dc_)
            ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    operator HDC() const noexcept { return dc_; }

  private:
    HWND hwnd_;
    HDC dc_;
};

// An object selected into a device context for as long as this lives.
class Selection {
  public:
    Selection(HDC dc, HGDIOBJ object) noexcept : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() {
        if (previous_)
            SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// The whole state of a device context (selected objects, colours, modes), put back as it was
// when this goes.
class SavedDC {
  public:
    explicit SavedDC(HDC dc) noexcept : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDC() {
        if (saved_)
            RestoreDC(dc_, saved_);
    }
    SavedDC(const SavedDC&) = delete;
    SavedDC& operator=(const SavedDC&) = delete;

  private:
    HDC dc_;
    int saved_;
};

} // namespace forms
