#include "stashrun/mdlAllerlei.h"

#include "win32_boundary/Ansi.h"
#include "stashrun/mdlFolderRules.h"

#include <windows.h>

#include <stdexcept>
#include <utility>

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

} // namespace

std::wstring GetCurrentDir() {
    Reading<std::wstring> dir = ReadCurrentDirAnsi();
    if (!dir.WasRead())
        throw std::runtime_error("the current directory could not be read");
    return std::move(*dir.value);
}

Reading<std::wstring> ReadCurrentDirAnsi() {
    Reading<std::string> ansi = CurrentDirectory<char>(&GetCurrentDirectoryA);
    if (!ansi.WasRead())
        return FailedWith<std::wstring>(ansi.error);
    return ReadAs(WithTrailingBackslash(FromAnsi(*ansi.value)));
}

Reading<std::wstring> ReadCurrentDirWide() {
    Reading<std::wstring> wide = CurrentDirectory<wchar_t>(&GetCurrentDirectoryW);
    if (wide.WasRead())
        *wide.value = WithTrailingBackslash(std::move(*wide.value));
    return wide;
}
