/* The least a slot panel can do: one borderless topmost window "Form1" with ten owner-drawn
   buttons, an edit box and the off-window cancel button, shown at the top-left corner with the
   focus on the first button, and closed by Esc. It goes into the topmost band the way the panel
   must, by SetWindowPos on the hidden window (which also activates it), not by a creation
   style. Its start-to-shown time is what bitpanel.exe is measured against. */
#include <windows.h>

#include "floor_dll_search.h"

static HFONT slotFont;

static void DrawSlot(const DRAWITEMSTRUCT* item) {
    char caption[4];
    /* The panel asks at each painting whether high contrast is on. */
    HIGHCONTRASTA contrast;
    ZeroMemory(&contrast, sizeof contrast);
    contrast.cbSize = sizeof contrast;
    SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0);
    GetWindowTextA(item->hwndItem, caption, sizeof caption);
    FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(item->hDC, (RECT*)&item->rcItem, EDGE_RAISED, BF_RECT);
    SetBkMode(item->hDC, TRANSPARENT);
    HGDIOBJ previous = SelectObject(item->hDC, slotFont);
    DrawTextA(item->hDC, caption, -1, (RECT*)&item->rcItem, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(item->hDC, previous);
}

static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM:
        DrawSlot((const DRAWITEMSTRUCT*)lParam);
        return TRUE;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)previous;
    (void)commandLine;
    (void)show;
    RestrictDllSearch();

    WNDCLASSA form;
    ZeroMemory(&form, sizeof form);
    form.lpfnWndProc = FormProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    form.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    form.lpszClassName = "FloorPanel";
    if (!RegisterClassA(&form))
        return 1;

    /* 4300 twips wide, ten 375-twip buttons: 287 and 25 pixels at 96 dots per inch. */
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "FloorPanel", "Form1", WS_POPUP,
                                  0, 0, 287, 63, NULL, NULL, instance, NULL);
    if (window == NULL)
        return 1;
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    slotFont =
        CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HFONT textFont =
        CreateFontA(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    static const char captions[] = "1234567890";
    for (int i = 0; i < 10; ++i) {
        char caption[2] = {captions[i], '\0'};
        HWND slot =
            CreateWindowExA(0, "Button", caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 3 + 28 * i,
                            3, 25, 25, window, (HMENU)(INT_PTR)(100 + i), instance, NULL);
        SendMessageA(slot, WM_SETFONT, (WPARAM)slotFont, FALSE);
    }
    HWND text =
        CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 32,
                        263, 25, window, (HMENU)200, instance, NULL);
    SendMessageA(text, WM_SETFONT, (WPARAM)textFont, FALSE);
    CreateWindowExA(0, "Button", "&Quit The Crap", WS_CHILD | WS_VISIBLE, 574, 126,
                    81, 33, window, (HMENU)300, instance, NULL);
    ShowWindow(window, SW_SHOW);
    SetFocus(GetDlgItem(window, 100));
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            DestroyWindow(window);
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    DeleteObject(textFont);
    DeleteObject(slotFont);
    return 0;
}
