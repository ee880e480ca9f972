#pragma once
// clsSystemInfo: a snapshot of operating system, processor, memory and shell-library
// version, taken at construction, plus the computer name (asked once, then cached) and the
// Windows directories (asked on every read). The texts come from the "A" functions, which
// give them in the process code page: a character it cannot carry (a computer name in
// Cyrillic under code page 1252) comes back as a look-alike or '?'.

#include <cstdint>
#include <stdexcept>
#include <string>

// The platform table and the shell library's binding (SystemInfoPlatform.h), for the
// constructor that a test uses.
struct SystemInfoPlatform;
class ShellVersionBinding;

// Thrown by the construction of clsSystemInfo when DllGetVersion cannot be bound: the
// shell library does not load, or it has no such export. The message names both.
class ShellVersionUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class clsSystemInfo {
  public:
    // Takes the snapshot through the real Win32 functions; throws ShellVersionUnavailable
    // when the shell library or its version export is missing.
    clsSystemInfo();
    // The same over another platform table and a binding of the shell library's DllGetVersion
    // over it, which must both outlive the instance. The binding is kept for the instances
    // that come after.
    clsSystemInfo(const SystemInfoPlatform& platform, ShellVersionBinding& shell);

    // Operating-system family code of the OS table. Free for any holder to overwrite;
    // nothing in the class reads it back.
    int32_t WinVer = 0;

    // The computer name; asks the system until a read obtains a name, then answers from
    // the cache.
    [[nodiscard]] std::wstring ComputerName();
    // Memory figures in KiB, as they were at construction.
    [[nodiscard]] int32_t VirtualMemoryFree() const noexcept { return virtualMemoryFree_; }
    [[nodiscard]] int32_t VirtualMemoryTotal() const noexcept { return virtualMemoryTotal_; }
    [[nodiscard]] int32_t MemoryFree() const noexcept { return memoryFree_; }
    [[nodiscard]] int32_t MemoryTotal() const noexcept { return memoryTotal_; }
    [[nodiscard]] std::wstring WinVersion() const { return winVersion_; }
    [[nodiscard]] std::wstring WinName() const { return winName_; }
    [[nodiscard]] std::wstring CPUVersion() const { return cpuVersion_; }
    [[nodiscard]] std::wstring IEVersion() const { return ieVersion_; }
    // Asked of the system on every read; empty text when the call fails or the directory
    // does not fit the class's buffer of 1,024 bytes.
    [[nodiscard]] std::wstring GetWindowsDir() const;
    [[nodiscard]] std::wstring GetWindowsSystemDir() const;

  private:
    void GatherSystemInfo();

    const SystemInfoPlatform* platform_;
    ShellVersionBinding* shell_;
    std::wstring winVersion_;
    std::wstring winName_;
    std::wstring cpuVersion_;
    int32_t memoryTotal_ = 0;
    int32_t memoryFree_ = 0;
    int32_t virtualMemoryTotal_ = 0;
    int32_t virtualMemoryFree_ = 0;
    std::wstring ieVersion_;
    std::wstring computerName_;
};
