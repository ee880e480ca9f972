#pragma once
// The units the form layer speaks: lengths in twips and colours in the toolkit's encoding.
// Plain arithmetic, no platform calls, so that the rules can be checked by themselves.

#include <cstdint>

namespace forms {

// A twip is 1/1440 inch. The screen's DPI gives the pixels; at 96 DPI a pixel is 15 twips,
// at 144 DPI 10 twips. A length set in twips lands on whole pixels (rounded half away from
// zero, as MulDiv does) and reads back as those pixels in twips.
constexpr int kTwipsPerInch = 1440;

[[nodiscard]] constexpr int MulDivRounded(int value, int numerator, int denominator) noexcept {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : -((-product + half) / denominator));
}

[[nodiscard]] constexpr int TwipsToPixels(int twips, int dpi) noexcept {
    return MulDivRounded(twips, dpi, kTwipsPerInch);
}

[[nodiscard]] constexpr int PixelsToTwips(int pixels, int dpi) noexcept {
    return MulDivRounded(pixels, kTwipsPerInch, dpi);
}

// What a length in twips becomes once the platform has placed it on whole pixels.
[[nodiscard]] constexpr int RoundedTwips(int twips, int dpi) noexcept {
    return PixelsToTwips(TwipsToPixels(twips, dpi), dpi);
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
constexpr OleColor vbButtonFace = kSystemColorFlag + 15; // COLOR_BTNFACE
constexpr OleColor vbRed = 0x000000FFu;

[[nodiscard]] constexpr bool IsSystemColor(OleColor color) noexcept {
    return (color & kSystemColorFlag) != 0;
}

[[nodiscard]] constexpr int SystemColorIndex(OleColor color) noexcept {
    return static_cast<int>(color & 0xFFu);
}

} // namespace forms
