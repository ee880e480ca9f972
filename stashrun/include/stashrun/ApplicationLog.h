#pragma once
// The one event that each run of stashrun reports to the Application log, under the event
// source "stashrun", and the one more that reports how a started archiver ended (Watcher.h).
// A run's event's number is the run's exit status and its type the status's (ExitStatus.h);
// its strings are the inserts of that number's message in stashrun.exe's
// message table (RunEvents.mc.in), which Event Viewer shows once the administrator has
// registered the source (README); without the registration Windows still records the
// strings. The W calls, so that every name reaches the log as the system holds it.
//
// A report never changes the run: one that cannot be made is left unmade, and nothing else
// says so.

#include "stashrun/ExitStatus.h"

#include <windows.h>

#include <initializer_list>

inline constexpr wchar_t kEventSource[] = L"stashrun";

// The calls that a report makes, as a table: the program uses RealEventLogCalls(); a test
// puts its own in, to make them fail or to see what they were given.
struct EventLogCalls {
    // RegisterEventSourceW
    HANDLE(WINAPI* Register)(LPCWSTR server, LPCWSTR source);
    // ReportEventW
    BOOL(WINAPI* Report)
    (HANDLE source, WORD type, WORD category, DWORD eventId, PSID user, WORD stringCount,
     DWORD dataSize, LPCWSTR* strings, LPVOID data);
    // DeregisterEventSource
    BOOL(WINAPI* Deregister)(HANDLE source);
};

[[nodiscard]] const EventLogCalls& RealEventLogCalls() noexcept;

// Reports the run's event: its number and type from the status, with the strings, which must
// be as many as that number's message has inserts. Whether the event was reported; needs no
// memory of its own.
bool ReportToApplicationLog(ExitStatus status, std::initializer_list<const wchar_t*> strings,
                            const EventLogCalls& calls) noexcept;

// The same for an event of another number and type: the watcher's report of how the archiver
// ended (Watcher.h), whose numbers are the outcomes' (ArchiverOutcomeTable.h).
bool ReportEventToApplicationLog(DWORD eventId, EventType type,
                                 std::initializer_list<const wchar_t*> strings,
                                 const EventLogCalls& calls) noexcept;
