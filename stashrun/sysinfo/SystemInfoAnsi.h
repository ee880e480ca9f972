#pragma once
// Text conversion for clsSystemInfo (a private header of the library, not installed): the
// "A" functions fill buffers in the process's ANSI code page (CP_ACP), and the class keeps
// every text as std::wstring. It only reads text, so no best-fit question arises here.

#include <windows.h>

#include <string>

// The text before the first NUL of a buffer that an "A" call filled (all of it when it holds
// none), converted from the ANSI code page.
[[nodiscard]] inline std::wstring FromAnsiUpToNul(const std::string& buffer) {
    // A length of -1 converts up to the first NUL and counts it; c_str() always has one.
    const int size = MultiByteToWideChar(CP_ACP, 0, buffer.c_str(), -1, nullptr, 0);
    if (size <= 1)
        return {};
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, buffer.c_str(), -1, text.data(), size);
    text.resize(static_cast<size_t>(size - 1)); // without its NUL
    return text;
}
