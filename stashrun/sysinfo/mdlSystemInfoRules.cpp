#include "mdlSystemInfoRules.h"

#include <cmath>

OsClass ClassifyOs(int16_t major, int16_t minor) {
    switch (major) {
    case 3:
        return minor == 5 ? OsClass{L"Windows NT ", 3} : OsClass{L"Windows ", 6};
    case 4:
        if (minor == 0)
            return {L"Windows NT ", 3};
        return minor == 1 ? OsClass{L"Windows 98 ", 1} : OsClass{L"Windows ME ", 2};
    case 5:
        return minor == 1 ? OsClass{L"Windows XP ", 5} : OsClass{L"Windows 2000 ", 4};
    default:
        return {L"Windows Unknown Version", 7};
    }
}

std::wstring WinVersionText(int16_t major, int16_t minor, int32_t build) {
    return std::to_wstring(major) + L"." + std::to_wstring(minor) + L" (Build " +
           std::to_wstring(build) + L")";
}

std::wstring ProcessorName(uint32_t processorType) {
    switch (processorType) {
    case 386: // PROCESSOR_INTEL_386
        return L"Intel 386";
    case 486: // PROCESSOR_INTEL_486
        return L"Intel 486";
    case 586: // PROCESSOR_INTEL_PENTIUM
        return L"Intel Pentium";
    case 4000: // PROCESSOR_MIPS_R4000
        return L"MIPS R4000";
    case 21064: // PROCESSOR_ALPHA_21064
        return L"DEC Alpha 21064";
    default:
        return L"(unknown)";
    }
}

std::wstring IEVersionText(int32_t major, int32_t minor, int32_t build) {
    return L"Internet Explorer " + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." +
           std::to_wstring(build);
}

int32_t MemoryKiB(uint32_t bytes) noexcept {
    // Dividing by a power of two is exact in double precision, so the fraction is exactly
    // what it should be and the rule below needs no rounding mode of the FPU.
    const double quotient = static_cast<double>(static_cast<int32_t>(bytes)) / 1024.0;
    const double below = std::floor(quotient);
    const double fraction = quotient - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        rounded = below + 1.0;
    return static_cast<int32_t>(rounded);
}
