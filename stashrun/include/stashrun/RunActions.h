#pragma once
// What a backup run does to the system once it has decided: start the archiver, report the
// run's one event to the Application log, show the failure report. A table of plain function
// pointers: the program uses RealRunActions(); a test puts its own in, to see what would be
// started, reported or shown.

#include "stashrun/ExitStatus.h"

#include <windows.h>

#include <initializer_list>
#include <string>

struct RunActions {
    // Starts the command line as a new process, minimised without taking the focus and
    // without the busy cursor, with this process's working directory and environment; does
    // not wait. The process inherits one handle, `inherited` (the folder's claim), and no
    // other. ERROR_SUCCESS, or the system's error code when the start failed (a line that
    // the code page cannot carry exactly is never handed on).
    DWORD (*StartProcess)(const std::wstring& commandLine, HANDLE inherited);
    // An error box with the text, captioned "stashrun"; returns once it is dismissed. Takes
    // a plain NUL-terminated text, so that a fixed one can be shown without memory.
    void (*ShowReport)(const wchar_t* text);
    // Reports the run's event, its number the status, with the strings that its message
    // inserts (ApplicationLog.h). Needs no memory, cannot fail the run and says nothing when
    // the report cannot be made.
    void (*LogEvent)(ExitStatus status, std::initializer_list<const wchar_t*> strings) noexcept;
};

// The real actions.
[[nodiscard]] const RunActions& RealRunActions() noexcept;
