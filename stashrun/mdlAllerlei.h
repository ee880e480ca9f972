#pragma once
// Small helpers of the launcher.

#include <string>

// The process's current directory, ending in exactly one backslash. Throws
// std::runtime_error when the platform cannot report it.
std::wstring GetCurrentDir();

// The same through GetCurrentDirectoryW: the directory as the file system names it,
// whatever the code page. The run uses it only to check GetCurrentDir.
[[nodiscard]] std::wstring GetCurrentDirWide();

// The path with one backslash appended, unless it already ends in one (a drive root such
// as C:\ stays as it is).
[[nodiscard]] std::wstring WithTrailingBackslash(std::wstring path);
