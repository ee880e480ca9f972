#pragma once
// Fonts by face name, point size and weight, at the screen's vertical DPI.

#include "bitpanel/forms/Gdi.h"

#include <windows.h>

#include <string>
#include <vector>

namespace forms {

class Font {
  public:
    Font(const std::wstring& name, double points, bool bold, int dpiY);
    [[nodiscard]] HFONT Handle() const noexcept { return font_.get(); }

  private:
    GdiObject<HFONT> font_;
};

// One font object per face, size and weight, shared by every window that asks for it and
// kept as long as the cache.
class FontCache {
  public:
    explicit FontCache(int dpiY) noexcept : dpiY_(dpiY) {}
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    [[nodiscard]] HFONT Get(const std::wstring& name, double points, bool bold);

  private:
    struct Entry {
        std::wstring name;
        double points;
        bool bold;
        Font font;
    };

    int dpiY_;
    std::vector<Entry> fonts_;
};

} // namespace forms
