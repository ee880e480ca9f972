#pragma once
// The Win32 functions that clsSystemInfo calls, as a table of function pointers. The program
// uses RealSystemInfoPlatform(); a test builds a table of its own to force a failure or to
// count calls, and hands it to clsSystemInfo's constructor.

#include <windows.h>

// The record of DllGetVersion (DLLVERSIONINFO of <shlwapi.h>), defined here so that
// nothing of the shell library is included or linked.
struct ShellDllVersionInfo {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
};
static_assert(sizeof(ShellDllVersionInfo) == 20, "DLLVERSIONINFO is 20 bytes");

using DllGetVersionProc = HRESULT(CALLBACK*)(ShellDllVersionInfo*);

struct SystemInfoPlatform {
    BOOL(WINAPI* GetVersionExA)(LPOSVERSIONINFOA);
    void(WINAPI* GetSystemInfo)(LPSYSTEM_INFO);
    void(WINAPI* GlobalMemoryStatus)(LPMEMORYSTATUS);
    BOOL(WINAPI* GetComputerNameA)(LPSTR, LPDWORD);
    UINT(WINAPI* GetWindowsDirectoryA)(LPSTR, UINT);
    UINT(WINAPI* GetSystemDirectoryA)(LPSTR, UINT);
    // The loader functions that bind DllGetVersion.
    HMODULE(WINAPI* LoadLibraryA)(LPCSTR);
    FARPROC(WINAPI* GetProcAddress)(HMODULE, LPCSTR);
    BOOL(WINAPI* FreeLibrary)(HMODULE);
    // DllGetVersion of "Shlwapi.dll": empty until its first call binds it by name
    // (CallDllGetVersion), then reused by every later call through this table.
    DllGetVersionProc DllGetVersion = nullptr;
};

// The real functions: one table for the whole process, so that the shell library is bound
// once per process, as late as its first use.
[[nodiscard]] SystemInfoPlatform& RealSystemInfoPlatform() noexcept;

// Calls the table's DllGetVersion with the record, binding it first when the table has none:
// the library is loaded by its full path in the system directory, the export looked up by
// name. Throws ShellVersionUnavailable when the library does not load or lacks the export;
// nothing is bound then, so a later call tries again.
HRESULT CallDllGetVersion(SystemInfoPlatform& platform, ShellDllVersionInfo& info);
