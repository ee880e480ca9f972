// A stand-in "Shlwapi.dll" that a test puts into the folder a program runs in. Its version,
// 99.99.99, shows when a program loaded it instead of the system's library.
#include <windows.h>

struct VersionRecord {
    DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
};

extern "C" HRESULT CALLBACK DllGetVersion(VersionRecord* info) {
    info->dwMajorVersion = info->dwMinorVersion = info->dwBuildNumber = 99;
    return S_OK;
}
