#pragma once
// clsSystemInfo: a snapshot of operating system, processor, memory and shell-library
// version, taken at construction, plus the computer name and the Windows directories.

#include <cstdint>
#include <string>

class clsSystemInfo {
public:
    // Takes the snapshot; throws (an exception derived from std::exception) when the
    // shell library or its version export is missing.
    clsSystemInfo();

    int32_t WinVer = 0;

    std::wstring ComputerName();
    int32_t VirtualMemoryFree() const;
    int32_t VirtualMemoryTotal() const;
    int32_t MemoryFree() const;
    int32_t MemoryTotal() const;
    std::wstring WinVersion() const;
    std::wstring WinName() const;
    std::wstring CPUVersion() const;
    std::wstring IEVersion() const;
    std::wstring GetWindowsDir() const;
    std::wstring GetWindowsSystemDir() const;
};
