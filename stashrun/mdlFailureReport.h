#pragma once
// The report with which a failed run ends: a message box captioned "stashrun" that says
// what failed and what the user can do about it. The texts are plain functions so that
// tests can read them; only ShowFailureBox touches the screen.

#include <string>

[[nodiscard]] std::wstring NotRegisteredText();
[[nodiscard]] std::wstring NotStartedText(const std::wstring& archiverPath,
                                          const std::wstring& systemErrorText);
[[nodiscard]] std::wstring SystemInfoUnavailableText();
[[nodiscard]] std::wstring UnexpectedFailureText(const std::wstring& what);

// Shows the text in an error box and returns once the user has dismissed it.
void ShowFailureBox(const std::wstring& text);
