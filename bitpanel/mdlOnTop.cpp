/*
 * Passes a form's window and the caller's raw integers to SetWindowPos.
 */
#include "bitpanel/mdlOnTop.h"

#include <windows.h>

namespace mdlOnTop {

void MakeTopmost(const forms::Form& frmWindow, std::int32_t lInsertAfter,
                 std::int32_t lFlags) noexcept {
    // Sign extension through INT_PTR keeps -1 equal to HWND_TOPMOST in 64-bit builds.
    const auto insertAfter = reinterpret_cast<HWND>(static_cast<INT_PTR>(lInsertAfter));
    static_cast<void>(
        SetWindowPos(frmWindow.hWnd(), insertAfter, 0, 0, 0, 0, static_cast<UINT>(lFlags)));
}

} // namespace mdlOnTop
