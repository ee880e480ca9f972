// The backup run over a substitute platform: what it starts, how it reads the clock, how
// each failure ends the run, and when the report shows a box.

#include "stashrun/Form1.h"

#include "ClockReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end()); // for messages; the texts here are ASCII
}

// The platform as a test sets it up, and what the run did with it. One instance for the
// test process, reset by the fixture: the table holds plain function pointers.
struct FakeState {
    std::wstring registered = L"C:\\Program Files\\WinRAR\\WinRAR.exe";
    // The W reading of the same value; by default what the ANSI one gave.
    std::optional<RegisteredValue> registeredWide;
    std::wstring workDir = L"D:\\My Data\\";
    std::optional<std::wstring> workDirWide;
    SYSTEMTIME clock = At(2002, 7, 23, 8, 15);
    std::optional<std::wstring> computer = L"OFFICE1";
    std::optional<std::wstring> computerWide;
    DWORD startError = ERROR_SUCCESS;
    std::optional<DWORD> stationFlags = WSF_VISIBLE;

    size_t clockReadings = 0;
    std::vector<std::wstring> started;
    std::vector<std::wstring> boxes;
};
FakeState fake;

RunPlatform FakePlatform() {
    RunPlatform platform = RealRunPlatform();
    platform.LoadFromReg = [] { return fake.registered; };
    platform.RegQueryValueExW = [] {
        if (fake.registeredWide)
            return *fake.registeredWide;
        return fake.registered.empty() ? RegisteredValue{}
                                       : RegisteredValue{true, REG_SZ, fake.registered};
    };
    platform.GetCurrentDir = [] { return fake.workDir; };
    platform.GetCurrentDirectoryW = [] { return fake.workDirWide.value_or(fake.workDir); };
    platform.GetLocalTime = [] {
        ++fake.clockReadings;
        return fake.clock;
    };
    platform.ComputerName = [] { return fake.computer; };
    platform.GetComputerNameW = [] {
        return fake.computerWide.value_or(fake.computer.value_or(L""));
    };
    platform.CreateProcessA = [](const std::wstring& line) {
        fake.started.push_back(line);
        return fake.startError;
    };
    platform.GetUserObjectInformationW = [] { return fake.stationFlags; };
    platform.MessageBoxW = [](const std::wstring& text) { fake.boxes.push_back(text); };
    return platform;
}

class BackupRun : public testing::Test {
  protected:
    void SetUp() override { fake = FakeState{}; }
};

constexpr wchar_t kExpectedLine[] =
    L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -r "
    L"-s -x@\"D:\\My Data\\exl.log\" \"backup_2002_07_23 @ 08h by OFFICE1\" *.*";

TEST_F(BackupRun, StartsTheComposedLineOnceAndEndsWithStatusZero) {
    EXPECT_EQ(RunBackup(FakePlatform()), ExitStatus::ArchiverStarted);
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(fake.started[0], kExpectedLine);
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_EQ(fake.clockReadings, 1u); // the date and the hour of one reading
}

TEST_F(BackupRun, RegisteredValueLosesBlanksThenOnePairOfQuotes) {
    for (const wchar_t* registered : {
             L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\"",
             L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\"  ",
             L"  C:\\Program Files\\WinRAR\\WinRAR.exe\t",
         }) {
        SCOPED_TRACE(Narrow(registered));
        SetUp();
        fake.registered = registered;
        EXPECT_EQ(RunBackup(FakePlatform()), ExitStatus::ArchiverStarted);
        ASSERT_EQ(fake.started.size(), 1u);
        EXPECT_EQ(fake.started[0], kExpectedLine);
    }
}

TEST_F(BackupRun, ReadingsOnEitherSideOfMidnightEachGiveOneConsistentName) {
    const struct {
        SYSTEMTIME reading;
        const wchar_t* archive;
    } runs[] = {
        {At(2002, 12, 31, 23, 59, 59, 999), L"\"backup_2002_12_31 @ 23h by OFFICE1\""},
        {At(2003, 1, 1, 0, 0, 0, 0), L"\"backup_2003_01_01 @ 00h by OFFICE1\""},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(Narrow(run.archive));
        SetUp();
        fake.clock = run.reading;
        ASSERT_EQ(RunBackup(FakePlatform()), ExitStatus::ArchiverStarted);
        ASSERT_EQ(fake.started.size(), 1u);
        EXPECT_NE(fake.started[0].find(run.archive), std::wstring::npos) << Narrow(fake.started[0]);
        EXPECT_EQ(fake.clockReadings, 1u);
    }
}

TEST_F(BackupRun, AClockThatTurnsOverBetweenReadingsGivesTheFirstReadingsName) {
    // Each reading of this clock is the next of these: the day ends between the two. Date
    // and hour from two readings would give "2002_12_31 @ 00h", 24 hours off.
    RunPlatform platform = FakePlatform();
    platform.GetLocalTime = [] {
        static const SYSTEMTIME readings[] = {At(2002, 12, 31, 23, 59, 59, 999),
                                              At(2003, 1, 1, 0, 0, 0, 0)};
        return readings[std::min<size_t>(fake.clockReadings++, std::size(readings) - 1)];
    };
    ASSERT_EQ(RunBackup(platform), ExitStatus::ArchiverStarted);
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_NE(fake.started[0].find(L"\"backup_2002_12_31 @ 23h by OFFICE1\""), std::wstring::npos)
        << Narrow(fake.started[0]);
    EXPECT_EQ(fake.clockReadings, 1u);
}

TEST_F(BackupRun, TwoRunsInTheSameHourStartTheSameLine) {
    fake.clock = At(2002, 7, 23, 8, 0, 1);
    ASSERT_EQ(RunBackup(FakePlatform()), ExitStatus::ArchiverStarted);
    const std::vector<std::wstring> early = fake.started;
    SetUp();
    fake.clock = At(2002, 7, 23, 8, 59, 59);
    ASSERT_EQ(RunBackup(FakePlatform()), ExitStatus::ArchiverStarted);
    EXPECT_EQ(fake.started, early);
}

const std::wstring kKey =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe";

TEST_F(BackupRun, EachFailureIsReportedOnceWithItsOwnStatus) {
    struct Case {
        const char* name;
        void (*setUp)();
        ExitStatus status;
        std::vector<std::wstring> textHolds;
        std::vector<std::wstring> textLacks;
        size_t startAttempts;
    };
    const Case cases[] = {
        {"archiver not registered",
         [] { fake.registered.clear(); },
         ExitStatus::ArchiverNotRegistered,
         {kKey, L"not registered"},
         {},
         0},
        {"value holds only a pair of quotes and blanks",
         [] { fake.registered = L" \"\" "; },
         ExitStatus::ArchiverNotRegistered,
         {kKey, L"not registered"},
         {},
         0},
        {"value of another type: registered, but not as a plain path",
         [] {
             fake.registered.clear();
             fake.registeredWide = RegisteredValue{true, REG_EXPAND_SZ, L""};
         },
         ExitStatus::ArchiverNotRegistered,
         {kKey, L"registered, but not as a plain path", L"REG_EXPAND_SZ"},
         {L"not registered"},
         0},
        {"system information unavailable",
         [] { fake.computer.reset(); },
         ExitStatus::SystemInfoUnavailable,
         {L"Shlwapi.dll"},
         {},
         0},
        {"both: the run stops at the system information, its earlier step",
         [] {
             fake.registered.clear();
             fake.computer.reset();
         },
         ExitStatus::SystemInfoUnavailable,
         {L"Shlwapi.dll"},
         {},
         0},
        {"bare program name",
         [] { fake.registered = L"WinRAR.exe"; },
         ExitStatus::ArchiverNotStarted,
         {L"\nWinRAR.exe\n", L"full path", kKey},
         {},
         0},
        {"relative path",
         [] { fake.registered = L"WinRAR\\WinRAR.exe"; },
         ExitStatus::ArchiverNotStarted,
         {L"full path"},
         {},
         0},
        {"archiver cannot be started",
         [] { fake.startError = ERROR_FILE_NOT_FOUND; },
         ExitStatus::ArchiverNotStarted,
         {L"C:\\Program Files\\WinRAR\\WinRAR.exe", SystemErrorText(ERROR_FILE_NOT_FOUND), kKey},
         {},
         1},
        {"a double quote inside the registered path",
         [] { fake.registered = L"C:\\WinRAR\\Win\"RAR.exe"; },
         ExitStatus::NameNotExact,
         {L"double quote", L"C:\\WinRAR\\Win\"RAR.exe"},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp();
        EXPECT_EQ(RunBackup(FakePlatform()), c.status);
        EXPECT_EQ(fake.started.size(), c.startAttempts);
        ASSERT_EQ(fake.boxes.size(), 1u);
        for (const std::wstring& part : c.textHolds)
            EXPECT_NE(fake.boxes[0].find(part), std::wstring::npos) << Narrow(part);
        for (const std::wstring& part : c.textLacks)
            EXPECT_EQ(fake.boxes[0].find(part), std::wstring::npos) << Narrow(part);
    }
}

// Where the code page cannot carry a name (an older Windows), the ANSI call gives another
// one than the W call. The run then starts nothing and names the real one, never the
// converted form.
TEST_F(BackupRun, ANameThatTheAnsiCallGivesOtherwiseEndsTheRun) {
    const std::wstring realDir = L"C:\\data\\\x0410\x0440\x0445\x0438\x0432\\";
    const std::wstring realArchiver = L"C:\\\x0410\x0440\x0445\x0438\x0432\\WinRAR.exe";
    const std::wstring realComputer = L"\x0410\x0420\x0425\x0418\x0412";
    const struct {
        const char* name;
        void (*setUp)();
        std::wstring what;
        std::wstring real;
        std::wstring converted;
    } cases[] = {
        {"working directory",
         [] {
             fake.workDir = L"C:\\data\\?????\\";
             fake.workDirWide = L"C:\\data\\\x0410\x0440\x0445\x0438\x0432\\";
         },
         L"folder to back up", realDir, L"C:\\data\\?????\\"},
        {"working directory of fullwidth letters, best-fitted to ASCII",
         [] {
             fake.workDir = L"C:\\data\\work\\";
             fake.workDirWide = L"C:\\data\\\xFF57\xFF4F\xFF52\xFF4B\\";
         },
         L"folder to back up", L"C:\\data\\\xFF57\xFF4F\xFF52\xFF4B\\", L"C:\\data\\work\\"},
        {"archiver path",
         [] {
             fake.registered = L"C:\\?????\\WinRAR.exe";
             fake.registeredWide =
                 RegisteredValue{true, REG_SZ, L"C:\\\x0410\x0440\x0445\x0438\x0432\\WinRAR.exe"};
         },
         L"archiver's path", realArchiver, L"C:\\?????\\WinRAR.exe"},
        {"computer name",
         [] {
             fake.computer = L"?????";
             fake.computerWide = L"\x0410\x0420\x0425\x0418\x0412";
         },
         L"computer's name", realComputer, L"?????"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp();
        EXPECT_EQ(RunBackup(FakePlatform()), ExitStatus::NameNotExact);
        EXPECT_TRUE(fake.started.empty());
        ASSERT_EQ(fake.boxes.size(), 1u);
        const std::wstring& text = fake.boxes[0];
        EXPECT_NE(text.find(c.what), std::wstring::npos);
        EXPECT_NE(text.find(L"\n" + c.real + L"\n"), std::wstring::npos);
        EXPECT_EQ(text.find(c.converted), std::wstring::npos);
    }
}

TEST_F(BackupRun, AFailureShowsABoxOnlyOnAVisibleWindowStation) {
    const struct {
        const char* name;
        std::optional<DWORD> flags;
        size_t boxes;
    } cases[] = {
        {"visible station", WSF_VISIBLE, 1},
        {"station without WSF_VISIBLE, as under an unattended task", 0, 0},
        {"flags that cannot be read", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake.stationFlags = c.flags;
        fake.registered.clear();
        EXPECT_EQ(RunBackup(FakePlatform()), ExitStatus::ArchiverNotRegistered);
        EXPECT_EQ(fake.boxes.size(), c.boxes);
    }
}

TEST_F(BackupRun, AFailingStepIsNotCaughtAndNothingIsStarted) {
    RunPlatform platform = FakePlatform();
    platform.GetCurrentDir = []() -> std::wstring {
        throw std::runtime_error("the current directory could not be read");
    };
    EXPECT_THROW((void)RunBackup(platform), std::runtime_error);
    EXPECT_TRUE(fake.started.empty());
    EXPECT_TRUE(fake.boxes.empty()); // the report is left to the top-level handler
}

TEST(SystemErrorText, GivesTheSystemsTextWithTheCode) {
    const std::wstring text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    const std::wstring code = L" (error 2)";
    ASSERT_GT(text.size(), code.size());
    EXPECT_EQ(text.substr(text.size() - code.size()), code);
    EXPECT_NE(text.back(), L'\n');
}

} // namespace
