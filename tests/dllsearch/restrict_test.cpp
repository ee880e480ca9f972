// The DLL-search restriction that both programs make first: which loader function it calls
// with what, on a Windows with SetDefaultDllDirectories and on one without (Windows 7 without
// its update, which Wine cannot be: substitutes that record the calls); and in this process,
// against Wine's real loader, that a DLL beside the program is no longer found by its name.
#include "dllsearch/RestrictDllSearch.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// What the substitutes were called with, in order, and what they return.
std::vector<std::wstring> calls;
BOOL defaultDirectoriesResult = TRUE;
BOOL dllDirectoryResult = TRUE;

BOOL WINAPI RecordSetDefaultDllDirectories(DWORD flags) {
    calls.push_back(L"SetDefaultDllDirectories(" + std::to_wstring(flags) + L")");
    return defaultDirectoriesResult;
}

BOOL WINAPI RecordSetDllDirectoryW(LPCWSTR path) {
    calls.push_back(path ? L"SetDllDirectoryW(\"" + std::wstring(path) + L"\")"
                         : L"SetDllDirectoryW(null)");
    return dllDirectoryResult;
}

struct Case {
    const char* windows;
    bool hasSetDefaultDllDirectories;
    BOOL defaultDirectoriesResult;
    BOOL dllDirectoryResult;
    DllSearch expected;
    std::vector<std::wstring> expectedCalls;
};

const std::wstring kSystemFolderOnly = L"SetDefaultDllDirectories(2048)"; // 0x800
const std::wstring kNoCurrentFolder = L"SetDllDirectoryW(\"\")";

// clang-format off
const Case kCases[] = {
    {"Windows 8 and later, 7 with its update", true, TRUE, TRUE, DllSearch::SystemFolderOnly,
     {kSystemFolderOnly}},
    {"the function refuses", true, FALSE, TRUE, DllSearch::WithoutCurrentFolder,
     {kSystemFolderOnly, kNoCurrentFolder}},
    {"Windows 7 without its update", false, TRUE, TRUE, DllSearch::WithoutCurrentFolder,
     {kNoCurrentFolder}},
    {"neither call succeeds", false, TRUE, FALSE, DllSearch::Unrestricted, {kNoCurrentFolder}},
};
// clang-format on

TEST(RestrictDllSearch, CallsTheLoaderFunctionsThatThisWindowsHas) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.windows);
        calls.clear();
        defaultDirectoriesResult = c.defaultDirectoriesResult;
        dllDirectoryResult = c.dllDirectoryResult;
        const DllSearchFunctions functions{
            c.hasSetDefaultDllDirectories ? &RecordSetDefaultDllDirectories : nullptr,
            &RecordSetDllDirectoryW};
        EXPECT_EQ(RestrictDllSearch(functions), c.expected);
        EXPECT_EQ(calls, c.expectedCalls);
    }
}

// The marker DLL lies beside this test program (both are built into one folder). Found by its
// name there before, and not after: the restriction holds for the rest of the process. Loaded
// for real: a load as a data file (LOAD_LIBRARY_AS_DATAFILE) still finds it under Wine 8.
TEST(RestrictDllSearch, TakesTheProgramsOwnFolderOutOfTheSearch) {
    const wchar_t* const name = L"dllsearch_marker.dll";
    const HMODULE before = LoadLibraryW(name);
    ASSERT_NE(before, nullptr) << "the marker DLL is not beside the test program";
    FreeLibrary(before);

    ASSERT_EQ(RestrictDllSearch(), DllSearch::SystemFolderOnly);
    const HMODULE after = LoadLibraryW(name);
    EXPECT_EQ(after, nullptr) << "still found beside the program";
    if (after)
        FreeLibrary(after);
    // The system folder's DLLs are still found by their names.
    const HMODULE system = LoadLibraryW(L"version.dll");
    EXPECT_NE(system, nullptr);
    if (system)
        FreeLibrary(system);
}

} // namespace
