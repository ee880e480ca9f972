#include "bitpanel/forms/ButtonPaint.h"

#include "bitpanel/forms/Ansi.h"
#include "bitpanel/forms/Gdi.h"

namespace forms {

namespace {

// A held button's edge: two pixels of the shadow colour all round, as Windows draws a push
// button while it is pressed.
void DrawHeldEdge(HDC dc, RECT rect) {
    const HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    for (int i = 0; i < 2; ++i) {
        FrameRect(dc, &rect, shadow);
        InflateRect(&rect, -1, -1);
    }
}

} // namespace

void PaintButton(const DRAWITEMSTRUCT& item, const ButtonLook& look, const std::wstring& caption) {
    const HDC dc = item.hDC;
    const SavedDC keepAsGiven(dc);
    RECT rect = item.rcItem;
    const bool held = (item.itemState & ODS_SELECTED) != 0;

    const GdiObject<HBRUSH> face(CreateSolidBrush(ToColorRef(look.face)));
    FillRect(dc, &rect, face.get());
    if (held)
        DrawHeldEdge(dc, rect);
    else
        DrawEdge(dc, &rect, look.down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);

    // The font, mode and colour go back with the rest of the state when keepAsGiven goes.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(look.text));
    RECT textRect = rect;
    if (held || look.down)
        OffsetRect(&textRect, 1, 1);
    const std::string text = ToAnsi(caption);
    const UINT prefix = (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix);

    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        InflateRect(&rect, -2, -2);
        DrawFocusRect(dc, &rect);
    }
}

} // namespace forms
