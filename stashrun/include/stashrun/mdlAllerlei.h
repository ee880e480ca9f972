#pragma once
// mdlAllerlei: the launcher's working folder as a plain string, for any program that wants it.
// The run itself reads its folder with its other facts (GatherRunFacts.h), in both forms.

#include <string>

// The process's current directory (GetCurrentDirectoryA), ending in exactly one backslash.
// Throws std::runtime_error when the platform cannot report it.
std::wstring GetCurrentDir();
