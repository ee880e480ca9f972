#include "stashrun/mdlAllerlei.h"

#include "stashrun/mdlAnsi.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace {

// The current directory through GetCurrentDirectoryA or GetCurrentDirectoryW. The first
// call gives the size with the terminating NUL, the second the length without; a directory
// that changes between the two gives a length that no longer fits, and counts as unread.
template <typename Char, typename Call>
Reading<std::basic_string<Char>> CurrentDirectory(Call call) {
    using Text = std::basic_string<Char>;
    const DWORD size = call(0, nullptr);
    if (size == 0)
        return FailedWith<Text>(GetLastError());
    Text buffer(size, Char{});
    const DWORD length = call(size, buffer.data());
    if (length == 0)
        return FailedWith<Text>(GetLastError());
    if (length >= size)
        return FailedWith<Text>(ERROR_INSUFFICIENT_BUFFER);
    buffer.resize(length);
    return ReadAs(std::move(buffer));
}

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

// Equal as the file system compares names: ordinal, ignoring case.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

std::wstring WithTrailingBackslash(std::wstring path) {
    // Checked on the wide text: in a double-byte code page the last byte of an ANSI path
    // can be a backslash that is only the second half of a character.
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path;
}

Reading<std::wstring> ReadCurrentDirAnsi() {
    Reading<std::string> ansi = CurrentDirectory<char>(&GetCurrentDirectoryA);
    if (!ansi.Read())
        return FailedWith<std::wstring>(ansi.error);
    return ReadAs(WithTrailingBackslash(FromAnsi(*ansi.value)));
}

Reading<std::wstring> ReadCurrentDirWide() {
    Reading<std::wstring> wide = CurrentDirectory<wchar_t>(&GetCurrentDirectoryW);
    if (wide.Read())
        *wide.value = WithTrailingBackslash(std::move(*wide.value));
    return wide;
}

std::wstring GetCurrentDir() {
    Reading<std::wstring> dir = ReadCurrentDirAnsi();
    if (!dir.Read())
        throw std::runtime_error("the current directory could not be read");
    return std::move(*dir.value);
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
