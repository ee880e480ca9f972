#pragma once
// Where the loader may look for a DLL that a program loads by name, restricted before the
// program does anything else. The one code that both programs share: the same rule for both,
// written once here and compiled into each program (the interface target dllsearch, which
// cmake/ShippedProgram.cmake links into every one), not kept in a library or DLL of its own,
// since it must run before the program loads anything and each program is one file.
//
// Either program may be started in a folder that others can write into (stashrun is copied
// into the folder it backs up, often run by a scheduled task with more rights than the
// people who write there). A DLL that is not a Known DLL is looked for in the program's own
// folder first, and in the current folder later: a DLL planted there under a system DLL's
// name (shcore.dll, which the system's Shlwapi.dll loads by name) would run inside the
// program. Restricted, every such load is taken from the system folder.

#include <windows.h>

// The two loader functions that the restriction calls: SetDefaultDllDirectories, which a
// Windows 7 without its update (KB2533623) lacks (null then), and SetDllDirectoryW.
struct DllSearchFunctions {
    BOOL(WINAPI* SetDefaultDllDirectories)(DWORD);
    BOOL(WINAPI* SetDllDirectoryW)(LPCWSTR);
};

// How far the search was restricted.
enum class DllSearch {
    SystemFolderOnly,     // SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)
    WithoutCurrentFolder, // SetDllDirectoryW(L""): the program's own folder and PATH remain
    Unrestricted,         // neither call succeeded
};

// Restricts the search through the given functions.
DllSearch RestrictDllSearch(const DllSearchFunctions& functions) noexcept;

// Restricts the process's search through kernel32's own functions, SetDefaultDllDirectories
// looked up at run time so that the program still starts without it. The first call of
// WinMain: before it, only the loader has loaded DLLs (the imports, which the image's load
// configuration restricts itself; LoadConfig.c).
DllSearch RestrictDllSearch() noexcept;
