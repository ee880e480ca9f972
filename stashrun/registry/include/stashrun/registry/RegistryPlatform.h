#pragma once
// The platform calls that clsRegister makes, as a table of plain function pointers: the
// advapi32 "A" registry functions, and the walks' hand-over to the window event loop. The
// program uses RealRegistryPlatform(); a test builds a table of its own (usually a copy of
// the real one with single entries replaced) to force faults or count calls and handles, and
// hands it to clsRegister's constructor. The table holds no state.

#include <windows.h>

struct RegistryPlatform {
    LONG(WINAPI* RegOpenKeyA)(HKEY, LPCSTR, PHKEY);
    LONG(WINAPI* RegCreateKeyA)(HKEY, LPCSTR, PHKEY);
    // Used only to tell whether a handle is a live key.
    LONG(WINAPI* RegQueryInfoKeyA)
    (HKEY, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD, LPDWORD,
     PFILETIME);
    LONG(WINAPI* RegQueryValueExA)(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
    LONG(WINAPI* RegSetValueExA)(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);
    LONG(WINAPI* RegDeleteKeyA)(HKEY, LPCSTR);
    LONG(WINAPI* RegDeleteValueA)(HKEY, LPCSTR);
    LONG(WINAPI* RegCloseKey)(HKEY);
    LONG(WINAPI* RegEnumKeyA)(HKEY, DWORD, LPSTR, DWORD);
    LONG(WINAPI* RegEnumValueA)(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
    // Called after every step of a walk over a key's subkeys or values that does not end the
    // walk. The real one dispatches the window messages that were waiting for the thread,
    // never waits for new ones, and does nothing when called from a handler it dispatched.
    void (*DispatchWaitingMessages)();
};

// The real functions, one constant table for the whole process.
[[nodiscard]] const RegistryPlatform& RealRegistryPlatform() noexcept;
