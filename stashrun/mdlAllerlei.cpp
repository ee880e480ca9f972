#include "stashrun/mdlAllerlei.h"

#include "stashrun/mdlAnsi.h"

#include <stdexcept>

std::wstring WithTrailingBackslash(std::wstring path) {
    // Checked on the wide text: in a double-byte code page the last byte of an ANSI path
    // can be a backslash that is only the second half of a character.
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    return path;
}

std::wstring GetCurrentDir() {
    // The first call gives the size with the terminating NUL, the second the length without.
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    std::string buffer(size, '\0');
    const DWORD length = size == 0 ? 0 : GetCurrentDirectoryA(size, buffer.data());
    if (length == 0 || length >= size)
        throw std::runtime_error("the current directory could not be read");
    buffer.resize(length);
    return WithTrailingBackslash(FromAnsi(buffer));
}
