/*
 * Converts between twips and the pixel rectangle that the window's Placement supplies. Each
 * geometry setter reads the whole rectangle, changes it in pixels and places it back, so
 * successive changes add up even before the form is shown. Text, visibility and the enabled state
 * bypass Placement and go to the window itself.
 */
#include "bitpanel/forms/Window.h"

#include "bitpanel/forms/Ansi.h"

namespace forms {

int Window::Left() const {
    return PixelsToTwips(PixelRect().left, dpi_.x);
}

int Window::Top() const {
    return PixelsToTwips(PixelRect().top, dpi_.y);
}

int Window::Width() const {
    const RECT rect = PixelRect();
    return PixelsToTwips(rect.right - rect.left, dpi_.x);
}

int Window::Height() const {
    const RECT rect = PixelRect();
    return PixelsToTwips(rect.bottom - rect.top, dpi_.y);
}

void Window::Left(int twips) {
    RECT rect = PixelRect();
    // Both edges move, so the width stays: at 96 DPI, Left(300) turns 10..110 into 20..120.
    OffsetRect(&rect, TwipsToPixels(twips, dpi_.x) - rect.left, 0);
    Place(rect);
}

void Window::Top(int twips) {
    RECT rect = PixelRect();
    OffsetRect(&rect, 0, TwipsToPixels(twips, dpi_.y) - rect.top);
    Place(rect);
}

void Window::Width(int twips) {
    RECT rect = PixelRect();
    rect.right = rect.left + TwipsToPixels(twips, dpi_.x);
    Place(rect);
}

void Window::Height(int twips) {
    RECT rect = PixelRect();
    rect.bottom = rect.top + TwipsToPixels(twips, dpi_.y);
    Place(rect);
}

int Window::FrameHeight() const noexcept {
    return PixelsToTwips(FrameSize(hwnd_).cy, dpi_.y);
}

bool Window::Visible() const noexcept {
    return IsWindowVisible(hwnd_) != FALSE;
}

bool Window::Enabled() const noexcept {
    return IsWindowEnabled(hwnd_) != FALSE;
}

std::wstring Window::Text() const {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
    // The length asked for first can be too large; the count copied, without the NUL, sets the
    // final size.
    text.resize(
        static_cast<std::size_t>(GetWindowTextA(hwnd_, &text[0], static_cast<int>(text.size()))));
    return FromAnsi(text);
}

void Window::Text(const std::wstring& text) {
    SetWindowTextA(hwnd_, ToAnsi(text).c_str());
}

} // namespace forms
