#pragma once
// Whether a test runs under Wine, which exports wine_get_version from its ntdll. A test
// whose expectation holds only under Wine says so and skips elsewhere:
//     if (!UnderWine()) GTEST_SKIP() << "Wine only: ...";

#include <windows.h>

inline bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
