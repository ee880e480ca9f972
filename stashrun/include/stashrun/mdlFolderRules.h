#pragma once
// Rules on folder paths, pure: nothing here asks the system anything (it only borrows its
// ordinal comparison of names), so each can be checked against a table.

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
