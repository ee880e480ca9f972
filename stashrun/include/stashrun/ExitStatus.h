#pragma once
// The exit statuses of stashrun.exe, one per way a run can end, and the type of the event
// that a run ending with each reports: both from the table in ExitStatusTable.h, which says
// what each status means (tests/stashrun/exit_statuses.sh checks the README's table and the
// package's README.txt against it).

#include <windows.h>

enum class ExitStatus : UINT {
#define EXIT_STATUS(number, name, event, meaning) name = number,
#include "stashrun/ExitStatusTable.h"
#undef EXIT_STATUS
};

// Every status, in the table's order.
inline constexpr ExitStatus kExitStatuses[] = {
#define EXIT_STATUS(number, name, event, meaning) ExitStatus::name,
#include "stashrun/ExitStatusTable.h"
#undef EXIT_STATUS
};

// The types of event that a run reports (ReportEventW's wType).
enum class EventType : WORD {
    Information = EVENTLOG_INFORMATION_TYPE,
    Warning = EVENTLOG_WARNING_TYPE,
    Error = EVENTLOG_ERROR_TYPE,
};

// The type of the event that a run ending with the status reports.
[[nodiscard]] constexpr EventType EventTypeOf(ExitStatus status) noexcept {
    switch (status) {
#define EXIT_STATUS(number, name, event, meaning)                                                  \
    case ExitStatus::name:                                                                         \
        return EventType::event;
#include "stashrun/ExitStatusTable.h"
#undef EXIT_STATUS
    }
    return EventType::Error;
}
