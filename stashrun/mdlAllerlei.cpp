#include "stashrun/mdlAllerlei.h"

#include "stashrun/mdlAnsi.h"

#include <stdexcept>
#include <vector>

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

// The components of a path: the text between its separators, empty ones left out.
std::vector<std::wstring> Components(const std::wstring& path) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of(L"\\/", start);
        const size_t stop = end == std::wstring::npos ? path.size() : end;
        if (stop > start)
            parts.push_back(path.substr(start, stop - start));
        start = stop + 1;
    }
    return parts;
}

// Equal as the file system compares names: ordinal, ignoring case.
bool SameName(const std::wstring& a, const std::wstring& b) {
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
    const std::vector<std::wstring> inner = Components(path);
    const std::vector<std::wstring> outer = Components(folder);
    if (outer.empty() || inner.size() < outer.size())
        return false;
    for (size_t i = 0; i < outer.size(); ++i)
        if (!SameName(inner[i], outer[i]))
            return false;
    return true;
}

bool MayHoldShortNames(const std::wstring& path) {
    return path.find(L'~') != std::wstring::npos;
}
