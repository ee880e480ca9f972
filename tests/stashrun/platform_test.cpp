// The run's real platform functions under Wine: the current directory as GetCurrentDir
// reports it, and a start that names no program.

#include "stashrun/RunPlatform.h"
#include "stashrun/mdlAnsi.h"

#include <gtest/gtest.h>

#include <string>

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
    const DWORD error = StartMinimisedWithoutFocus(L"\"" + FromAnsi(missing) + L"\" a *.*");
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

} // namespace
