#include "ButtonPaint.h"

#include "bitpanel/forms/Ansi.h"
#include "bitpanel/forms/Gdi.h"

namespace forms {

namespace {

[[nodiscard]] COLORREF ToColorRef(OleColor color) noexcept {
    return IsSystemColor(color) ? GetSysColor(SystemColorIndex(color)) : color;
}

} // namespace

void PaintButton(const DRAWITEMSTRUCT& item, OleColor backColor, const std::wstring& caption) {
    const HDC dc = item.hDC;
    const SavedDC keepAsGiven(dc);
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;

    const GdiObject<HBRUSH> face(CreateSolidBrush(ToColorRef(backColor)));
    FillRect(dc, &rect, face.get());
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    // The font, mode and colour go back with the rest of the state when keepAsGiven goes.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // Only the caption shifts while pressed; rect stays put for the focus rectangle.
    RECT textRect = rect;
    if (pressed)
        OffsetRect(&textRect, 1, 1);
    const std::string text = ToAnsi(caption);
    // DT_HIDEPREFIX drops the underline but still keeps the ampersand from being drawn.
    const UINT prefix = (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);

    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        // DrawFocusRect inverts by XOR, so it needs the freshly filled face: drawn twice, it would
        // vanish.
        InflateRect(&rect, -2, -2);
        DrawFocusRect(dc, &rect);
    }
}

} // namespace forms
