#pragma once
// The platform calls that clsRegister makes, as a table of plain function pointers: the
// advapi32 "A" registry functions, and the user32 and kernel32 calls of the hand-over to
// the window event loop. The program uses RealRegistryPlatform(); a test builds a table of
// its own (usually a copy of the real one with single entries replaced) to force faults or
// count calls, and hands it to clsRegister's constructor. The table holds no state.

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

    // The hand-over: the message clock at its start, then the waiting messages.
    DWORD(WINAPI* GetTickCount)();
    BOOL(WINAPI* PeekMessageA)(LPMSG, HWND, UINT, UINT, UINT);
    BOOL(WINAPI* TranslateMessage)(const MSG*);
    LRESULT(WINAPI* DispatchMessageA)(const MSG*);
};

// The real functions, one constant table for the whole process.
[[nodiscard]] const RegistryPlatform& RealRegistryPlatform() noexcept;
