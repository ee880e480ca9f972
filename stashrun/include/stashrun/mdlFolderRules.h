#pragma once
// Rules on folder paths and on what a name in a folder is, pure: nothing here asks the system
// anything (it only borrows its ordinal comparison of names), so each can be checked against a
// table.

#include "stashrun/RunFacts.h"

#include <windows.h>

#include <string>
#include <string_view>

// Whether two names (of files, folders, or their parts) are the same as the file system
// compares them: ordinal, ignoring case (CompareStringOrdinal).
[[nodiscard]] bool SameName(std::wstring_view a, std::wstring_view b);

// The path with one backslash appended, unless it already ends in one (a drive root such
// as C:\ stays as it is).
[[nodiscard]] std::wstring WithTrailingBackslash(std::wstring path);

// Whether `path` is `folder` itself or lies inside it, by whole path components (C:\Windows2
// is not inside C:\Windows), ignoring case as the file system does and any trailing or
// doubled separators. Both are full paths in the same form (final paths,
// GetFinalPathNameByHandleW).
[[nodiscard]] bool IsSameOrInsideFolder(const std::wstring& path, const std::wstring& folder);

// What a name that opened as itself (FILE_FLAG_OPEN_REPARSE_POINT) is, by the attributes and
// the number of names (nNumberOfLinks) that GetFileInformationByHandle gives for it: a reparse
// point (a symbolic link to a file or a folder, a junction) is a link whatever else it is; then
// a folder; then a file with more than one name; else a plain file.
[[nodiscard]] OutputFile OutputOf(DWORD attributes, DWORD names) noexcept;
