#pragma once
// A path that CMake gives a test (a Unix path in the cross build) as Windows names it: under
// Wine the same file is on drive Z:. A Windows path is left as it is.

#include <string>

inline std::wstring WindowsPath(std::wstring path) {
    if (path.empty() || path[0] != L'/')
        return path;
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return L"Z:" + path;
}
