#pragma once
// The slot rules, each in one place, for the panel and for what a screen reader hears of it:
// slot i is the button captioned with its digit, "1" to "9" for the slots 0 to 8 and "0" for
// the slot 9; typing that digit toggles it; it is on exactly while its BackColor is red, and
// then counts 2 to the power of its index in the mask. Pure rules, no window.

#include "bitpanel/forms/Units.h"

#include <string>

namespace mdlSlotRules {

// The colours of a slot's two states; the mask counts a slot only while it is exactly red.
constexpr forms::OleColor kSlotOff = forms::vbButtonFace;
constexpr forms::OleColor kSlotOn = forms::vbRed;

[[nodiscard]] constexpr bool SlotIsOn(forms::OleColor color) noexcept {
    return color == kSlotOn;
}

[[nodiscard]] constexpr int SlotValue(int Index) noexcept {
    return 1 << Index;
}

// The slot that a typed character toggles, or -1 for a character that toggles none.
[[nodiscard]] constexpr int SlotOfKey(int KeyAscii) noexcept {
    if (KeyAscii >= '1' && KeyAscii <= '9')
        return KeyAscii - '1';
    return KeyAscii == '0' ? 9 : -1;
}

// The digit that toggles the slot Index, which is its caption too: the key rule read backwards
// (L'\0' for an index that no digit toggles).
[[nodiscard]] constexpr wchar_t SlotDigit(int Index) noexcept {
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
        if (SlotOfKey(digit) == Index)
            return digit;
    }
    return L'\0';
}

[[nodiscard]] inline std::wstring SlotCaption(int Index) {
    return std::wstring(1, SlotDigit(Index));
}

} // namespace mdlSlotRules
