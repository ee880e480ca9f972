// The backup run over a substitute platform: what it starts, in which order it reads the
// clock, and how each failure ends the run.

#include "stashrun/Form1.h"

#include "ClockReading.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The platform as a test sets it up, and what the run did with it.
struct FakePlatform {
    std::wstring registered = L"C:\\Program Files\\WinRAR\\WinRAR.exe";
    std::wstring workDir = L"D:\\My Data\\";
    std::vector<SYSTEMTIME> clock{At(2002, 7, 23, 8, 15), At(2002, 7, 23, 8, 15)};
    std::optional<std::wstring> computer = L"OFFICE1";
    DWORD startError = ERROR_SUCCESS;

    size_t clockReadings = 0;
    std::vector<std::wstring> started;
    std::vector<std::wstring> reports;

    RunPlatform Platform() {
        RunPlatform platform;
        platform.ArchiverPath = [this] { return registered; };
        platform.CurrentDir = [this] { return workDir; };
        platform.LocalTime = [this] { return clock.at(clockReadings++); };
        platform.ComputerName = [this] { return computer; };
        platform.Start = [this](const std::wstring& line) {
            started.push_back(line);
            return startError;
        };
        platform.ReportFailure = [this](const std::wstring& text) { reports.push_back(text); };
        return platform;
    }
};

constexpr wchar_t kExpectedLine[] =
    L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -r "
    L"-s -x@\"D:\\My Data\\exl.log\" \"backup_2002_07_23 @ 08h by OFFICE1\" *.*";

TEST(BackupRun, StartsTheComposedLineOnceAndEndsWithStatusZero) {
    FakePlatform fake;
    EXPECT_EQ(RunBackup(fake.Platform()), ExitStatus::ArchiverStarted);
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(fake.started[0], kExpectedLine);
    EXPECT_TRUE(fake.reports.empty());
    EXPECT_EQ(fake.clockReadings, 2u);
}

TEST(BackupRun, QuotedRegistryValueGivesNoDoubledQuotes) {
    FakePlatform fake;
    fake.registered = L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\"";
    EXPECT_EQ(RunBackup(fake.Platform()), ExitStatus::ArchiverStarted);
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_EQ(fake.started[0], kExpectedLine);
}

TEST(BackupRun, ReadingsAcrossMidnightGiveTheEarlierDateWithHourZero) {
    FakePlatform fake;
    fake.clock = {At(2002, 12, 31, 23, 59, 59, 999), At(2003, 1, 1, 0, 0, 0, 0)};
    ASSERT_EQ(RunBackup(fake.Platform()), ExitStatus::ArchiverStarted);
    ASSERT_EQ(fake.started.size(), 1u);
    EXPECT_NE(fake.started[0].find(L"\"backup_2002_12_31 @ 00h by OFFICE1\""), std::wstring::npos)
        << std::string(fake.started[0].begin(), fake.started[0].end());
}

TEST(BackupRun, TwoRunsInTheSameHourStartTheSameLine) {
    FakePlatform early;
    early.clock = {At(2002, 7, 23, 8, 0, 1), At(2002, 7, 23, 8, 0, 1)};
    FakePlatform late;
    late.clock = {At(2002, 7, 23, 8, 59, 58), At(2002, 7, 23, 8, 59, 59)};
    ASSERT_EQ(RunBackup(early.Platform()), ExitStatus::ArchiverStarted);
    ASSERT_EQ(RunBackup(late.Platform()), ExitStatus::ArchiverStarted);
    EXPECT_EQ(early.started, late.started);
}

TEST(BackupRun, EachFailureIsReportedOnceWithItsOwnStatus) {
    struct Case {
        const char* name;
        void (*setUp)(FakePlatform&);
        ExitStatus status;
        std::vector<std::wstring> textHolds;
        size_t startAttempts;
    };
    const std::wstring key =
        L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe";
    const Case cases[] = {
        {"archiver not registered",
         [](FakePlatform& f) { f.registered.clear(); },
         ExitStatus::ArchiverNotRegistered,
         {key},
         0},
        {"value holds only a pair of quotes",
         [](FakePlatform& f) { f.registered = L"\"\""; },
         ExitStatus::ArchiverNotRegistered,
         {key},
         0},
        {"system information unavailable",
         [](FakePlatform& f) { f.computer.reset(); },
         ExitStatus::SystemInfoUnavailable,
         {L"Shlwapi.dll"},
         0},
        {"both: the run stops at the system information, its earlier step",
         [](FakePlatform& f) {
             f.registered.clear();
             f.computer.reset();
         },
         ExitStatus::SystemInfoUnavailable,
         {L"Shlwapi.dll"},
         0},
        {"archiver cannot be started",
         [](FakePlatform& f) { f.startError = ERROR_FILE_NOT_FOUND; },
         ExitStatus::ArchiverNotStarted,
         {L"C:\\Program Files\\WinRAR\\WinRAR.exe", SystemErrorText(ERROR_FILE_NOT_FOUND), key},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform fake;
        c.setUp(fake);
        EXPECT_EQ(RunBackup(fake.Platform()), c.status);
        EXPECT_EQ(fake.started.size(), c.startAttempts);
        ASSERT_EQ(fake.reports.size(), 1u);
        for (const std::wstring& part : c.textHolds)
            EXPECT_NE(fake.reports[0].find(part), std::wstring::npos)
                << std::string(part.begin(), part.end());
    }
}

TEST(BackupRun, AFailingStepIsNotCaughtAndNothingIsStarted) {
    FakePlatform fake;
    RunPlatform platform = fake.Platform();
    platform.CurrentDir = []() -> std::wstring {
        throw std::runtime_error("the current directory could not be read");
    };
    EXPECT_THROW((void)RunBackup(platform), std::runtime_error);
    EXPECT_TRUE(fake.started.empty());
    EXPECT_TRUE(fake.reports.empty()); // the report is left to the top-level handler
}

TEST(SystemErrorText, GivesTheSystemsTextWithTheCode) {
    const std::wstring text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    const std::wstring code = L" (error 2)";
    ASSERT_GT(text.size(), code.size());
    EXPECT_EQ(text.substr(text.size() - code.size()), code);
    EXPECT_NE(text.back(), L'\n');
}

} // namespace
