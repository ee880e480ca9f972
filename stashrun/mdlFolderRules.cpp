#include "stashrun/mdlFolderRules.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

namespace {

// The next component of a path from `at` on: the text up to the next separator, empty ones
// passed over; `at` moves behind it. Empty at the end of the path.
std::wstring_view NextComponent(std::wstring_view path, size_t& at) {
    constexpr std::wstring_view kSeparators = L"\\/";
    at = std::min(path.find_first_not_of(kSeparators, at), path.size());
    const size_t end = std::min(path.find_first_of(kSeparators, at), path.size());
    const std::wstring_view component = path.substr(at, end - at);
    at = end;
    return component;
}

} // namespace

bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring WithTrailingBackslash(std::wstring path) {
    // Checked on the wide text: in a double-byte code page the last byte of an ANSI path
    // can be a backslash that is only the second half of a character.
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path;
}

bool IsSameOrInsideFolder(const std::wstring& path, const std::wstring& folder) {
    size_t inPath = 0;
    size_t inFolder = 0;
    bool any = false;
    for (;;) {
        const std::wstring_view outer = NextComponent(folder, inFolder);
        if (outer.empty())
            return any;
        if (!SameName(NextComponent(path, inPath), outer))
            return false;
        any = true;
    }
}

OutputFile OutputOf(DWORD attributes, DWORD names) noexcept {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return {OutputKind::Link, names};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {OutputKind::Folder, names};
    if (names != 1)
        return {OutputKind::HardLinked, names};
    return {OutputKind::PlainFile, names};
}
