#pragma once
// How the archiver that a run started ended, in the words of the event that reports it: the
// outcome of its exit code (one row of ArchiverOutcomeTable.h), and the texts of the event's
// strings. Pure rules: nothing here asks the system anything, so each can be checked against a
// table. The start event says whether that event will come (WatchPromiseText).

#include "stashrun/ExitStatus.h"

#include <windows.h>

#include <cstdint>
#include <string>

// One row of the outcome table.
struct ArchiverOutcome {
    DWORD eventId;
    EventType type;
    const wchar_t* meaning; // WinRAR's documented meaning of the code, or the other codes' words
};

// The outcome of an exit code: its own row for each code that WinRAR documents, the last row
// for any other.
[[nodiscard]] ArchiverOutcome OutcomeOf(DWORD exitCode) noexcept;

// The exit code with its meaning: "5 (write error)"; a code too large for a count of errors,
// such as a crash's exception code, in hexadecimal ("0xC0000005 (...)").
[[nodiscard]] std::wstring ExitCodeText(DWORD exitCode);

// How long the archiver ran, from its start and end times in 100 ns units (FILETIME):
// "less than a second", "42 s", "3 min 05 s", "2 h 00 min 04 s".
[[nodiscard]] std::wstring RunningTimeText(std::uint64_t startTime, std::uint64_t endTime);

// What stands at the archive's name once the archiver has ended.
enum class ArchiveKind {
    File,    // the archive: `size` bytes
    Missing, // nothing
    Folder,  // a folder of that name
    Link,    // a link (a reparse point), which is not followed
    Unread,  // it could not be looked at (`error` says why)
};
struct ArchiveAfterwards {
    ArchiveKind kind = ArchiveKind::Unread;
    std::uint64_t size = 0;
    DWORD error = ERROR_SUCCESS;
};

// The clause that follows "Afterwards, " in the event: "the archive holds 1234 bytes", "there
// is no archive", ...
[[nodiscard]] std::wstring ArchiveAfterwardsText(const ArchiveAfterwards& archive);

// Whether the end of the started archiver will be reported (the start event's last string).
enum class Watch {
    Started,         // the watcher was started and holds the archiver's process
    NoProcessHandle, // the start gave no handle to the archiver's process (under Wine, a Unix
                     // program)
    NotStarted,      // the watcher could not be started (`error` says why)
};
[[nodiscard]] std::wstring WatchPromiseText(Watch watch, DWORD error = ERROR_SUCCESS);
