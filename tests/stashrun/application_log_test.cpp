// The report of a run's event, over substitute calls: what RegisterEventSourceW and
// ReportEventW are given, and that a report whose calls fail makes nothing else happen.

#include "stashrun/ApplicationLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the substitute calls saw, and how they answer.
struct Calls {
    bool registerFails = false;
    bool reportFails = false;
    std::vector<std::wstring> sources;
    // Starts true and stays true when nothing registers, so it means something only together with
    // a check of the sources.
    bool localComputer = true; // every registration named no server
    struct Report {
        HANDLE source;
        WORD type;
        WORD category;
        DWORD number;
        // Copies of the text, so they can be compared after the reporting call has returned and
        // its pointers may be gone.
        std::vector<std::wstring> strings;
    };
    std::vector<Report> reports;
    std::vector<HANDLE> deregistered;
};
// Global because the substitutes are plain function pointers and carry no context. Each run under
// test begins by assigning a fresh Calls, or records and failure switches would carry over from
// the run before.
Calls calls;
// Only compared, never dereferenced. It must not be null, which is how Register answers a failure.
HANDLE const kSource = reinterpret_cast<HANDLE>(0x5150);

HANDLE WINAPI Register(LPCWSTR server, LPCWSTR source) {
    calls.sources.emplace_back(source);
    // Once a server has been named this stays false; a later call with null cannot hide it.
    calls.localComputer = calls.localComputer && server == nullptr;
    return calls.registerFails ? nullptr : kSource;
}
BOOL WINAPI Report(HANDLE source, WORD type, WORD category, DWORD number, PSID, WORD count, DWORD,
                   LPCWSTR* strings, LPVOID) {
    // Recorded before the answer is chosen, so a failing report still counts as one call. The
    // pointer pair is a range: a count of 4 copies strings[0] to strings[3], a count of 0 gives an
    // empty list.
    calls.reports.push_back({source, type, category, number, {strings, strings + count}});
    return calls.reportFails ? FALSE : TRUE;
}
BOOL WINAPI Deregister(HANDLE source) {
    calls.deregistered.push_back(source);
    return TRUE;
}
const EventLogCalls kSubstitute{&Register, &Report, &Deregister};

TEST(ReportToApplicationLog, ReportsTheStatusAsTheNumberWithItsTypeUnderTheSourceStashrun) {
    const struct {
        ExitStatus status;
        WORD type;
        // Written out, not cast from the status, so renumbering an enumerator listed here fails
        // the test.
        DWORD number;
    } cases[] = {
        {ExitStatus::ArchiverStarted, EVENTLOG_INFORMATION_TYPE, 0},
        {ExitStatus::ArchiverNotRegistered, EVENTLOG_ERROR_TYPE, 1},
        {ExitStatus::FactNotRead, EVENTLOG_ERROR_TYPE, 4},
        {ExitStatus::NoExclusionList, EVENTLOG_ERROR_TYPE, 6},
        {ExitStatus::WindowsFolder, EVENTLOG_ERROR_TYPE, 7},
        {ExitStatus::BackupUnderWay, EVENTLOG_WARNING_TYPE, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        calls = Calls{};
        EXPECT_TRUE(ReportToApplicationLog(c.status, {L"No backup was made: ..."}, kSubstitute));
        EXPECT_EQ(calls.sources, std::vector<std::wstring>{L"stashrun"});
        EXPECT_TRUE(calls.localComputer);
        // Stops the test unless there is exactly one report, since reports[0] is read next.
        ASSERT_EQ(calls.reports.size(), 1u);
        const Calls::Report& report = calls.reports[0];
        EXPECT_EQ(report.source, kSource);
        EXPECT_EQ(report.type, c.type);
        EXPECT_EQ(report.category, 0);
        EXPECT_EQ(report.number, c.number);
        EXPECT_EQ(report.strings, std::vector<std::wstring>{L"No backup was made: ..."});
        // Comparing the whole list catches a handle left open, closed twice or swapped for
        // another.
        EXPECT_EQ(calls.deregistered, std::vector<HANDLE>{kSource});
    }
}

TEST(ReportToApplicationLog, HandsOnEveryStringInItsOrder) {
    calls = Calls{};
    EXPECT_TRUE(ReportToApplicationLog(ExitStatus::ArchiverStarted,
                                       {L"D:\\Data\\", L"backup", L"C:\\WinRAR.exe", L"line"},
                                       kSubstitute));
    ASSERT_EQ(calls.reports.size(), 1u);
    const std::vector<std::wstring> strings{L"D:\\Data\\", L"backup", L"C:\\WinRAR.exe", L"line"};
    EXPECT_EQ(calls.reports[0].strings, strings);
}

TEST(ReportToApplicationLog, AReportThatFailsSaysSoAndLeavesNoSourceRegistered) {
    const struct {
        const char* name;
        bool registerFails, reportFails;
        size_t reports;
        // With no handle obtained there is nothing to close, hence 0; a failed report still has to
        // close its handle, hence 1.
        size_t deregistered;
    } cases[] = {
        {"the source cannot be registered", true, false, 0, 0},
        {"the event cannot be reported", false, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = Calls{};
        // Set after the reset above, which would otherwise clear both switches.
        calls.registerFails = c.registerFails;
        calls.reportFails = c.reportFails;
        EXPECT_FALSE(ReportToApplicationLog(ExitStatus::NoExclusionList, {L"text"}, kSubstitute));
        EXPECT_EQ(calls.reports.size(), c.reports);
        EXPECT_EQ(calls.deregistered.size(), c.deregistered);
    }
}

} // namespace
