#pragma once
// Text for test messages: a wide text as ASCII, anything beyond it as '?'.

#include <string>

inline std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}
