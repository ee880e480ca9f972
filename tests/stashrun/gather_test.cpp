// The run's facts as the real platform gives them under Wine, and the real start: the
// working folder in its three forms, exl.log in its states, the Windows folders, and what
// the ANSI calls make of a folder that this test program's code page cannot carry (it has
// no UTF-8 manifest, unlike stashrun.exe: its code page is the system's, 1252 in the
// project's prefix). Where a decision follows from such facts, it is checked too.

#include "stashrun/Form1.h"
#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlAnsi.h"
#include "stashrun/mdlRunDecision.h"
#include "tests/Handles.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs each test in a scratch folder whose name holds blanks, and puts the process's
// current folder back afterwards.
class InScratchDirectory : public testing::Test {
  protected:
    void SetUp() override {
        wchar_t buffer[MAX_PATH]{};
        ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, buffer), 0u);
        previous_ = buffer;
        ASSERT_NE(GetTempPathW(MAX_PATH, buffer), 0u);
        // In its long form: the temporary folder may be given with short names.
        wchar_t temp[MAX_PATH]{};
        ASSERT_NE(GetLongPathNameW(buffer, temp, MAX_PATH), 0u);
        scratch_ = std::wstring(temp) + L"stashrun facts " + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(scratch_.c_str(), nullptr));
        ASSERT_TRUE(SetCurrentDirectoryW(scratch_.c_str()));
    }
    void TearDown() override {
        SetCurrentDirectoryW(previous_.c_str());
        DeleteFileW(List().c_str());
        RemoveDirectoryW(List().c_str());
        RemoveDirectoryW(scratch_.c_str());
    }

    std::wstring List() const { return scratch_ + L"\\exl.log"; }
    // exl.log opened as another program would hold it; an empty owner when it does not open.
    UniqueHandle OpenList(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) const {
        const HANDLE opened = CreateFileW(List().c_str(), access, share, nullptr, disposition,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        return UniqueHandle{opened == INVALID_HANDLE_VALUE ? nullptr : opened};
    }
    void MakeList() const { ASSERT_TRUE(OpenList(GENERIC_WRITE, 0, CREATE_NEW)); }

    std::wstring previous_;
    std::wstring scratch_;
};

// The facts as gathered, with an archiver that could start, so that the decision goes on to
// the facts of the folder.
RunFacts GatheredWithAnArchiver() {
    RunFacts facts = GatherRunFacts();
    facts.archiverWide = ReadAs(RegistryValue{true, REG_SZ, L"C:\\WinRAR\\WinRAR.exe"});
    facts.archiverAnsi = L"C:\\WinRAR\\WinRAR.exe";
    facts.archiverFile.reset();
    return facts;
}

TEST_F(InScratchDirectory, CurrentDirEndsInExactlyOneBackslash) {
    char reported[MAX_PATH]{};
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, reported), 0u);
    ASSERT_NE(std::string(reported).back(), '\\') << "Wine reports a directory with a backslash";
    EXPECT_EQ(GetCurrentDir(), FromAnsi(reported) + L"\\");
}

TEST_F(InScratchDirectory, CurrentDirAtADriveRootGetsNoSecondBackslash) {
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
    EXPECT_EQ(GetCurrentDir(), L"C:\\");
}

TEST_F(InScratchDirectory, TheFolderComesInThreeFormsAndTheOtherFactsAreRead) {
    MakeList();
    const RunFacts facts = GatherRunFacts();
    const std::wstring folder = scratch_ + L"\\";
    EXPECT_EQ(facts.workDirAnsi.value, folder);
    EXPECT_EQ(facts.workDirWide.value, folder);
    EXPECT_EQ(facts.workDirLong.value, folder);
    EXPECT_EQ(facts.listFile, ListFile::Openable);

    wchar_t windows[MAX_PATH]{};
    ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    EXPECT_EQ(facts.windowsDir.value, std::wstring(windows));
    EXPECT_TRUE(facts.systemWindowsDir.Read());
    EXPECT_TRUE(facts.systemInfoAvailable);
    ASSERT_TRUE(facts.computerWide.Read());
    EXPECT_FALSE(facts.computerWide.value->empty());
    EXPECT_EQ(facts.computerAnsi, *facts.computerWide.value);
    EXPECT_TRUE(facts.thisProgram);
    EXPECT_NE(facts.clock.wYear, 0);
}

TEST_F(InScratchDirectory, TheExclusionListIsLookedAtInEachOfItsStates) {
    {
        SCOPED_TRACE("none");
        EXPECT_EQ(GatherRunFacts().listFile, ListFile::Missing);
    }
    {
        SCOPED_TRACE("a folder of that name");
        ASSERT_TRUE(CreateDirectoryW(List().c_str(), nullptr));
        EXPECT_EQ(GatherRunFacts().listFile, ListFile::Folder);
        ASSERT_TRUE(RemoveDirectoryW(List().c_str()));
    }
    MakeList();
    {
        SCOPED_TRACE("held open by a program that lets others read and write it");
        const UniqueHandle editor =
            OpenList(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(editor);
        EXPECT_EQ(GatherRunFacts().listFile, ListFile::Openable);
    }
    {
        SCOPED_TRACE("held open by a program that shares it with nobody");
        const UniqueHandle locker = OpenList(GENERIC_READ, 0);
        ASSERT_TRUE(locker);
        const RunFacts facts = GatherRunFacts();
        EXPECT_EQ(facts.listFile, ListFile::Refused);
        EXPECT_EQ(facts.listFileError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    {
        SCOPED_TRACE("closed again: the run's look left nothing open");
        EXPECT_TRUE(OpenList(GENERIC_READ | GENERIC_WRITE, 0));
    }
}

TEST_F(InScratchDirectory, TheSystemFolderIsAWindowsFolderUnderAnyName) {
    wchar_t system[MAX_PATH]{};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    wchar_t shortForm[MAX_PATH]{};
    ASSERT_NE(GetShortPathNameW(system, shortForm, MAX_PATH), 0u);
    for (const std::wstring& folder : {std::wstring(system), std::wstring(shortForm)}) {
        SCOPED_TRACE(Narrow(folder));
        ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
        const RunFacts facts = GatheredWithAnArchiver();
        ASSERT_TRUE(facts.workDirLong.Read());
        const std::wstring expected = WithTrailingBackslash(system);
        EXPECT_EQ(
            CompareStringOrdinal(facts.workDirLong.value->c_str(), -1, expected.c_str(), -1, TRUE),
            CSTR_EQUAL)
            << Narrow(*facts.workDirLong.value); // the long form may spell the case otherwise
        const RunDecision decision = DecideRun(facts);
        const RunFailure* failure = std::get_if<RunFailure>(&decision);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->status, ExitStatus::WindowsFolder);
    }
}

TEST_F(InScratchDirectory, AShortNameOfTheFolderHasItsLongFormRead) {
    wchar_t shortForm[MAX_PATH]{};
    ASSERT_NE(GetShortPathNameW(scratch_.c_str(), shortForm, MAX_PATH), 0u);
    if (scratch_ == shortForm)
        GTEST_SKIP() << "this file system gives the folder no short name";
    ASSERT_TRUE(SetCurrentDirectoryW(shortForm));
    const RunFacts facts = GatherRunFacts();
    EXPECT_EQ(facts.workDirWide.value, WithTrailingBackslash(shortForm));
    EXPECT_EQ(facts.workDirLong.value, scratch_ + L"\\");
}

TEST_F(InScratchDirectory, StartOfAPathNamingNoProgramGivesTheSystemsError) {
    const std::wstring missing = scratch_ + L"\\no archiver here.exe";
    EXPECT_EQ(RealRunActions().StartProcess(L"\"" + missing + L"\" a *.*"),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(InScratchDirectory, ACommandLineTheCodePageCannotCarryIsNeverHandedOn) {
    // In code page 1252, "C:\Архив\WinRAR.exe" would reach CreateProcessA as
    // "C:\?????\WinRAR.exe".
    const std::wstring line = L"\"C:\\\x0410\x0440\x0445\x0438\x0432\\WinRAR.exe\" a *.*";
    if (ToAnsiName(line))
        GTEST_SKIP() << "this code page (" << GetACP() << ") carries Cyrillic";
    EXPECT_EQ(RealRunActions().StartProcess(line),
              static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

// A folder that the code page cannot name: GetCurrentDirectoryA gives another name than
// GetCurrentDirectoryW, and the run stops, naming the real folder.
TEST_F(InScratchDirectory, AFolderTheCodePageCannotNameIsRefusedByItsRealName) {
    const std::wstring folder =
        scratch_ + L"\\\x0410\x0440\x0445\x0438\x0432 \x0434\x0430\x043D\x043D\x044B\x0445";
    if (ToAnsiName(folder))
        GTEST_SKIP() << "this code page (" << GetACP() << ") carries Cyrillic";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
    const RunFacts facts = GatheredWithAnArchiver();
    SetCurrentDirectoryW(scratch_.c_str());
    RemoveDirectoryW(folder.c_str());

    EXPECT_NE(facts.workDirAnsi.value, facts.workDirWide.value);
    EXPECT_EQ(facts.workDirWide.value, folder + L"\\");
    const RunDecision decision = DecideRun(facts);
    const RunFailure* failure = std::get_if<RunFailure>(&decision);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->status, ExitStatus::NameNotExact);
    EXPECT_NE(failure->text.find(L"\n" + folder + L"\\\n"), std::wstring::npos);
}

} // namespace
