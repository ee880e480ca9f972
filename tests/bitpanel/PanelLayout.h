#pragma once
// The panel's layout arithmetic at a given screen DPI: where the load event puts the window
// and its controls once each length has landed on whole pixels and been read back. With
// nothing to round (5 twips per pixel, 288 DPI) these are the design's own figures: slot
// lefts 50 + 425 i at top 50, a window 4300 wide, the text box from 50 to 4000 at top 475.

#include "bitpanel/forms/Units.h"

#include <array>

constexpr int kSlotCount = 10;

// Lengths in twips, as the platform rounded them.
struct PanelLayout {
    std::array<int, kSlotCount> slotLeft{};
    int slotTop = 0;
    int slotWidth = 0;
    int slotHeight = 0;
    int width = 0;
    int height = 0;
    int resultLeft = 0;
    int resultTop = 0;
    int resultWidth = 0;
    int resultHeight = 0;
    int cancelLeft = 0;
    int cancelTop = 0;
};

// textHeight: the height of "123456" in the window's font, in twips (whole pixels).
[[nodiscard]] PanelLayout SlotPanelLayout(forms::Dpi dpi, int textHeight) noexcept;
