#pragma once
// The one place where the form layer's text changes encoding: inside, every text is a
// std::wstring; the "A" functions of user32 and gdi32 take and give the process's ANSI code
// page (CP_ACP), which the manifest may set to UTF-8. Nothing is best-fitted.

#include <string>

namespace forms {

[[nodiscard]] std::string ToAnsi(const std::wstring& text);
[[nodiscard]] std::wstring FromAnsi(const std::string& text);

} // namespace forms
