#pragma once
// clsSystemInfo: a snapshot of operating system, processor, memory and shell-library
// version, taken at construction, plus the computer name (asked once, then cached) and the
// Windows directories (asked on every read).

#include "stashrun/sysinfo/SystemInfoPlatform.h"

#include <cstdint>
#include <string>

class clsSystemInfo {
  public:
    // Takes the snapshot through the real Win32 functions; throws ShellVersionUnavailable
    // (a std::exception) when the shell library or its version export is missing.
    clsSystemInfo();
    // The same over another platform table, which must outlive the instance.
    explicit clsSystemInfo(SystemInfoPlatform& platform);

    // Operating-system family code of the OS table. Free for any holder to overwrite;
    // nothing in the class reads it back.
    int32_t WinVer = 0;

    // The computer name; asks the system until a read obtains a name, then answers from
    // the cache.
    [[nodiscard]] std::wstring ComputerName();
    // Memory figures in KiB, as they were at construction.
    [[nodiscard]] int32_t VirtualMemoryFree() const noexcept { return m_VirtualMemoryFree; }
    [[nodiscard]] int32_t VirtualMemoryTotal() const noexcept { return m_VirtualMemoryTotal; }
    [[nodiscard]] int32_t MemoryFree() const noexcept { return m_MemoryFree; }
    [[nodiscard]] int32_t MemoryTotal() const noexcept { return m_MemoryTotal; }
    [[nodiscard]] std::wstring WinVersion() const { return m_WinVersion; }
    [[nodiscard]] std::wstring WinName() const { return m_WinName; }
    [[nodiscard]] std::wstring CPUVersion() const { return m_CPUVersion; }
    [[nodiscard]] std::wstring IEVersion() const { return m_IEVersion; }
    // Asked of the system on every read.
    [[nodiscard]] std::wstring GetWindowsDir() const;
    [[nodiscard]] std::wstring GetWindowsSystemDir() const;

  private:
    void GatherSystemInfo();

    SystemInfoPlatform* m_Platform;
    std::wstring m_WinVersion;
    std::wstring m_WinName;
    std::wstring m_CPUVersion;
    int32_t m_MemoryTotal = 0;
    int32_t m_MemoryFree = 0;
    int32_t m_VirtualMemoryTotal = 0;
    int32_t m_VirtualMemoryFree = 0;
    std::wstring m_IEVersion;
    std::wstring m_ComputerName;
};
