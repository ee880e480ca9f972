// Placeholder so that the tree builds; filled in with the system-information work.
#include "stashrun/sysinfo/clsSystemInfo.h"

clsSystemInfo::clsSystemInfo() = default;
std::wstring clsSystemInfo::ComputerName() { return {}; }
int32_t clsSystemInfo::VirtualMemoryFree() const { return 0; }
int32_t clsSystemInfo::VirtualMemoryTotal() const { return 0; }
int32_t clsSystemInfo::MemoryFree() const { return 0; }
int32_t clsSystemInfo::MemoryTotal() const { return 0; }
std::wstring clsSystemInfo::WinVersion() const { return {}; }
std::wstring clsSystemInfo::WinName() const { return {}; }
std::wstring clsSystemInfo::CPUVersion() const { return {}; }
std::wstring clsSystemInfo::IEVersion() const { return {}; }
std::wstring clsSystemInfo::GetWindowsDir() const { return {}; }
std::wstring clsSystemInfo::GetWindowsSystemDir() const { return {}; }
