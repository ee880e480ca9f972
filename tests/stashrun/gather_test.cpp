// The run's facts as the real platform gives them under Wine, and the real start: the
// working folder in its three forms, exl.log in its states, the Windows folders, and what
// the ANSI calls make of a folder that this test program's code page cannot carry (it has
// no UTF-8 manifest, unlike stashrun.exe: its code page is the system's, 1252 in the
// project's prefix). Where a decision follows from such facts, it is checked too.

#include "stashrun/Form1.h"
#include "stashrun/GatherRunFacts.h"
#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlCommandLine.h"
#include "win32_boundary/Ansi.h"
#include "stashrun/mdlFolderRules.h"
#include "stashrun/mdlReportText.h"
#include "stashrun/mdlRunDecision.h"
#include "tests/Handles.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <iomanip>
#include <sstream>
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
    facts.archiverAnsi = ReadAs<std::wstring>(L"C:\\WinRAR\\WinRAR.exe");
    facts.archiverFile = FailedWith<FileIdentity>(ERROR_FILE_NOT_FOUND);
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

// The final path as GetFinalPathNameByHandleW gives it, compared without case: the file
// system may spell a name otherwise than the path that reached it.
void ExpectFinalPath(const Reading<std::wstring>& finalPath, const std::wstring& folder) {
    ASSERT_TRUE(finalPath.WasRead()) << "error " << finalPath.error;
    const std::wstring expected = L"\\\\?\\" + folder;
    EXPECT_EQ(CompareStringOrdinal(finalPath.value->c_str(), -1, expected.c_str(), -1, TRUE),
              CSTR_EQUAL)
        << Narrow(*finalPath.value) << " is not " << Narrow(expected);
}

TEST_F(InScratchDirectory, TheFolderComesInThreeFormsAndTheOtherFactsAreRead) {
    MakeList();
    const RunFacts facts = GatherRunFacts();
    const std::wstring folder = scratch_ + L"\\";
    EXPECT_EQ(facts.workDirAnsi.value, folder);
    EXPECT_EQ(facts.workDirWide.value, folder);
    ExpectFinalPath(facts.workDirFinal, scratch_);
    EXPECT_EQ(facts.listFile.value, ListFile::Openable);
    EXPECT_EQ(facts.claim.state.value, Claim::Taken);

    wchar_t windows[MAX_PATH]{};
    ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    ExpectFinalPath(facts.windowsDir, windows);
    EXPECT_TRUE(facts.systemWindowsDir.WasRead());
    ASSERT_TRUE(facts.systemInfo.WasRead());
    ASSERT_TRUE(facts.computerWide.WasRead());
    EXPECT_FALSE(facts.computerWide.value->empty());
    EXPECT_EQ(facts.systemInfo.value->computerAnsi.value, *facts.computerWide.value);
    EXPECT_TRUE(facts.thisProgram.WasRead());
    EXPECT_NE(facts.clock.wYear, 0);
}

TEST_F(InScratchDirectory, TheExclusionListIsLookedAtInEachOfItsStates) {
    {
        SCOPED_TRACE("none");
        EXPECT_EQ(GatherRunFacts().listFile.value, ListFile::Missing);
    }
    {
        SCOPED_TRACE("a folder of that name");
        ASSERT_TRUE(CreateDirectoryW(List().c_str(), nullptr));
        EXPECT_EQ(GatherRunFacts().listFile.value, ListFile::Folder);
        ASSERT_TRUE(RemoveDirectoryW(List().c_str()));
    }
    MakeList();
    {
        SCOPED_TRACE("held open by a program that lets others read and write it");
        const UniqueHandle editor =
            OpenList(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(editor);
        EXPECT_EQ(GatherRunFacts().listFile.value, ListFile::Openable);
    }
    {
        SCOPED_TRACE("held open by a program that shares it with nobody");
        const UniqueHandle locker = OpenList(GENERIC_READ, 0);
        ASSERT_TRUE(locker);
        const RunFacts facts = GatherRunFacts();
        EXPECT_FALSE(facts.listFile.WasRead());
        EXPECT_EQ(facts.listFile.error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    {
        SCOPED_TRACE("closed again: the run's look left nothing open");
        EXPECT_TRUE(OpenList(GENERIC_READ | GENERIC_WRITE, 0));
    }
}

// Whether a new empty file could be made at the path.
bool MadeFile(const std::wstring& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE && UniqueHandle{file} != nullptr;
}

// The archiver's outputs as the run finds them: err.log in each state that Windows and Wine
// alike show (links are planted from the Unix side by the end-to-end tests), this hour's
// archive as the facts name it, and no name left behind by the look.
TEST_F(InScratchDirectory, TheArchiversOutputsAreLookedAtAndNothingIsLeftBehind) {
    const std::wstring log = scratch_ + L"\\err.log";
    const std::wstring other = scratch_ + L"\\elsewhere.log";
    {
        SCOPED_TRACE("none yet: each looked at, and not made");
        const RunFacts facts = GatherRunFacts();
        ASSERT_TRUE(facts.archiveName.WasRead());
        EXPECT_EQ(facts.archiveName.value,
                  ArchiveName(facts.clock, facts.computerWide.value.value_or(L"")));
        ASSERT_TRUE(facts.archiveFile.WasRead()) << "error " << facts.archiveFile.error;
        EXPECT_EQ(facts.archiveFile.value->kind, OutputKind::Absent);
        ASSERT_TRUE(facts.errorLog.WasRead()) << "error " << facts.errorLog.error;
        EXPECT_EQ(facts.errorLog.value->kind, OutputKind::Absent);
        const std::wstring archive = scratch_ + L"\\" + ArchiveFileName(*facts.archiveName.value);
        EXPECT_EQ(GetFileAttributesW(archive.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesW(log.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    const struct {
        const char* name;
        bool (*make)(const std::wstring& log, const std::wstring& other);
        OutputKind kind;
        DWORD names;
    } cases[] = {
        {"a plain file", [](const std::wstring& l, const std::wstring&) { return MadeFile(l); },
         OutputKind::PlainFile, 1},
        {"a folder",
         [](const std::wstring& l, const std::wstring&) {
             return CreateDirectoryW(l.c_str(), nullptr) != FALSE;
         },
         OutputKind::Folder, 1},
        {"a second name of another file (a hard link)",
         [](const std::wstring& l, const std::wstring& o) {
             return MadeFile(o) && CreateHardLinkW(l.c_str(), o.c_str(), nullptr) != FALSE;
         },
         OutputKind::HardLinked, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make(log, other));
        const RunFacts facts = GatherRunFacts();
        DeleteFileW(log.c_str());
        RemoveDirectoryW(log.c_str());
        DeleteFileW(other.c_str());
        ASSERT_TRUE(facts.errorLog.WasRead()) << "error " << facts.errorLog.error;
        EXPECT_EQ(facts.errorLog.value->kind, c.kind);
        EXPECT_EQ(facts.errorLog.value->names, c.names);
    }
    {
        SCOPED_TRACE("this hour's archive, made by an earlier run of the hour");
        // Made under the name that a first look gives; should the hour turn before the second
        // look, the name is made again for the new hour.
        for (int hours = 0; hours < 2; ++hours) {
            const std::wstring name = *GatherRunFacts().archiveName.value;
            const std::wstring archive = scratch_ + L"\\" + ArchiveFileName(name);
            ASSERT_TRUE(MadeFile(archive));
            const RunFacts facts = GatherRunFacts();
            DeleteFileW(archive.c_str());
            if (facts.archiveName.value != name)
                continue;
            ASSERT_TRUE(facts.archiveFile.WasRead()) << "error " << facts.archiveFile.error;
            EXPECT_EQ(facts.archiveFile.value->kind, OutputKind::PlainFile);
            break;
        }
    }
    {
        SCOPED_TRACE("while another run holds the claim: not looked at");
        const RunFacts holder = GatherRunFacts();
        ASSERT_EQ(holder.claim.state.value, Claim::Taken);
        const RunFacts facts = GatherRunFacts();
        EXPECT_FALSE(facts.archiveFile.WasRead());
        EXPECT_FALSE(facts.errorLog.WasRead());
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
        ExpectFinalPath(facts.workDirFinal, system);
        const RunDecision decision = DecideRun(facts);
        const Failure* failure = std::get_if<Failure>(&decision);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(ExitStatusOf(*failure), ExitStatus::WindowsFolder);
    }
}

TEST_F(InScratchDirectory, AShortNameOfTheFolderHasTheFinalPathOfItsLongName) {
    wchar_t shortForm[MAX_PATH]{};
    ASSERT_NE(GetShortPathNameW(scratch_.c_str(), shortForm, MAX_PATH), 0u);
    if (scratch_ == shortForm)
        GTEST_SKIP() << "this file system gives the folder no short name";
    ASSERT_TRUE(SetCurrentDirectoryW(shortForm));
    const RunFacts facts = GatherRunFacts();
    EXPECT_EQ(facts.workDirWide.value, WithTrailingBackslash(shortForm));
    ExpectFinalPath(facts.workDirFinal, scratch_);
}

// One claim per folder, whatever name reaches it; another folder has its own.
TEST_F(InScratchDirectory, TheClaimIsOnePerFolderAndEndsWithItsHolder) {
    const std::wstring other = scratch_ + L"\\other folder";
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    {
        const RunFacts first = GatherRunFacts();
        ASSERT_EQ(first.claim.state.value, Claim::Taken);
        EXPECT_EQ(GatherRunFacts().claim.state.value, Claim::HeldElsewhere);
        wchar_t shortForm[MAX_PATH]{};
        ASSERT_NE(GetShortPathNameW(scratch_.c_str(), shortForm, MAX_PATH), 0u);
        ASSERT_TRUE(SetCurrentDirectoryW(shortForm));
        EXPECT_EQ(GatherRunFacts().claim.state.value, Claim::HeldElsewhere) << "by its short name";
        ASSERT_TRUE(SetCurrentDirectoryW(other.c_str()));
        EXPECT_EQ(GatherRunFacts().claim.state.value, Claim::Taken) << "another folder meanwhile";
        ASSERT_TRUE(SetCurrentDirectoryW(scratch_.c_str()));
    }
    EXPECT_EQ(GatherRunFacts().claim.state.value, Claim::Taken) << "once the first holder is gone";
    RemoveDirectoryW(other.c_str());
}

// Eight hexadecimal digits, capitals, with leading zeros.
std::wstring Hex8(DWORD value) {
    std::wostringstream text;
    text << std::uppercase << std::hex << std::setw(8) << std::setfill(L'0') << value;
    return text.str();
}

// The claim is the named event of the folder's identity, in the Global namespace: its volume
// serial and file index, as the platform gives them, in hexadecimal digits. Every run, in
// any session and by any name of the folder, must meet that one name.
TEST_F(InScratchDirectory, TheClaimIsNamedAfterTheFoldersIdentity) {
    const HANDLE opened = CreateFileW(scratch_.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(opened, INVALID_HANDLE_VALUE);
    const UniqueHandle folder{opened};
    BY_HANDLE_FILE_INFORMATION info{};
    ASSERT_TRUE(GetFileInformationByHandle(folder.get(), &info));
    const std::wstring name = L"Global\\stashrun.backup." + Hex8(info.dwVolumeSerialNumber) + L"." +
                              Hex8(info.nFileIndexHigh) + Hex8(info.nFileIndexLow);
    {
        const RunFacts facts = GatherRunFacts();
        ASSERT_EQ(facts.claim.state.value, Claim::Taken);
        EXPECT_TRUE(UniqueHandle{OpenEventW(SYNCHRONIZE, FALSE, name.c_str())})
            << "the run's claim is not named " << Narrow(name);
    }
    const UniqueHandle squatter{CreateEventW(nullptr, TRUE, FALSE, name.c_str())};
    ASSERT_TRUE(squatter);
    EXPECT_EQ(GatherRunFacts().claim.state.value, Claim::HeldElsewhere)
        << "an event of that name, whoever made it, holds the folder";
}

TEST_F(InScratchDirectory, StartOfAPathNamingNoProgramGivesTheSystemsError) {
    const std::wstring missing = scratch_ + L"\\no archiver here.exe";
    const RunFacts facts = GatherRunFacts();
    ASSERT_EQ(facts.claim.state.value, Claim::Taken);
    UniqueHandle process;
    EXPECT_EQ(RealRunActions().StartProcess(L"\"" + missing + L"\" a *.*", facts.claim.event.get(),
                                            process),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(process) << "no process, no handle";
}

// The process among this one's children that runs the program file `exe` (its name without a
// folder), opened for a wait on its end; an empty owner when there is none.
UniqueHandle ChildProcessRunning(const wchar_t* exe) {
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return UniqueHandle{};
    const UniqueHandle snapshot{taken};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(taken, &entry); more; more = Process32NextW(taken, &entry))
        if (entry.th32ParentProcessID == GetCurrentProcessId() &&
            CompareStringOrdinal(entry.szExeFile, -1, exe, -1, TRUE) == CSTR_EQUAL)
            return UniqueHandle{OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID)};
    return UniqueHandle{};
}

// How long the stand-in may take to notice that its hold file is gone and end: a bound for a
// wait on its end, far beyond the fraction of a second it takes, never a measure.
constexpr DWORD kArchiverEndsWithinMs = 60000;

// The real start under Wine, with the stand-in archiver (a Windows program that lingers): it
// inherits the claim and holds it until it ends, and inherits no other handle, not even an
// inheritable one of the starting process (PROC_THREAD_ATTRIBUTE_HANDLE_LIST).
TEST_F(InScratchDirectory, TheArchiverInheritsTheClaimAndNoOtherHandle) {
    wchar_t module[MAX_PATH]{};
    ASSERT_NE(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    std::wstring standin = module;
    standin = standin.substr(0, standin.find_last_of(L'\\') + 1) + L"stashrun_standin.exe";
    const std::wstring archiver = scratch_ + L"\\archiver.exe";
    ASSERT_TRUE(CopyFileW(standin.c_str(), archiver.c_str(), TRUE)) << Narrow(standin);
    constexpr wchar_t kOtherName[] = L"stashrun.gather-test.not-for-the-archiver";
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    UniqueHandle other{CreateEventW(&inheritable, TRUE, FALSE, kOtherName)};
    ASSERT_TRUE(other);

    // The stand-in works while this file lies beside it, and finishes once it is gone.
    const std::wstring hold = scratch_ + L"\\archiver-hold";
    const HANDLE made = CreateFileW(hold.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    UniqueHandle{made}.reset();

    RunFacts facts = GatherRunFacts();
    ASSERT_EQ(facts.claim.state.value, Claim::Taken);
    UniqueHandle process;
    const DWORD started =
        RealRunActions().StartProcess(L"\"" + archiver + L"\"", facts.claim.event.get(), process);
    ASSERT_EQ(started, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(GetProcessId(process.get()), 0u) << "the started archiver's process, for its watcher";
    facts.claim.event.reset();
    other.reset();
    // The start keeps no handle of the archiver's: its end is waited for through one of the
    // test's own, taken while it lingers.
    const UniqueHandle archiverProcess = ChildProcessRunning(L"archiver.exe");
    ASSERT_TRUE(archiverProcess) << "the started archiver is not among this process's children";

    EXPECT_EQ(GatherRunFacts().claim.state.value, Claim::HeldElsewhere) << "the archiver holds it";
    EXPECT_FALSE(UniqueHandle{OpenEventW(SYNCHRONIZE, FALSE, kOtherName)})
        << "the archiver inherited a handle that was not in its list";
    ASSERT_TRUE(DeleteFileW(hold.c_str()));
    ASSERT_EQ(WaitForSingleObject(archiverProcess.get(), kArchiverEndsWithinMs), WAIT_OBJECT_0)
        << "the stand-in did not finish once its hold file was gone";
    EXPECT_EQ(GatherRunFacts().claim.state.value, Claim::Taken)
        << "the claim ends with the archiver";
    DeleteFileW(archiver.c_str());
    DeleteFileW((scratch_ + L"\\archiver-record.txt").c_str());
}

TEST_F(InScratchDirectory, ACommandLineTheCodePageCannotCarryIsNeverHandedOn) {
    // In code page 1252, "C:\Архив\WinRAR.exe" would reach CreateProcessA as
    // "C:\?????\WinRAR.exe".
    const std::wstring line = L"\"C:\\\x0410\x0440\x0445\x0438\x0432\\WinRAR.exe\" a *.*";
    if (ToAnsiName(line))
        GTEST_SKIP() << "this code page (" << GetACP() << ") carries Cyrillic";
    const RunFacts facts = GatherRunFacts();
    UniqueHandle process;
    EXPECT_EQ(RealRunActions().StartProcess(line, facts.claim.event.get(), process),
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
    const Failure* failure = std::get_if<Failure>(&decision);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(ExitStatusOf(*failure), ExitStatus::NameNotExact);
    EXPECT_NE(ReportText(*failure).find(L"\n" + folder + L"\\\n"), std::wstring::npos);
}

} // namespace
