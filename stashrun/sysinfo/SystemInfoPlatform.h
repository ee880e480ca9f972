#pragma once
// The Win32 functions that clsSystemInfo calls, as a table of function pointers, and the
// binding of the shell library's DllGetVersion that lives beside the table. The program
// uses RealSystemInfoPlatform() and RealShellVersionBinding(); a test builds a table of its
// own (and a binding over it) to force a failure or to count calls.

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
    // Used to bind DllGetVersion of the shell library.
    HMODULE(WINAPI* LoadLibraryA)(LPCSTR);
    FARPROC(WINAPI* GetProcAddress)(HMODULE, LPCSTR);
    BOOL(WINAPI* FreeLibrary)(HMODULE);
};

// The kernel32 functions.
[[nodiscard]] const SystemInfoPlatform& RealSystemInfoPlatform() noexcept;

// DllGetVersion of "Shlwapi.dll", bound by name at its first call through the loader
// functions of a table, and reused by every later call. The library is loaded by its full
// path in the system directory.
class ShellVersionBinding {
  public:
    // The table must outlive the binding.
    explicit ShellVersionBinding(const SystemInfoPlatform& platform) noexcept
        : platform_(&platform) {}

    // Calls DllGetVersion with the record, binding it first if this is the first call.
    // Throws ShellVersionUnavailable when the library does not load or lacks the export;
    // nothing is bound then, so a later call tries again.
    HRESULT Call(ShellDllVersionInfo& info);

  private:
    const SystemInfoPlatform* platform_;
    DllGetVersionProc bound_ = nullptr;
};

// The binding over the real table. One for the whole process, so that the shell library is
// bound once per process, as late as its first use.
[[nodiscard]] ShellVersionBinding& RealShellVersionBinding() noexcept;
