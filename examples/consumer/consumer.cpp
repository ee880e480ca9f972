// Writes a value under HKEY_CURRENT_USER, reads it back and removes the key again, then
// prints the computer's name; and checks that each class made over the platform table that
// a program may substitute (here the real one) reads the same.
#include "stashrun/registry/RegistryPlatform.h"
#include "stashrun/registry/clsRegister.h"
#include "stashrun/sysinfo/SystemInfoPlatform.h"
#include "stashrun/sysinfo/clsSystemInfo.h"

#include <cstdio>
#include <exception>
#include <string>

int main() {
    const std::wstring key = L"Software\\stashrun consumer example";
    const clsRegister registry;
    registry.SaveToReg(HKEY_CURRENT_USER, key, L"greeting", L"hello");
    const std::wstring readBack = registry.LoadFromReg(HKEY_CURRENT_USER, key, L"greeting");
    const bool sameOverTable =
        clsRegister(RealRegistryPlatform()).LoadFromReg(HKEY_CURRENT_USER, key, L"greeting") ==
        readBack;
    registry.DeleteRegKey(HKEY_CURRENT_USER, key);
    std::wprintf(L"read back: %ls\n", readBack.c_str());

    try {
        clsSystemInfo system;
        std::wprintf(L"computer name: %ls\n", system.ComputerName().c_str());
        clsSystemInfo overTable(RealSystemInfoPlatform(), RealShellVersionBinding());
        if (overTable.ComputerName() != system.ComputerName())
            return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no system information: %s\n", e.what());
        return 1;
    }
    return readBack == L"hello" && sameOverTable ? 0 : 1;
}
