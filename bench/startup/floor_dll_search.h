/* The programs' first act, for the floor programs: the DLL search restricted to the system
   folder, SetDefaultDllDirectories looked up at run time (dllsearch/RestrictDllSearch.cpp). */
#pragma once
#include <windows.h>

typedef BOOL(WINAPI* FloorSetDefaultDllDirectories)(DWORD);

static void RestrictDllSearch(void) {
    FloorSetDefaultDllDirectories setDefault = (FloorSetDefaultDllDirectories)(void*)GetProcAddress(
        GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (setDefault == NULL || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}
