#include "stashrun/sysinfo/clsSystemInfo.h"

#include "win32_boundary/Ansi.h"
#include "stashrun/sysinfo/SystemInfoPlatform.h"
#include "mdlSystemInfoRules.h"

static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFO (ANSI) is 148 bytes");

namespace {

constexpr DWORD kComputerNameChars = 260;
constexpr UINT kDirectoryChars = 1024;

// The first `count` characters of a buffer that a directory call filled. A call whose
// directory fits returns fewer characters than the buffer holds (the NUL takes one); a count
// of the buffer's size or more is the size the call would need, and nothing was written:
// empty text then, never the buffer's unwritten characters.
std::wstring DirectoryText(const std::string& buffer, UINT count) {
    if (count >= buffer.size())
        return {};
    return FromAnsiUpToNul(buffer.substr(0, count));
}

} // namespace

clsSystemInfo::clsSystemInfo()
    : clsSystemInfo(RealSystemInfoPlatform(), RealShellVersionBinding()) {}

clsSystemInfo::clsSystemInfo(const SystemInfoPlatform& platform, ShellVersionBinding& shell)
    : platform_(&platform), shell_(&shell) {
    GatherSystemInfo();
}

void clsSystemInfo::GatherSystemInfo() {
    // Operating system. A failing call leaves the fields zero, which the table knows.
    // Major and minor are taken as 16-bit numbers (their low half), the build whole.
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    platform_->GetVersionExA(&version);
    const auto major = static_cast<int16_t>(version.dwMajorVersion);
    const auto minor = static_cast<int16_t>(version.dwMinorVersion);
    const auto build = static_cast<int32_t>(version.dwBuildNumber);
    OsClass os = ClassifyOs(major, minor);
    winName_ = std::move(os.Name);
    WinVer = os.WinVer;
    winVersion_ = WinVersionText(major, minor, build);

    // Processor.
    SYSTEM_INFO system{};
    platform_->GetSystemInfo(&system);
    cpuVersion_ = ProcessorName(system.dwProcessorType);

    // Memory. The record goes out zero-filled; dwLength is left to the call.
    MEMORYSTATUS memory{};
    platform_->GlobalMemoryStatus(&memory);
    memoryTotal_ = MemoryKiB(static_cast<uint32_t>(memory.dwTotalPhys));
    memoryFree_ = MemoryKiB(static_cast<uint32_t>(memory.dwAvailPhys));
    virtualMemoryTotal_ = MemoryKiB(static_cast<uint32_t>(memory.dwTotalVirtual));
    virtualMemoryFree_ = MemoryKiB(static_cast<uint32_t>(memory.dwAvailVirtual));

    // Shell library version. A call that fails without filling the record gives 0.0.0;
    // a library or export that is missing throws from here.
    ShellDllVersionInfo shell{};
    shell.cbSize = sizeof(shell);
    shell_->Call(shell);
    ieVersion_ = IEVersionText(static_cast<int32_t>(shell.dwMajorVersion),
                               static_cast<int32_t>(shell.dwMinorVersion),
                               static_cast<int32_t>(shell.dwBuildNumber));
}

std::wstring clsSystemInfo::ComputerName() {
    if (computerName_.empty()) {
        // The size written back is not used: the first NUL of the buffer ends the name, and
        // a failing call leaves it all NUL, so the cache stays empty and the next read asks
        // again.
        std::string buffer(kComputerNameChars, '\0');
        DWORD size = kComputerNameChars;
        platform_->GetComputerNameA(buffer.data(), &size);
        computerName_ = FromAnsiUpToNul(buffer);
    }
    return computerName_;
}

std::wstring clsSystemInfo::GetWindowsDir() const {
    std::string buffer(kDirectoryChars, '\0');
    return DirectoryText(buffer, platform_->GetWindowsDirectoryA(buffer.data(), kDirectoryChars));
}

std::wstring clsSystemInfo::GetWindowsSystemDir() const {
    std::string buffer(kDirectoryChars, '\0');
    return DirectoryText(buffer, platform_->GetSystemDirectoryA(buffer.data(), kDirectoryChars));
}
