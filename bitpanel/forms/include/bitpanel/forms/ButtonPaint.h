#pragma once
// How a command button paints itself (an owner-drawn "Button"), in answer to WM_DRAWITEM.

#include "bitpanel/forms/Units.h"

#include <windows.h>

#include <string>

namespace forms {

// What a button shows besides its caption and its momentary press: the colours of its face and
// caption, and whether it is latched down (a toggle that is on), which draws it pressed in.
struct ButtonLook {
    OleColor face = vbButtonFace;
    OleColor text = vbButtonText;
    bool down = false;
};

// The look of a button whose BackColor is backColor, latched down or not. Its own colour with
// the button text's colour; in high contrast the system's colours instead, whatever its
// BackColor: the button colours, or the highlight colours while it is down. Windows' own
// buttons do the same.
[[nodiscard]] constexpr ButtonLook LookOf(OleColor backColor, bool down,
                                          bool highContrast) noexcept {
    if (!highContrast)
        return {backColor, vbButtonText, down};
    return down ? ButtonLook{vbHighlight, vbHighlightText, true}
                : ButtonLook{vbButtonFace, vbButtonText, false};
}

// The face, then the edge: raised, pressed in (sunken) while latched down, and flat in the
// shadow colour while the mouse or the space bar holds it (ODS_SELECTED), whether it is down or
// not, so a press shows on either; the caption centred in the button's font with its access key
// underlined, moved by a pixel while held or down; and the focus rectangle. The device context
// is left as it was given, whoever owns it (WM_PRINTCLIENT paints into the caller's).
void PaintButton(const DRAWITEMSTRUCT& item, const ButtonLook& look, const std::wstring& caption);

} // namespace forms
