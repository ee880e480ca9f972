#pragma once
// How a command button paints itself (an owner-drawn "Button"), in answer to WM_DRAWITEM.

#include "bitpanel/forms/Units.h"

#include <windows.h>

#include <string>

namespace forms {

// Face in backColor, a raised edge (sunken while pressed), the caption centred in the
// button's font with its access key underlined, and the focus rectangle. The device context
// is left as it was given, whoever owns it (WM_PRINTCLIENT paints into the caller's).
void PaintButton(const DRAWITEMSTRUCT& item, OleColor backColor, const std::wstring& caption);

} // namespace forms
