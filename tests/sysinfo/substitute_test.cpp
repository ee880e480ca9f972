// clsSystemInfo over a substitute platform table: faults the real platform will not produce
// on demand, the records handed to each call, and how often each call is made.
#include "stashrun/sysinfo/clsSystemInfo.h"
#include "stashrun/sysinfo/SystemInfoPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the substitute functions report, and what they saw. One instance for the test
// process, reset by the fixture: the table holds plain function pointers.
struct FakeState {
    bool versionFails = false;
    DWORD processorType = 586;
    MEMORYSTATUS memory{};
    bool libraryMissing = false;
    bool searchFlagsRefused = false; // a Windows 7 without KB2533623
    bool exportMissing = false;
    bool versionFillsNothing = false;
    bool computerNameFails = false;
    std::string computerName = "HOST";
    UINT directoryCount = 10;

    OSVERSIONINFOA seenVersion{};
    MEMORYSTATUS seenMemory{};
    ShellDllVersionInfo seenShell{};
    std::string seenNameBuffer;
    DWORD seenNameSize = 0;
    std::string seenDirectoryBuffer;
    UINT seenDirectorySize = 0;
    std::string loadedPath;
    std::vector<DWORD> loadFlags; // of every load, in order

    int loadCalls = 0;
    int freeCalls = 0;
    int shellCalls = 0;
    int computerNameCalls = 0;
    int windowsDirCalls = 0;
    int systemDirCalls = 0;
};
FakeState fake;

HMODULE const kModule = reinterpret_cast<HMODULE>(0x10000000);

HRESULT CALLBACK FakeDllGetVersion(ShellDllVersionInfo* info) {
    ++fake.shellCalls;
    fake.seenShell = *info;
    if (fake.versionFillsNothing)
        return E_FAIL;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 29;
    return S_OK;
}

BOOL WINAPI FakeGetVersionExA(LPOSVERSIONINFOA info) {
    fake.seenVersion = *info;
    if (fake.versionFails)
        return FALSE;
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    return TRUE;
}

void WINAPI FakeGetSystemInfo(LPSYSTEM_INFO info) {
    info->dwProcessorType = fake.processorType;
}

void WINAPI FakeGlobalMemoryStatus(LPMEMORYSTATUS memory) {
    fake.seenMemory = *memory;
    *memory = fake.memory;
}

BOOL WINAPI FakeGetComputerNameA(LPSTR buffer, LPDWORD size) {
    ++fake.computerNameCalls;
    fake.seenNameBuffer.assign(buffer, *size);
    fake.seenNameSize = *size;
    if (fake.computerNameFails)
        return FALSE;
    // The name, a NUL and stale text after it; the size written back counts it all.
    const std::string filled = fake.computerName + '\0' + "STALE";
    std::copy(filled.begin(), filled.end(), buffer);
    *size = static_cast<DWORD>(filled.size());
    return TRUE;
}

// Fills the whole buffer with letters and returns the configured count.
UINT FillDirectory(LPSTR buffer, UINT size) {
    fake.seenDirectoryBuffer.assign(buffer, size);
    fake.seenDirectorySize = size;
    for (UINT i = 0; i < size; ++i)
        buffer[i] = static_cast<char>('a' + i % 26);
    return fake.directoryCount;
}

UINT WINAPI FakeGetWindowsDirectoryA(LPSTR buffer, UINT size) {
    ++fake.windowsDirCalls;
    return FillDirectory(buffer, size);
}

UINT WINAPI FakeGetSystemDirectoryA(LPSTR buffer, UINT size) {
    ++fake.systemDirCalls;
    return FillDirectory(buffer, size);
}

HMODULE WINAPI FakeLoadLibraryExA(LPCSTR path, HANDLE, DWORD flags) {
    ++fake.loadCalls;
    fake.loadedPath = path;
    fake.loadFlags.push_back(flags);
    if (fake.searchFlagsRefused && (flags & LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return fake.libraryMissing ? nullptr : kModule;
}

FARPROC WINAPI FakeGetProcAddress(HMODULE module, LPCSTR name) {
    if (fake.exportMissing || module != kModule || std::strcmp(name, "DllGetVersion") != 0)
        return nullptr;
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&FakeDllGetVersion));
}

BOOL WINAPI FakeFreeLibrary(HMODULE) {
    ++fake.freeCalls;
    return TRUE;
}

class SubstituteSystemInfo : public ::testing::Test {
  protected:
    void SetUp() override {
        fake = FakeState{};
        fake.memory.dwTotalPhys = 1 * 1024;
        fake.memory.dwAvailPhys = 2 * 1024;
        fake.memory.dwTotalVirtual = 3 * 1024;
        fake.memory.dwAvailVirtual = 4 * 1024;
    }

    // The table and the binding outlive each instance, like the real ones; DllGetVersion
    // unbound, as at the start of a process.
    const SystemInfoPlatform platform{
        &FakeGetVersionExA,    &FakeGetSystemInfo,        &FakeGlobalMemoryStatus,
        &FakeGetComputerNameA, &FakeGetWindowsDirectoryA, &FakeGetSystemDirectoryA,
        &FakeLoadLibraryExA,   &FakeGetProcAddress,       &FakeFreeLibrary};
    ShellVersionBinding shell{platform};
};

bool AllZeroAfter(const void* record, size_t from, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(record);
    return std::all_of(bytes + from, bytes + size, [](unsigned char b) { return b == 0; });
}

TEST_F(SubstituteSystemInfo, SnapshotFromEachCall) {
    clsSystemInfo info(platform, shell);
    EXPECT_EQ(info.WinName(), L"Windows XP ");
    EXPECT_EQ(info.WinVer, 5);
    EXPECT_EQ(info.WinVersion(), L"5.1 (Build 2600)");
    EXPECT_EQ(info.CPUVersion(), L"Intel Pentium");
    // Each figure from its own field.
    EXPECT_EQ(info.MemoryTotal(), 1);
    EXPECT_EQ(info.MemoryFree(), 2);
    EXPECT_EQ(info.VirtualMemoryTotal(), 3);
    EXPECT_EQ(info.VirtualMemoryFree(), 4);
    EXPECT_EQ(info.IEVersion(), L"Internet Explorer 6.0.29");

    // Later changes of the platform do not reach the snapshot.
    fake.processorType = 386;
    fake.memory.dwAvailPhys = 100 * 1024;
    fake.versionFails = true;
    EXPECT_EQ(info.CPUVersion(), L"Intel Pentium");
    EXPECT_EQ(info.MemoryFree(), 2);
    EXPECT_EQ(info.WinVersion(), L"5.1 (Build 2600)");
}

TEST_F(SubstituteSystemInfo, RecordsGoOutAsTheCallsExpectThem) {
    clsSystemInfo info(platform, shell);
    // Zero after each record's size field. (A size that the real call does not take makes
    // it fail, which the tests against the real platform show.)
    EXPECT_TRUE(AllZeroAfter(&fake.seenVersion, sizeof(DWORD), sizeof(fake.seenVersion)));
    // MEMORYSTATUS goes out zero-filled, dwLength included.
    EXPECT_TRUE(AllZeroAfter(&fake.seenMemory, 0, sizeof(fake.seenMemory)));
    EXPECT_TRUE(AllZeroAfter(&fake.seenShell, sizeof(DWORD), sizeof(fake.seenShell)));

    (void)info.ComputerName();
    EXPECT_EQ(fake.seenNameSize, 260u);
    EXPECT_EQ(fake.seenNameBuffer, std::string(260, '\0'));

    (void)info.GetWindowsDir();
    EXPECT_EQ(fake.seenDirectorySize, 1024u);
    EXPECT_EQ(fake.seenDirectoryBuffer, std::string(1024, '\0'));
}

TEST_F(SubstituteSystemInfo, FailingGetVersionExGivesUnknownVersion) {
    fake.versionFails = true;
    clsSystemInfo info(platform, shell);
    EXPECT_EQ(info.WinName(), L"Windows Unknown Version");
    EXPECT_EQ(info.WinVer, 7);
    EXPECT_EQ(info.WinVersion(), L"0.0 (Build 0)");
    EXPECT_EQ(info.IEVersion(), L"Internet Explorer 6.0.29"); // construction went on
}

TEST_F(SubstituteSystemInfo, DllGetVersionThatFillsNothingGivesZeros) {
    fake.versionFillsNothing = true;
    clsSystemInfo info(platform, shell);
    EXPECT_EQ(info.IEVersion(), L"Internet Explorer 0.0.0");
}

TEST_F(SubstituteSystemInfo, ShellLibraryIsLoadedByFullPathOnceAndReused) {
    clsSystemInfo first(platform, shell);
    clsSystemInfo second(platform, shell);
    // The system directory that the substitute reports, then the library name.
    EXPECT_EQ(fake.loadedPath, "abcdefghij\\Shlwapi.dll");
    EXPECT_EQ(fake.loadCalls, 1);
    EXPECT_EQ(fake.shellCalls, 2);
    EXPECT_EQ(fake.freeCalls, 0); // kept: the bound pointer stays in use
}

TEST_F(SubstituteSystemInfo, ShellLibrarysDependenciesAreLookedForInTheSystemDirectory) {
    const struct {
        const char* what;
        bool searchFlagsRefused;
        std::vector<DWORD> loadFlags;
    } cases[] = {
        {"the search flags known", false, {LOAD_LIBRARY_SEARCH_SYSTEM32}},
        {"a Windows 7 without KB2533623",
         true,
         {LOAD_LIBRARY_SEARCH_SYSTEM32, LOAD_WITH_ALTERED_SEARCH_PATH}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        shell = ShellVersionBinding(platform);
        fake.searchFlagsRefused = c.searchFlagsRefused;
        const clsSystemInfo info(platform, shell);
        EXPECT_EQ(info.IEVersion(), L"Internet Explorer 6.0.29");
        EXPECT_EQ(fake.loadFlags, c.loadFlags);
        EXPECT_EQ(fake.loadedPath, "abcdefghij\\Shlwapi.dll");
    }
}

TEST_F(SubstituteSystemInfo, MissingLibraryOrExportMakesConstructionThrow) {
    const struct {
        const char* what;
        bool libraryMissing;
        bool exportMissing;
        int freeCalls;
        int loadCalls; // by the failed construction and the next one
    } cases[] = {
        {"library missing", true, false, 0, 3}, // with the search flags, then without
        {"export missing", false, true, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        shell = ShellVersionBinding(platform);
        fake.libraryMissing = c.libraryMissing;
        fake.exportMissing = c.exportMissing;
        try {
            clsSystemInfo info(platform, shell);
            ADD_FAILURE() << "construction did not throw";
        } catch (const std::exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Shlwapi.dll"), std::string::npos) << message;
            EXPECT_NE(message.find("DllGetVersion"), std::string::npos) << message;
        }
        EXPECT_EQ(fake.shellCalls, 0);
        EXPECT_EQ(fake.freeCalls, c.freeCalls); // a module without the export is let go

        // Nothing was bound, so once the library is there the next construction binds it.
        fake.libraryMissing = fake.exportMissing = false;
        clsSystemInfo info(platform, shell);
        EXPECT_EQ(info.IEVersion(), L"Internet Explorer 6.0.29");
        EXPECT_EQ(fake.loadCalls, c.loadCalls);
    }
}

TEST_F(SubstituteSystemInfo, ComputerNameIsCachedOnlyOnceObtained) {
    const struct {
        bool fails;
        const wchar_t* name;
        int calls;
    } cases[] = {{false, L"HOST", 1}, {true, L"", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fails ? "failing call" : "working call");
        SetUp();
        fake.computerNameFails = c.fails;
        clsSystemInfo info(platform, shell);
        EXPECT_EQ(info.ComputerName(), c.name); // the first NUL ends it
        fake.computerName = "RENAMED";
        EXPECT_EQ(info.ComputerName(), c.fails ? L"" : L"HOST");
        EXPECT_EQ(fake.computerNameCalls, c.calls);
    }
}

// A count of the buffer's size or more is the size the call needs: the buffer holds nothing
// of the directory then.
TEST_F(SubstituteSystemInfo, DirectoriesAskOnEveryReadAndTakeTheReturnedCount) {
    clsSystemInfo info(platform, shell);
    const int systemDirCallsAtStart = fake.systemDirCalls; // binding asked once
    const std::string filled = [] {
        std::string s(1024, '\0');
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<char>('a' + i % 26);
        return s;
    }();
    const struct {
        UINT count;
        size_t chars;
    } cases[] = {{0, 0}, {1, 1}, {10, 10}, {1023, 1023}, {1024, 0}, {1025, 0}, {5000, 0}};
    for (const auto& c : cases) {
        fake.directoryCount = c.count;
        const std::wstring expected(filled.begin(), filled.begin() + c.chars);
        EXPECT_EQ(info.GetWindowsDir(), expected) << c.count;
        EXPECT_EQ(info.GetWindowsSystemDir(), expected) << c.count;
    }
    const int reads = static_cast<int>(std::size(cases));
    EXPECT_EQ(fake.windowsDirCalls, reads);
    EXPECT_EQ(fake.systemDirCalls - systemDirCallsAtStart, reads);
}

TEST_F(SubstituteSystemInfo, WritingWinVerChangesNothingElse) {
    clsSystemInfo info(platform, shell);
    const auto properties = [&info] {
        return std::wstring() + info.ComputerName() + L"|" + info.WinVersion() + L"|" +
               info.WinName() + L"|" + info.CPUVersion() + L"|" + info.IEVersion() + L"|" +
               std::to_wstring(info.MemoryTotal()) + L"|" + std::to_wstring(info.MemoryFree()) +
               L"|" + std::to_wstring(info.VirtualMemoryTotal()) + L"|" +
               std::to_wstring(info.VirtualMemoryFree()) + L"|" + info.GetWindowsDir() + L"|" +
               info.GetWindowsSystemDir();
    };
    const std::wstring before = properties();
    // Between the write and the check of WinVer every property is read: a read that took
    // the snapshot again, or that wrote WinVer, would show in one of the two checks.
    for (const int32_t written : {42, -1}) {
        info.WinVer = written;
        EXPECT_EQ(properties(), before) << written;
        EXPECT_EQ(info.WinVer, written) << "a read of the properties changed it";
    }
    EXPECT_EQ(info.WinName(), L"Windows XP ");
}

} // namespace
