#pragma once
// Moves a window into the topmost band of the desktop's stacking order.

#include "bitpanel/forms/Form.h"

#include <cstdint>

namespace mdlOnTop {

// SetWindowPos(window, lInsertAfter, 0, 0, 0, 0, lFlags); the result is not looked at, so a
// window that cannot be moved stays where it is and nothing is reported. Position and size
// are passed as 0: a caller that wants them kept passes SWP_NOMOVE | SWP_NOSIZE (3).
// lInsertAfter -1 is HWND_TOPMOST.
void MakeTopmost(const forms::Form& frmWindow, std::int32_t lInsertAfter,
                 std::int32_t lFlags) noexcept;

} // namespace mdlOnTop
