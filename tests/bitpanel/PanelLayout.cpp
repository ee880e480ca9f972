/*
 * Builds each position on lengths already rounded to whole pixels, so the order of the assignments
 * matters: slots, then width, text box, height and cancel position.
 */
#include "PanelLayout.h"

PanelLayout SlotPanelLayout(forms::Dpi dpi, int textHeight) noexcept {
    const auto across = [dpi](int twips) { return forms::RoundedTwips(twips, dpi.x); };
    const auto down = [dpi](int twips) { return forms::RoundedTwips(twips, dpi.y); };

    PanelLayout layout;
    layout.slotWidth = across(375);
    layout.slotHeight = down(375);
    layout.slotTop = down(50);
    layout.slotLeft[0] = across(50);
    // Rounding carries along the row: at 96 DPI the second slot is across(45 + 375 + 50) = 465.
    for (int i = 1; i < kSlotCount; ++i)
        layout.slotLeft[i] = across(layout.slotLeft[i - 1] + layout.slotWidth + 50);
    layout.width = across(layout.slotLeft[kSlotCount - 1] + layout.slotWidth + 50);
    layout.resultLeft = across(50);
    layout.resultWidth = across(layout.width - 350);
    layout.resultTop = down(layout.slotTop + layout.slotHeight + 50);
    layout.resultHeight = down(textHeight);
    layout.height = down(layout.resultTop + layout.resultHeight + 50);
    // Twice the rounded size puts this corner outside the window.
    layout.cancelLeft = across(2 * layout.width);
    layout.cancelTop = down(2 * layout.height);
    return layout;
}
