#pragma once
// What a backup run does to the system once it has decided: start the archiver and its
// watcher, report the run's one event to the Application log, show the failure report. A
// table of plain function pointers: the program uses RealRunActions(); a test puts its own
// in, to see what would be started, reported or shown.

#include "stashrun/ExitStatus.h"
#include "win32_boundary/Handles.h"

#include <windows.h>

#include <initializer_list>
#include <string>

struct RunActions {
    // Starts the command line as a new process, minimised without taking the focus and
    // without the busy cursor, with this process's working directory and environment; does
    // not wait. The process inherits one handle, `inherited` (the folder's claim), and no
    // other. ERROR_SUCCESS, or the system's error code when the start failed (a line that
    // the code page cannot carry exactly is never handed on). `process` gets the new
    // process's handle where the start gives one (under Wine, a Unix program has none).
    DWORD (*StartProcess)(const std::wstring& commandLine, HANDLE inherited, UniqueHandle& process);
    // Starts stashrun.exe once more in its watching role (Watcher.h), for the archiver's
    // process and the archive's name: quietly (no window, no busy cursor), at below-normal
    // priority, in this process's working directory, inheriting two handles and no other:
    // `process`'s and this process's own, each good for waiting and asking only. Does not
    // wait. ERROR_SUCCESS, or the system's error code when it could not be started.
    DWORD (*StartWatcher)(HANDLE process, const std::wstring& archiveName);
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
