/*
 * Tries the stricter DLL search rule first, falls back to the weaker one, and returns which took
 * effect. The overload without arguments only binds the system's functions and passes them to the
 * other.
 */
#include "dllsearch/RestrictDllSearch.h"

DllSearch RestrictDllSearch(const DllSearchFunctions& functions) noexcept {
    if (functions.SetDefaultDllDirectories &&
        functions.SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return DllSearch::SystemFolderOnly;
    // Reached when the first function is missing and also when it fails.
    if (functions.SetDllDirectoryW(L""))
        return DllSearch::WithoutCurrentFolder;
    return DllSearch::Unrestricted;
}

DllSearch RestrictDllSearch() noexcept {
    // kernel32 is loaded in every process: asking for its handle loads nothing.
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC found = kernel ? GetProcAddress(kernel, "SetDefaultDllDirectories") : nullptr;
    const DllSearchFunctions functions{
        reinterpret_cast<BOOL(WINAPI*)(DWORD)>(reinterpret_cast<void*>(found)),
        &::SetDllDirectoryW};
    return RestrictDllSearch(functions);
}
