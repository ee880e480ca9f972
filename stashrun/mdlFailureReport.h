#pragma once
// The report with which a failed run ends: a message box captioned "stashrun" that says
// what failed and what the user can do about it. The texts, and the rule for when the box
// is shown, are plain functions so that tests can read them; the run shows the box.

#include <windows.h>

#include <optional>
#include <string>

[[nodiscard]] std::wstring NotRegisteredText();
// The default value is there, but of another type than REG_SZ (say REG_EXPAND_SZ).
[[nodiscard]] std::wstring NotPlainPathText(DWORD type);
[[nodiscard]] std::wstring NotFullPathText(const std::wstring& archiverPath);
[[nodiscard]] std::wstring NotStartedText(const std::wstring& archiverPath,
                                          const std::wstring& systemErrorText);
[[nodiscard]] std::wstring SystemInfoUnavailableText();
// A name that the process's code page cannot carry: `what` says which ("folder to back
// up"), `name` is the name as the system holds it.
[[nodiscard]] std::wstring NameNotExactText(const std::wstring& what, const std::wstring& name);
// A double quote of its own in one of the names that the command line puts between quotes.
[[nodiscard]] std::wstring StrayQuoteText(const std::wstring& archiverPath,
                                          const std::wstring& workDir,
                                          const std::wstring& computerName);
[[nodiscard]] std::wstring UnexpectedFailureText(const std::wstring& what);

// "REG_EXPAND_SZ" and so on; "type 42" for a number that names no type.
[[nodiscard]] std::wstring RegTypeName(DWORD type);

// Whether a failure is shown in a box, by the UOI_FLAGS of the process's window station
// (nullopt when they could not be read). Only a visible station (WSF_VISIBLE) gets one: on
// any other, as under a task that runs whether the user is logged on or not, nobody could
// dismiss the box, and the run would never end with its status.
[[nodiscard]] bool ShowsFailureBox(std::optional<DWORD> windowStationFlags) noexcept;
