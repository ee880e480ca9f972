#pragma once
// The Win32 functions that clsSystemInfo calls, as a constant table of plain function
// pointers, like the registry's (RegistryPlatform.h). The program uses
// RealSystemInfoPlatform(); a test builds a table of its own to force a failure or to count
// calls, and hands it to clsSystemInfo's constructor with a ShellVersionBinding over it. The
// table holds no state.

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
    // The loader functions that bind DllGetVersion (ShellVersionBinding).
    HMODULE(WINAPI* LoadLibraryExA)(LPCSTR, HANDLE, DWORD);
    FARPROC(WINAPI* GetProcAddress)(HMODULE, LPCSTR);
    BOOL(WINAPI* FreeLibrary)(HMODULE);
};

// The real functions, one constant table for the whole process.
[[nodiscard]] const SystemInfoPlatform& RealSystemInfoPlatform() noexcept;

// DllGetVersion of "Shlwapi.dll", bound through a table's loader functions at its first call
// and reused by every later call: the library is loaded by its full path in the system
// directory, with the DLLs that it loads itself taken from there too, whatever the host
// program's own search order; the export is looked up by name. The binding is the one piece of
// state beside the table; the instances of clsSystemInfo over a table share one binding.
class ShellVersionBinding {
  public:
    explicit ShellVersionBinding(const SystemInfoPlatform& platform) noexcept
        : platform_(&platform) {}

    // Calls DllGetVersion with the record, binding it first. Throws ShellVersionUnavailable
    // when the library does not load or lacks the export; nothing is bound then, so a later
    // call tries again.
    HRESULT Call(ShellDllVersionInfo& info);

  private:
    const SystemInfoPlatform* platform_;
    DllGetVersionProc bound_ = nullptr;
};

// The binding over the real table: one for the whole process, so that the shell library is
// bound once per process, as late as its first use.
[[nodiscard]] ShellVersionBinding& RealShellVersionBinding() noexcept;
