#include "stashrun/mdlAllerlei.h"

#include "stashrun/mdlAnsi.h"

#include <stdexcept>

namespace {

// The current directory through GetCurrentDirectoryA or GetCurrentDirectoryW. The first
// call gives the size with the terminating NUL, the second the length without.
template <typename Char, typename Call> std::basic_string<Char> CurrentDirectory(Call call) {
    const DWORD size = call(0, nullptr);
    std::basic_string<Char> buffer(size, Char{});
    const DWORD length = size == 0 ? 0 : call(size, buffer.data());
    if (length == 0 || length >= size)
        throw std::runtime_error("the current directory could not be read");
    buffer.resize(length);
    return buffer;
}

} // namespace

std::wstring WithTrailingBackslash(std::wstring path) {
    // Checked on the wide text: in a double-byte code page the last byte of an ANSI path
    // can be a backslash that is only the second half of a character.
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path;
}

std::wstring GetCurrentDir() {
    return WithTrailingBackslash(FromAnsi(CurrentDirectory<char>(&GetCurrentDirectoryA)));
}

std::wstring GetCurrentDirWide() {
    return WithTrailingBackslash(CurrentDirectory<wchar_t>(&GetCurrentDirectoryW));
}
