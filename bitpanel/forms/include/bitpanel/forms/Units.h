#pragma once
// The units the form layer speaks: lengths in twips and colours in the toolkit's encoding.

#include <windows.h>

#include <cstdint>

namespace forms {

// A twip is 1/1440 inch. The screen's DPI gives the pixels; at 96 DPI a pixel is 15 twips,
// at 144 DPI 10 twips. A length set in twips lands on whole pixels, rounded as MulDiv rounds
// (half away from zero), and reads back as those pixels in twips.
constexpr int kTwipsPerInch = 1440;

[[nodiscard]] inline int TwipsToPixels(int twips, int dpi) noexcept {
    return MulDiv(twips, dpi, kTwipsPerInch);
}

[[nodiscard]] inline int PixelsToTwips(int pixels, int dpi) noexcept {
    return MulDiv(pixels, kTwipsPerInch, dpi);
}

// The screen's dots per inch, across and down.
struct Dpi {
    int x = 96;
    int y = 96;
};

// Colour values: 0x00BBGGRR for a direct colour, 0x80000000 + index for a reference to
// the system colour with that index (as GetSysColor numbers them).
using OleColor = std::uint32_t;

constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor vbButtonFace = kSystemColorFlag + COLOR_BTNFACE;
constexpr OleColor vbButtonText = kSystemColorFlag + COLOR_BTNTEXT;
constexpr OleColor vbHighlight = kSystemColorFlag + COLOR_HIGHLIGHT;
constexpr OleColor vbHighlightText = kSystemColorFlag + COLOR_HIGHLIGHTTEXT;
constexpr OleColor vbRed = 0x000000FFu;

[[nodiscard]] constexpr bool IsSystemColor(OleColor color) noexcept {
    return (color & kSystemColorFlag) != 0;
}

[[nodiscard]] constexpr int SystemColorIndex(OleColor color) noexcept {
    return static_cast<int>(color & 0xFFu);
}

// The colour that GDI paints: a system colour as the system has it now.
[[nodiscard]] inline COLORREF ToColorRef(OleColor color) noexcept {
    return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color)) : color;
}

} // namespace forms
