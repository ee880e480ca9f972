// clsSystemInfo against the real platform, each property beside the same fact read another
// way or written out here. (The Windows version rows: process_test.cpp, in fresh processes.)
#include "stashrun/sysinfo/clsSystemInfo.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::wstring Widen(const std::string& ansi) {
    return std::wstring(ansi.begin(), ansi.end()); // the texts compared here are ASCII
}

std::string RawDirectory(UINT(WINAPI* call)(LPSTR, UINT)) {
    char buffer[MAX_PATH] = {};
    const UINT count = call(buffer, MAX_PATH);
    return std::string(buffer, count);
}

// A figure in KiB against the bytes it stands for, read as the signed 32-bit field the class
// takes it as: within half a KiB of the bytes lying between `one` and `other`.
bool KiBOfBytesBetween(int32_t kib, SIZE_T one, SIZE_T other) {
    const double low = static_cast<int32_t>(std::min(one, other));
    const double high = static_cast<int32_t>(std::max(one, other));
    const double bytes = 1024.0 * kib;
    return low - 512 <= bytes && bytes <= high + 512;
}

// The version resource of a file: "major.minor.build" of its file version.
std::string FileVersion(const std::string& path) {
    DWORD ignored = 0;
    std::vector<char> data(GetFileVersionInfoSizeA(path.c_str(), &ignored));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    if (data.empty() ||
        !GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &size) || !fixed)
        return "no version resource";
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(fixed->dwFileVersionLS));
}

TEST(RealSystemInfo, EveryPropertyMatchesTheSameFactReadAnotherWay) {
    // The free figures move with the system: each one of the snapshot lies between the
    // readings just before and just after construction.
    MEMORYSTATUS before{};
    GlobalMemoryStatus(&before);
    clsSystemInfo info;
    MEMORYSTATUS after{};
    GlobalMemoryStatus(&after);
    EXPECT_TRUE(KiBOfBytesBetween(info.MemoryFree(), before.dwAvailPhys, after.dwAvailPhys))
        << info.MemoryFree() << " KiB, " << before.dwAvailPhys << " to " << after.dwAvailPhys;
    EXPECT_TRUE(
        KiBOfBytesBetween(info.VirtualMemoryFree(), before.dwAvailVirtual, after.dwAvailVirtual))
        << info.VirtualMemoryFree() << " KiB, " << before.dwAvailVirtual << " to "
        << after.dwAvailVirtual;
    EXPECT_TRUE(KiBOfBytesBetween(info.MemoryTotal(), after.dwTotalPhys, after.dwTotalPhys))
        << info.MemoryTotal() << " KiB, " << after.dwTotalPhys;
    // The process's address space: from its lowest to its highest address.
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const SIZE_T addressSpace = reinterpret_cast<SIZE_T>(system.lpMaximumApplicationAddress) + 1 -
                                reinterpret_cast<SIZE_T>(system.lpMinimumApplicationAddress);
    EXPECT_TRUE(KiBOfBytesBetween(info.VirtualMemoryTotal(), addressSpace, addressSpace))
        << info.VirtualMemoryTotal() << " KiB, " << addressSpace;

    EXPECT_EQ(system.dwProcessorType, static_cast<DWORD>(PROCESSOR_INTEL_PENTIUM));
    EXPECT_EQ(info.CPUVersion(), L"Intel Pentium");

    // The shell library reports the version of its file.
    const std::string shellPath = RawDirectory(&GetSystemDirectoryA) + "\\Shlwapi.dll";
    EXPECT_EQ(info.IEVersion(), L"Internet Explorer " + Widen(FileVersion(shellPath)));

    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof(name);
    ASSERT_TRUE(GetComputerNameA(name, &size));
    EXPECT_EQ(info.ComputerName(), Widen(name));
    EXPECT_FALSE(info.ComputerName().empty());

    EXPECT_EQ(info.GetWindowsDir(), Widen(RawDirectory(&GetWindowsDirectoryA)));
    EXPECT_EQ(info.GetWindowsSystemDir(), Widen(RawDirectory(&GetSystemDirectoryA)));
}

} // namespace
