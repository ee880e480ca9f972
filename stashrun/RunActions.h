#pragma once
// The two things a backup run does to the system once it has decided: start the archiver,
// or show the failure report. A table of plain function pointers: the program uses
// RealRunActions(); a test puts its own in, to see what would be started or shown.

#include <windows.h>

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
};

// The real actions.
[[nodiscard]] const RunActions& RealRunActions() noexcept;
