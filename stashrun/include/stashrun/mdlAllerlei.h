#pragma once
// mdlAllerlei: the launcher's working folder, the process's current directory, ending in
// exactly one backslash. The run takes it from here in both of its forms, each as a Reading
// (Reading.h); GetCurrentDir gives the ANSI form as a plain string, for any program that wants
// it.

#include "stashrun/Reading.h"

#include <string>

// The process's current directory (GetCurrentDirectoryA), ending in exactly one backslash.
// Throws std::runtime_error when the platform cannot report it.
std::wstring GetCurrentDir();

// The process's current directory through GetCurrentDirectoryA (the name the archiver is
// handed) or through GetCurrentDirectoryW (the folder as the file system names it, whatever
// the code page), each with one trailing backslash; a failed reading, with the system's
// reason, when the call fails or the directory changes between its two calls.
[[nodiscard]] Reading<std::wstring> ReadCurrentDirAnsi();
[[nodiscard]] Reading<std::wstring> ReadCurrentDirWide();
