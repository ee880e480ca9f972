/*
 * Creates fonts through GDI and keeps them in a list searched by exact name, size and weight.
 */
#include "bitpanel/forms/Font.h"

#include "bitpanel/forms/Ansi.h"

#include <cmath>
#include <stdexcept>

namespace forms {

// A negative height asks for character height without internal leading: 9.75 points at 96 DPI give
// -13.
Font::Font(const std::wstring& name, double points, bool bold, int dpiY)
    : font_(CreateFontA(-static_cast<int>(std::lround(points * dpiY / 72)), 0, 0, 0,
                        bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, ToAnsi(name).c_str())) {
    if (!font_)
        throw std::runtime_error("a font could not be created");
}

HFONT FontCache::Get(const std::wstring& name, double points, bool bold) {
    for (const Entry& known : fonts_) {
        if (known.name == name && known.points == points && known.bold == bold)
            return known.font.Handle();
    }
    // The font is built before the entry is added, so a failed creation leaves the list unchanged.
    fonts_.push_back({name, points, bold, Font(name, points, bold, dpiY_)});
    return fonts_.back().font.Handle();
}

} // namespace forms
