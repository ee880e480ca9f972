#pragma once
// Text conversion at the Win32 boundary. Inside the program all text is std::wstring;
// the "A" functions take and give text in the system's ANSI code page (CP_ACP). These two
// functions are the only place where that conversion happens.
//
// A character that the code page cannot represent becomes the code page's default
// character (usually '?'): what reaches the platform is what this conversion yields, and
// reading it back gives that, not the original. Embedded NUL characters are kept; callers
// cut at the first NUL where their rule says so.

#include <windows.h>

#include <string>
#include <string_view>

[[nodiscard]] inline std::string ToAnsi(std::wstring_view text) {
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    if (needed > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), length, result.data(), needed, nullptr,
                            nullptr);
    return result;
}

[[nodiscard]] inline std::wstring FromAnsi(std::string_view text) {
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<size_t>(needed > 0 ? needed : 0), L'\0');
    if (needed > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), length, result.data(), needed);
    return result;
}

// The text before the first NUL of a buffer that the platform filled (all of it when it
// holds no NUL), converted from the ANSI code page.
[[nodiscard]] inline std::wstring FromAnsiUpToNul(std::string_view buffer) {
    return FromAnsi(buffer.substr(0, buffer.find('\0')));
}
