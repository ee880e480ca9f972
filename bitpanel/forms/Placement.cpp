/*
 * Defers a window's placement while its top-level window is hidden. Place either records the
 * rectangle, through Hold, or writes it to the platform at once; Rect and Client answer from the
 * record as long as there is one. Placements with a record are listed in Keeping, where Release
 * finds those of one form and applies them.
 */
#include "bitpanel/forms/Placement.h"

#include <algorithm>
#include <vector>

namespace forms {

namespace {

// The placements that keep a rectangle now. One user-interface thread: no lock.
std::vector<Placement*>& Keeping() {
    static std::vector<Placement*> keeping;
    return keeping;
}

// The root window decides: a hidden control on a shown form is still placed at once.
[[nodiscard]] bool FormShown(HWND hwnd) noexcept {
    return IsWindowVisible(GetAncestor(hwnd, GA_ROOT)) != FALSE;
}

void PlaceOnPlatform(HWND hwnd, const RECT& pixels) noexcept {
    SetWindowPos(hwnd, nullptr, pixels.left, pixels.top, pixels.right - pixels.left,
                 pixels.bottom - pixels.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void StopKeeping(const Placement* placement) noexcept {
    auto& keeping = Keeping();
    keeping.erase(std::remove(keeping.begin(), keeping.end(), placement), keeping.end());
}

} // namespace

Placement::~Placement() {
    // The list holds raw pointers, so an entry left behind would dangle in the next Release.
    StopKeeping(this);
}

RECT Placement::Rect(HWND hwnd) const {
    if (kept_)
        return *kept_;
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    // For a top-level window the parent is the desktop, whose client area is the screen.
    MapWindowPoints(HWND_DESKTOP, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void Placement::Place(HWND hwnd, const RECT& pixels) {
    if (!FormShown(hwnd)) {
        Hold(hwnd, pixels);
        return;
    }
    // Clears a rectangle still kept, which Rect would otherwise go on returning instead of the new
    // one.
    Apply();
    PlaceOnPlatform(hwnd, pixels);
}

SIZE FrameSize(HWND hwnd) noexcept {
    // An empty client area grows to the frame alone: edges at -8 and 8 give 16.
    RECT frame{};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// A kept rectangle less the frame that the window's styles give it.
RECT Placement::Client(HWND hwnd) const {
    RECT client{};
    if (!kept_) {
        GetClientRect(hwnd, &client);
        return client;
    }
    const SIZE frame = FrameSize(hwnd);
    // A window smaller than its frame has an empty client area: 10 less 16 gives 0, not -6.
    client.right = std::max(0L, (kept_->right - kept_->left) - frame.cx);
    client.bottom = std::max(0L, (kept_->bottom - kept_->top) - frame.cy);
    return client;
}

void Placement::Release(HWND topLevel) noexcept {
    const auto& keeping = Keeping();
    // The index stays put after Apply, because the erase moves the next entry into its place.
    for (std::size_t i = 0; i < keeping.size();) {
        Placement& placement = *keeping[i];
        if (placement.hwnd_ == topLevel || IsChild(topLevel, placement.hwnd_))
            placement.Apply(); // which takes it off the list
        else
            ++i;
    }
}

void Placement::Hold(HWND hwnd, const RECT& pixels) {
    // Listed once, however often the rectangle is replaced before Release.
    if (!kept_)
        Keeping().push_back(this);
    hwnd_ = hwnd;
    kept_ = pixels;
}

void Placement::Apply() noexcept {
    if (!kept_)
        return;
    const RECT pixels = *kept_;
    kept_.reset();
    StopKeeping(this);
    PlaceOnPlatform(hwnd_, pixels);
}

} // namespace forms
