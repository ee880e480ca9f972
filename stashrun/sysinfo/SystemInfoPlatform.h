#pragma once
// The Win32 functions that clsSystemInfo calls, as a table of function pointers. The
// program uses RealSystemInfoPlatform(); a test may hand the class a table of its own to
// force a failure or to count calls.

#include <windows.h>

#include <stdexcept>
#include <string>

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

// Thrown when DllGetVersion cannot be bound: the library does not load, or it has no such
// export. The message names both.
class ShellVersionUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SystemInfoPlatform {
    BOOL(WINAPI* GetVersionExA)(LPOSVERSIONINFOA);
    void(WINAPI* GetSystemInfo)(LPSYSTEM_INFO);
    void(WINAPI* GlobalMemoryStatus)(LPMEMORYSTATUS);
    BOOL(WINAPI* GetComputerNameA)(LPSTR, LPDWORD);
    UINT(WINAPI* GetWindowsDirectoryA)(LPSTR, UINT);
    UINT(WINAPI* GetSystemDirectoryA)(LPSTR, UINT);
    // Used to bind DllGetVersion of the shell library.
    HMODULE(WINAPI* LoadLibraryA)(LPCSTR);
    FARPROC(WINAPI* GetProcAddress)(HMODULE, LPCSTR);
    BOOL(WINAPI* FreeLibrary)(HMODULE);

    // DllGetVersion once bound through this table; reused by every later call.
    DllGetVersionProc BoundDllGetVersion = nullptr;
};

// The kernel32 functions. One table for the whole process, so that the shell library is
// bound once per process, as late as its first use.
[[nodiscard]] SystemInfoPlatform& RealSystemInfoPlatform() noexcept;

// Calls DllGetVersion of "Shlwapi.dll" with the given record. The first call loads the
// library by its full path in the system directory and looks the export up by name; the
// binding is kept in the table for later calls. Throws ShellVersionUnavailable when the
// library does not load or lacks the export (and binds nothing then, so a later call
// tries again).
HRESULT CallDllGetVersion(SystemInfoPlatform& platform, ShellDllVersionInfo& info);
