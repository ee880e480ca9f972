// The watching role's rules: its command line, made and read back in one form only; whether
// it watches, over facts of its own; and the words of the event that reports how the
// archiver ended.

#include "stashrun/Watcher.h"
#include "stashrun/mdlArchiverOutcome.h"
#include "stashrun/mdlReportText.h"
#include "stashrun/mdlWatchArguments.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr wchar_t kName[] = L"backup_2002_07_23 @ 08h by OFFICE1";

TEST(WatchCommandLine, NamesTheProgramTheSwitchBothHandlesAndTheArchive) {
    EXPECT_EQ(WatchCommandLine(L"C:\\My Data\\stashrun.exe", {124, 4294967295u, kName}),
              L"\"C:\\My Data\\stashrun.exe\" /watch-archiver 124 4294967295 "
              L"\"backup_2002_07_23 @ 08h by OFFICE1\"");
}

TEST(ParseWatchCommandLine, ReadsOnlyTheLineThatARunMakes) {
    const struct {
        const wchar_t* line;
        std::optional<WatchArguments> read;
    } cases[] = {
        {L"\"C:\\My Data\\stashrun.exe\" /watch-archiver 124 128 \"backup_x\"",
         WatchArguments{124, 128, L"backup_x"}},
        {L"stashrun.exe /watch-archiver 1 4294967295 \"a b\"",
         WatchArguments{1, 4294967295u, L"a b"}},
        {L"\"C:\\stashrun.exe\"   /watch-archiver 8 12 \"n\"", WatchArguments{8, 12, L"n"}},
        // By hand: the switch alone, or with too little or too much.
        {L"stashrun.exe /watch-archiver", std::nullopt},
        {L"stashrun.exe /watch-archiver 124", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128 \"n\" more", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128 \"n\" ", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128 n", std::nullopt},
        {L"stashrun.exe /watch-archiver  124 128 \"n\"", std::nullopt},
        // Handle values: decimal, 1 to 2^32 - 1, no leading zero, no sign.
        {L"stashrun.exe /watch-archiver 0 128 \"n\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 0124 128 \"n\"", std::nullopt},
        {L"stashrun.exe /watch-archiver -1 128 \"n\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 0x7C 128 \"n\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 4294967296 \"n\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 99999999999 \"n\"", std::nullopt},
        // The archive's name: a file name in the working folder, nothing more.
        {L"stashrun.exe /watch-archiver 124 128 \"\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128 \"..\\..\\Windows\\x\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128 \"C:x\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128 \"a\"b\"", std::nullopt},
        {L"stashrun.exe /watch-archiver 124 128 \"..\"", std::nullopt},
        // Another switch, or none.
        {L"stashrun.exe /WATCH-ARCHIVER 124 128 \"n\"", std::nullopt},
        {L"stashrun.exe", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        const std::optional<WatchArguments> read = ParseWatchCommandLine(c.line);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (read) {
            EXPECT_EQ(read->archiverHandle, c.read->archiverHandle);
            EXPECT_EQ(read->runHandle, c.read->runHandle);
            EXPECT_EQ(read->archiveName, c.read->archiveName);
        }
    }
}

TEST(SelectsWatchingRole, OnlyTheSwitchAsTheFirstArgument) {
    const struct {
        const wchar_t* line;
        bool watches;
    } cases[] = {
        {L"\"C:\\stashrun.exe\" /watch-archiver 124 128 \"n\"", true},
        {L"stashrun.exe /watch-archiver", true},
        {L"stashrun.exe /watch-archiver\tx", true},
        {L"\"C:\\stashrun.exe\"", false},
        {L"stashrun.exe", false},
        {L"stashrun.exe /watch-archiverx", false},
        {L"stashrun.exe x /watch-archiver", false},
        {L"\"C:\\a /watch-archiver\\stashrun.exe\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectsWatchingRole(c.line), c.watches) << Narrow(c.line);
}

// The facts of a watcher that a run started: two other processes, the first the registered
// archiver's file, the second stashrun.exe's.
WatchFacts RunsWatcher() {
    WatchFacts facts;
    facts.arguments = WatchArguments{124, 128, kName};
    facts.ownProcessId = 300;
    facts.archiverProcessId = 200;
    facts.runProcessId = 100;
    facts.archiverImage = ReadAs(FileIdentity{1, 0, 7});
    facts.registeredArchiver = ReadAs(FileIdentity{1, 0, 7});
    facts.runImage = ReadAs(FileIdentity{2, 0, 9});
    facts.thisProgram = ReadAs(FileIdentity{2, 0, 9});
    return facts;
}

TEST(DecideWatch, WatchesOnlyTheArchiverThatARunOfThisProgramHandsIt) {
    using Change = void (*)(WatchFacts&);
    const struct {
        const char* name;
        Change change;
        WatchStatus status;
    } cases[] = {
        {"as a run starts it", [](WatchFacts&) {}, WatchStatus::Reported},
        {"a line that does not read", [](WatchFacts& f) { f.arguments.reset(); },
         WatchStatus::NotFromARun},
        {"the archiver's value names no process", [](WatchFacts& f) { f.archiverProcessId = 0; },
         WatchStatus::NoProcess},
        {"the run's value names no process", [](WatchFacts& f) { f.runProcessId = 0; },
         WatchStatus::NoProcess},
        {"the archiver's value is the watcher itself (-1, the current process)",
         [](WatchFacts& f) { f.archiverProcessId = 300; }, WatchStatus::NoProcess},
        {"the run's value is the watcher itself", [](WatchFacts& f) { f.runProcessId = 300; },
         WatchStatus::NoProcess},
        {"one process for both", [](WatchFacts& f) { f.runProcessId = 200; },
         WatchStatus::NotTheArchiver},
        {"a process that is not the registered archiver",
         [](WatchFacts& f) {
             f.archiverImage = ReadAs(FileIdentity{1, 0, 8});
         },
         WatchStatus::NotTheArchiver},
        {"on another volume",
         [](WatchFacts& f) {
             f.archiverImage = ReadAs(FileIdentity{3, 0, 7});
         },
         WatchStatus::NotTheArchiver},
        {"its image cannot be read",
         [](WatchFacts& f) { f.archiverImage = FailedWith<FileIdentity>(ERROR_ACCESS_DENIED); },
         WatchStatus::NotTheArchiver},
        {"no archiver is registered now", [](WatchFacts& f) { f.registeredArchiver = {}; },
         WatchStatus::NotTheArchiver},
        {"the second process is not stashrun.exe",
         [](WatchFacts& f) {
             f.runImage = ReadAs(FileIdentity{2, 0, 10});
         },
         WatchStatus::NotTheArchiver},
        {"this program's file cannot be read", [](WatchFacts& f) { f.thisProgram = {}; },
         WatchStatus::NotTheArchiver},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchFacts facts = RunsWatcher();
        c.change(facts);
        EXPECT_EQ(DecideWatch(facts), c.status);
    }
}

TEST(OutcomeOf, EachDocumentedCodeHasItsOwnNumberAndEveryOtherCodeTheLast) {
    const struct {
        DWORD code;
        DWORD eventId;
        EventType type;
        const wchar_t* meaning;
    } cases[] = {
        {0, 100, EventType::Information, L"successful operation"},
        {1, 101, EventType::Warning, L"non-fatal errors occurred, such as files that were locked"},
        {2, 102, EventType::Error, L"a fatal error occurred"},
        {3, 103, EventType::Error, L"invalid checksum, the data is damaged"},
        {4, 104, EventType::Error, L"attempt to modify an archive locked by the k command"},
        {5, 105, EventType::Error, L"write error"},
        {6, 106, EventType::Error, L"file open error"},
        {7, 107, EventType::Error, L"wrong command line option"},
        {8, 108, EventType::Error, L"not enough memory"},
        {9, 109, EventType::Error, L"file create error"},
        {10, 110, EventType::Error, L"no files matching the specified mask and options were found"},
        {11, 111, EventType::Error, L"wrong password"},
        {255, 112, EventType::Error, L"the user stopped the process"},
        {12, 113, EventType::Error, L"a code that WinRAR does not document, such as a crash's"},
        {254, 113, EventType::Error, L"a code that WinRAR does not document, such as a crash's"},
        {0xC0000005, 113, EventType::Error,
         L"a code that WinRAR does not document, such as a crash's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const ArchiverOutcome outcome = OutcomeOf(c.code);
        EXPECT_EQ(outcome.eventId, c.eventId);
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_STREQ(outcome.meaning, c.meaning);
    }
}

TEST(ExitCodeText, GivesTheCodeWithItsMeaningACrashsInHexadecimal) {
    EXPECT_EQ(ExitCodeText(0), L"0 (successful operation)");
    EXPECT_EQ(ExitCodeText(255), L"255 (the user stopped the process)");
    EXPECT_EQ(ExitCodeText(65535),
              L"65535 (a code that WinRAR does not document, such as a crash's)");
    EXPECT_EQ(ExitCodeText(0xC0000005),
              L"0xC0000005 (a code that WinRAR does not document, such as a crash's)");
}

TEST(RunningTimeText, SecondsMinutesAndHours) {
    constexpr std::uint64_t kSecond = 10'000'000;
    const std::uint64_t start = 133'000'000'000'000'000;
    const struct {
        std::uint64_t end;
        const wchar_t* text;
    } cases[] = {
        {start, L"less than a second"},
        {start + kSecond - 1, L"less than a second"},
        {start - kSecond, L"less than a second"}, // a clock set back meanwhile
        {start + kSecond, L"1 s"},
        {start + 59 * kSecond + kSecond / 2, L"59 s"},
        {start + 60 * kSecond, L"1 min 00 s"},
        {start + 185 * kSecond, L"3 min 05 s"},
        {start + 3599 * kSecond, L"59 min 59 s"},
        {start + 3600 * kSecond, L"1 h 00 min 00 s"},
        {start + (26 * 3600 + 3 * 60 + 4) * kSecond, L"26 h 03 min 04 s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunningTimeText(start, c.end), c.text) << Narrow(c.text);
}

TEST(ArchiveAfterwardsText, SaysWhatStandsAtTheArchivesName) {
    EXPECT_EQ(ArchiveAfterwardsText({ArchiveKind::File, 1234567}),
              L"the archive holds 1234567 bytes");
    EXPECT_EQ(ArchiveAfterwardsText({ArchiveKind::File, 1}), L"the archive holds 1 byte");
    EXPECT_EQ(ArchiveAfterwardsText({ArchiveKind::File, 5'000'000'000ull}),
              L"the archive holds 5000000000 bytes");
    EXPECT_EQ(ArchiveAfterwardsText({ArchiveKind::Missing}), L"there is no archive");
    EXPECT_EQ(ArchiveAfterwardsText({ArchiveKind::Folder}),
              L"there is no archive: a folder stands at its name");
    EXPECT_EQ(ArchiveAfterwardsText({ArchiveKind::Link}),
              L"there is no archive: a link stands at its name");
    EXPECT_EQ(ArchiveAfterwardsText({ArchiveKind::Unread, 0, ERROR_ACCESS_DENIED}),
              L"the archive could not be looked at: " + SystemErrorText(ERROR_ACCESS_DENIED));
}

} // namespace
