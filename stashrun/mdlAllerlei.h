#pragma once
// Small helpers of the launcher: the working folder, and the rules for comparing folders.

#include "stashrun/Reading.h"

#include <string>

// The process's current directory, ending in exactly one backslash. Throws
// std::runtime_error when the platform cannot report it.
std::wstring GetCurrentDir();

// The same as a reading: through GetCurrentDirectoryA (the name the archiver is handed) or
// through GetCurrentDirectoryW (the folder as the file system names it, whatever the code
// page), each with one trailing backslash.
[[nodiscard]] Reading<std::wstring> ReadCurrentDirAnsi();
[[nodiscard]] Reading<std::wstring> ReadCurrentDirWide();

// The path with one backslash appended, unless it already ends in one (a drive root such
// as C:\ stays as it is).
[[nodiscard]] std::wstring WithTrailingBackslash(std::wstring path);

// Whether `path` is `folder` itself or lies inside it, by whole path components (C:\Windows2
// is not inside C:\Windows), ignoring case as the file system does and any trailing or
// doubled separators. Both are full paths in the same form (final paths,
// GetFinalPathNameByHandleW).
[[nodiscard]] bool IsSameOrInsideFolder(const std::wstring& path, const std::wstring& folder);
