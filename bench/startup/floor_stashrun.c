/* The least a backup launcher can do: the same platform calls as stashrun.exe, in the same
   order, with nothing around them. Its start-to-exit time is what stashrun.exe is measured
   against. */
#include <windows.h>
#include <stdio.h>

typedef struct {
    DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
} FloorDllVersionInfo;
typedef HRESULT(CALLBACK* FloorDllGetVersion)(FloorDllVersionInfo*);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;

    char archiver[MAX_PATH] = "";
    HKEY key;
    if (RegOpenKeyA(HKEY_LOCAL_MACHINE,
                    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe",
                    &key) == ERROR_SUCCESS) {
        DWORD type = 0;
        DWORD size = sizeof archiver - 1;
        if (RegQueryValueExA(key, "", NULL, &type, (BYTE*)archiver, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            archiver[0] = '\0';
        RegCloseKey(key);
    }

    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof folder - 1, folder);
    if (length == 0 || length >= sizeof folder - 1)
        return 2;
    if (folder[length - 1] != '\\')
        lstrcatA(folder, "\\");

    SYSTEMTIME day, hour;
    GetLocalTime(&day);
    GetLocalTime(&hour);

    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD computerLength = sizeof computer;
    if (!GetComputerNameA(computer, &computerLength))
        computer[0] = '\0';

    char shell[MAX_PATH];
    UINT shellLength = GetSystemDirectoryA(shell, MAX_PATH - 16);
    if (shellLength == 0 || shellLength >= MAX_PATH - 16)
        return 3;
    lstrcatA(shell, "\\shlwapi.dll");
    HMODULE library = LoadLibraryA(shell);
    if (library == NULL)
        return 3;
    FloorDllGetVersion getVersion =
        (FloorDllGetVersion)(void*)GetProcAddress(library, "DllGetVersion");
    if (getVersion == NULL)
        return 3;
    FloorDllVersionInfo version = {sizeof version, 0, 0, 0, 0};
    getVersion(&version);

    if (archiver[0] == '\0')
        return 1;
    char line[4 * MAX_PATH];
    snprintf(line, sizeof line,
             "\"%s\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -r -s -x@\"%sexl.log\" "
             "\"backup_%04u_%02u_%02u @ %02uh by %s\" *.*",
             archiver, folder, day.wYear, day.wMonth, day.wDay, hour.wHour, computer);

    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION started;
    if (!CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started))
        return 4;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return 0;
}
