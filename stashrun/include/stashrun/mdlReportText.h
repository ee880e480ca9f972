#pragma once
// The report with which a failed run ends: a message box captioned "stashrun" that says
// what failed and what the user can do about it. Every word of every report is in
// mdlReportText.cpp, which turns a Failure (RunFailure.h) into its text. The run shows the
// box (RunActions.h).

#include "stashrun/RunFailure.h"

#include <windows.h>

#include <string>

// The report's text.
[[nodiscard]] std::wstring ReportText(const Failure& failure);

// The report when not even the text of the report can be made (no memory left): fixed, so
// that showing it needs nothing more.
inline constexpr wchar_t kFixedFailureText[] =
    L"No backup was made: the run stopped on an unexpected error (out of memory).\n\nStart "
    L"stashrun again; if this comes back, tell whoever looks after this computer.";

// The system's own text for an error code, with the code ("error 5" alone where the
// system has no text for it).
[[nodiscard]] std::wstring SystemErrorText(DWORD error);

// "REG_EXPAND_SZ" and so on; "type 42" for a number that names no type.
[[nodiscard]] std::wstring RegTypeName(DWORD type);
