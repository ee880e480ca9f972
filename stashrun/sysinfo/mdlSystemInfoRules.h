#pragma once
// The rules of clsSystemInfo that work on plain numbers: the OS and processor tables,
// the version texts and the memory conversion. No platform call is made here.

#include <cstdint>
#include <string>

// A row of the OS table: the name that WinName answers and the family code of WinVer.
struct OsClass {
    std::wstring Name;
    int32_t WinVer = 0;
};

// Only major and minor decide, by equality with the exact values of the table; the
// platform id plays no part (4.0 is "Windows NT " for Windows 95 as well).
[[nodiscard]] OsClass ClassifyOs(int16_t major, int16_t minor);

// "5.1 (Build 2600)": plain signed decimals; the build is the whole 32-bit field.
[[nodiscard]] std::wstring WinVersionText(int16_t major, int16_t minor, int32_t build);

// "Intel Pentium" for 586 and so on; "(unknown)" for a type outside the table.
[[nodiscard]] std::wstring ProcessorName(uint32_t processorType);

// "Internet Explorer 6.0.29".
[[nodiscard]] std::wstring IEVersionText(int32_t major, int32_t minor, int32_t build);

// A memory field in bytes to KiB: the field is read as a signed 32-bit number (2^31 bytes
// and more read as negative), divided by 1024 and rounded to the nearest integer, halves
// to the even neighbour. The quotient of a 32-bit number by 1024 always fits.
[[nodiscard]] int32_t MemoryKiB(uint32_t bytes) noexcept;
