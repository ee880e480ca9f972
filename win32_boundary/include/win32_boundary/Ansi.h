#pragma once
// Text conversion at the Win32 boundary, one copy of the rules for the class libraries, the
// program and the tests (a header of the target win32_boundary, which is not installed).
// Inside, all text is std::wstring; the "A" functions take and give text in the process's
// ANSI code page (CP_ACP: UTF-8 where the manifest's activeCodePage is honoured, the
// system's legacy code page elsewhere).
//
// No conversion here uses "best fit": left to itself, Windows turns a character that the
// code page lacks into a look-alike (U+FF02 FULLWIDTH QUOTATION MARK into '"', U+FF3C into
// '\', fullwidth letters into ASCII), which changes what a name means.
//   - ToAnsi is for data: a character the code page cannot represent becomes the code
//     page's default character (usually '?'). Embedded NUL characters are kept.
//   - ToAnsiName is for anything the platform reads as a name or a path (and for a
//     command line): it gives the text only when it converts exactly and holds no NUL,
//     since a NUL would end the name early. Otherwise there is no text to hand on.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace ansi_detail {

// The flags that turn best fit off. UTF-8 knows no best fit and accepts no such flag; a
// lone surrogate is what it cannot carry, and it becomes U+FFFD.
inline DWORD NoBestFitFlags() noexcept {
    return GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
}

} // namespace ansi_detail

[[nodiscard]] inline std::string ToAnsi(std::wstring_view text) {
    if (text.empty())
        return {};
    const DWORD flags = ansi_detail::NoBestFitFlags();
    const int length = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
    if (needed > 0)
        WideCharToMultiByte(CP_ACP, flags, text.data(), length, result.data(), needed, nullptr,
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

// The text as a name or path for an "A" function, or nothing when the code page cannot
// carry it exactly or it holds a NUL.
[[nodiscard]] inline std::optional<std::string> ToAnsiName(std::wstring_view text) {
    if (text.find(L'\0') != std::wstring_view::npos)
        return std::nullopt;
    std::string converted = ToAnsi(text);
    if (FromAnsi(converted) != text)
        return std::nullopt;
    return converted;
}
