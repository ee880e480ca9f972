#pragma once
// Whether Windows' high-contrast mode is on, as SystemParametersInfo(SPI_GETHIGHCONTRAST)
// reports it at the moment of asking. While it is on, the form's controls paint in the system's
// colours instead of their own (ButtonPaint.h), and a form repaints whenever the mode or the
// system's colours change (WM_SETTINGCHANGE, WM_SYSCOLORCHANGE).
//
// The query is a table of one function pointer, so that a test can substitute it: Wine 8 always
// reports the mode off, and cannot turn it on (SPI_SETHIGHCONTRAST fails).

#include <windows.h>

namespace forms {

struct DisplaySettings {
    BOOL(WINAPI* SystemParametersInfoA)(UINT action, UINT param, PVOID data, UINT winIni);
};

// The real function, one constant table for the whole process.
[[nodiscard]] const DisplaySettings& RealDisplaySettings() noexcept;

// A query that fails counts as the mode off.
[[nodiscard]] bool HighContrastOn(const DisplaySettings& settings) noexcept;

} // namespace forms
