// clsSystemInfo against the real platform: every property against the raw call it comes from.
#include "stashrun/sysinfo/clsSystemInfo.h"
#include "stashrun/sysinfo/SystemInfoPlatform.h"
#include "stashrun/sysinfo/mdlSystemInfoRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>

namespace {

std::wstring Widen(const std::string& ansi) {
    return std::wstring(ansi.begin(), ansi.end()); // the texts compared here are ASCII
}

std::string RawDirectory(UINT(WINAPI* call)(LPSTR, UINT)) {
    char buffer[MAX_PATH] = {};
    const UINT count = call(buffer, MAX_PATH);
    return std::string(buffer, count);
}

TEST(RealSystemInfo, EveryPropertyMatchesItsRawCall) {
    // The free figures move with the system: each one of the snapshot lies between the
    // readings just before and just after construction.
    MEMORYSTATUS before{};
    GlobalMemoryStatus(&before);
    clsSystemInfo info;
    MEMORYSTATUS after{};
    GlobalMemoryStatus(&after);
    const auto between = [](int32_t value, SIZE_T one, SIZE_T other) {
        const int32_t a = MemoryKiB(static_cast<uint32_t>(one));
        const int32_t b = MemoryKiB(static_cast<uint32_t>(other));
        return std::min(a, b) <= value && value <= std::max(a, b);
    };
    EXPECT_TRUE(between(info.MemoryFree(), before.dwAvailPhys, after.dwAvailPhys))
        << info.MemoryFree() << " " << before.dwAvailPhys << " " << after.dwAvailPhys;
    EXPECT_TRUE(between(info.VirtualMemoryFree(), before.dwAvailVirtual, after.dwAvailVirtual))
        << info.VirtualMemoryFree() << " " << before.dwAvailVirtual << " " << after.dwAvailVirtual;
    EXPECT_EQ(info.MemoryTotal(), MemoryKiB(after.dwTotalPhys));
    EXPECT_EQ(info.VirtualMemoryTotal(), MemoryKiB(after.dwTotalVirtual));

    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // The call the class makes, which newer SDKs mark deprecated (MSVC's C4996).
#ifdef _MSC_VER
#pragma warning(push)
#pragma warning(disable : 4996)
#endif
    const BOOL versionRead = GetVersionExA(&version);
#ifdef _MSC_VER
#pragma warning(pop)
#endif
    ASSERT_TRUE(versionRead);
    const std::string versionText = std::to_string(version.dwMajorVersion) + "." +
                                    std::to_string(version.dwMinorVersion) + " (Build " +
                                    std::to_string(version.dwBuildNumber) + ")";
    EXPECT_EQ(info.WinVersion(), Widen(versionText));
    const OsClass os = ClassifyOs(static_cast<int16_t>(version.dwMajorVersion),
                                  static_cast<int16_t>(version.dwMinorVersion));
    EXPECT_EQ(info.WinName(), os.Name);
    EXPECT_EQ(info.WinVer, os.WinVer);

    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    EXPECT_EQ(system.dwProcessorType, static_cast<DWORD>(PROCESSOR_INTEL_PENTIUM));
    EXPECT_EQ(info.CPUVersion(), L"Intel Pentium");

    const std::string shellPath = RawDirectory(&GetSystemDirectoryA) + "\\Shlwapi.dll";
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> shell(
        LoadLibraryA(shellPath.c_str()), &FreeLibrary);
    ASSERT_TRUE(shell) << shellPath;
    const auto dllGetVersion = reinterpret_cast<DllGetVersionProc>(
        reinterpret_cast<void*>(GetProcAddress(shell.get(), "DllGetVersion")));
    ASSERT_NE(dllGetVersion, nullptr);
    ShellDllVersionInfo shellVersion{};
    shellVersion.cbSize = sizeof(shellVersion);
    ASSERT_EQ(dllGetVersion(&shellVersion), S_OK);
    EXPECT_EQ(info.IEVersion(),
              L"Internet Explorer " + Widen(std::to_string(shellVersion.dwMajorVersion) + "." +
                                            std::to_string(shellVersion.dwMinorVersion) + "." +
                                            std::to_string(shellVersion.dwBuildNumber)));

    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof(name);
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(info.ComputerName(), Widen(name));
    EXPECT_FALSE(info.ComputerName().empty());

    EXPECT_EQ(info.GetWindowsDir(), Widen(RawDirectory(&GetWindowsDirectoryA)));
    EXPECT_EQ(info.GetWindowsSystemDir(), Widen(RawDirectory(&GetSystemDirectoryA)));
}

} // namespace
