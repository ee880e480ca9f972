// The run's real platform functions under Wine: the current directory as GetCurrentDir
// reports it, a start that names no program, and what the real ANSI calls make of a name
// that this test program's code page cannot carry (it has no UTF-8 manifest, unlike
// stashrun.exe: its code page is the system's, 1252 in the project's prefix).

#include "stashrun/Form1.h"
#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlAnsi.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Runs each test in a scratch directory whose name holds blanks, and puts the process's
// current directory back afterwards.
class InScratchDirectory : public testing::Test {
  protected:
    void SetUp() override {
        char buffer[MAX_PATH]{};
        ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, buffer), 0u);
        previous_ = buffer;
        ASSERT_NE(GetTempPathA(MAX_PATH, buffer), 0u);
        scratch_ =
            std::string(buffer) + "stashrun current dir " + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryA(scratch_.c_str(), nullptr)) << scratch_;
        ASSERT_TRUE(SetCurrentDirectoryA(scratch_.c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryA(previous_.c_str());
        RemoveDirectoryA(scratch_.c_str());
    }

    std::string previous_;
    std::string scratch_;
};

TEST_F(InScratchDirectory, CurrentDirEndsInExactlyOneBackslash) {
    char reported[MAX_PATH]{};
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, reported), 0u);
    ASSERT_NE(std::string(reported).back(), '\\') << "Wine reports a directory with a backslash";
    const std::wstring expected = FromAnsi(reported) + L"\\";
    EXPECT_EQ(GetCurrentDir(), expected);
}

TEST_F(InScratchDirectory, CurrentDirAtADriveRootGetsNoSecondBackslash) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_EQ(GetCurrentDir(), L"C:\\");
}

TEST_F(InScratchDirectory, StartOfAPathNamingNoProgramGivesTheSystemsError) {
    const std::string missing = scratch_ + "\\no archiver here.exe";
    const DWORD error = RealRunPlatform().CreateProcessA(L"\"" + FromAnsi(missing) + L"\" a *.*");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(InScratchDirectory, ACommandLineTheCodePageCannotCarryIsNeverHandedOn) {
    // In code page 1252, "C:\Архив\WinRAR.exe" would reach CreateProcessA as
    // "C:\?????\WinRAR.exe".
    const std::wstring line = L"\"C:\\\x0410\x0440\x0445\x0438\x0432\\WinRAR.exe\" a *.*";
    if (ToAnsiName(line))
        GTEST_SKIP() << "this code page (" << GetACP() << ") carries Cyrillic";
    const DWORD error = RealRunPlatform().CreateProcessA(line);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

// The run over the real directory, clock and computer name, in a folder that the code page
// cannot name: GetCurrentDirectoryA gives another name than GetCurrentDirectoryW, and the
// run stops before it starts anything.
TEST_F(InScratchDirectory, RunInAFolderTheCodePageCannotNameStopsAndNamesTheRealFolder) {
    const std::wstring folder =
        FromAnsi(scratch_) +
        L"\\\x0410\x0440\x0445\x0438\x0432 \x0434\x0430\x043D\x043D\x044B\x0445";
    if (ToAnsiName(folder))
        GTEST_SKIP() << "this code page (" << GetACP() << ") carries Cyrillic";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    EXPECT_NE(GetCurrentDir(), GetCurrentDirWide());
    EXPECT_EQ(GetCurrentDirWide(), folder + L"\\");

    static std::vector<std::wstring> started;
    static std::vector<std::wstring> reports;
    started.clear();
    reports.clear();
    RunPlatform platform = RealRunPlatform();
    platform.LoadFromReg = [] { return std::wstring(L"C:\\WinRAR\\WinRAR.exe"); };
    platform.RegQueryValueExW = [] {
        return RegisteredValue{true, REG_SZ, L"C:\\WinRAR\\WinRAR.exe"};
    };
    platform.CreateProcessA = [](const std::wstring& line) {
        started.push_back(line);
        return static_cast<DWORD>(ERROR_SUCCESS);
    };
    platform.GetUserObjectInformationW = []() -> std::optional<DWORD> { return WSF_VISIBLE; };
    platform.MessageBoxW = [](const std::wstring& text) { reports.push_back(text); };

    const ExitStatus status = RunBackup(platform);
    SetCurrentDirectoryA(scratch_.c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_EQ(status, ExitStatus::NameNotExact);
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(folder + L"\\\n"), std::wstring::npos);
}

} // namespace
