#include "bitpanel/forms/Ansi.h"

#include <windows.h>

namespace forms {

namespace {

// No best fit: a look-alike (a fullwidth letter or quote) must not turn into another ASCII
// character. The flag is refused for UTF-8, which represents every character anyway.
[[nodiscard]] DWORD NoBestFit() noexcept {
    return GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
}

} // namespace

// A character that the code page lacks becomes its default character; the panel's own texts
// are all ASCII, so nothing is lost in practice.
std::string ToAnsi(const std::wstring& text) {
    const int wideLength = static_cast<int>(text.size());
    const DWORD flags = NoBestFit();
    const int size =
        WideCharToMultiByte(CP_ACP, flags, text.c_str(), wideLength, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, flags, text.c_str(), wideLength, &converted[0], size, nullptr,
                        nullptr);
    return converted;
}

std::wstring FromAnsi(const std::string& text) {
    const int narrowLength = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), narrowLength, nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), narrowLength, &converted[0], size);
    return converted;
}

} // namespace forms
