#pragma once
// The command line of stashrun's watching role: the run that started the archiver starts
// stashrun.exe once more, in that role, to wait for the archiver and report how it ended
// (Watcher.h). The line names two handles that the new process inherits (the archiver's
// process, and the run's own, which has ended by the time the report is made) and the
// archive's name:
//
//     "C:\Data\stashrun.exe" /watch-archiver 124 128 "backup_2002_07_23 @ 08h by OFFICE1"
//
// Pure rules: the line made, and read back, in exactly one form.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The first argument that selects the role.
inline constexpr wchar_t kWatchSwitch[] = L"/watch-archiver";

struct WatchArguments {
    DWORD archiverHandle = 0; // a handle value, as this process's handle table holds it
    DWORD runHandle = 0;
    std::wstring archiveName; // a file name without its extension, no folder
};

// The line that starts `program` (a full path) in the watching role.
[[nodiscard]] std::wstring WatchCommandLine(const std::wstring& program,
                                            const WatchArguments& arguments);

// Whether a process's command line (GetCommandLineW) selects the watching role: its first
// argument after the program's name is the switch, alone. Any other line is a backup run's.
[[nodiscard]] bool SelectsWatchingRole(std::wstring_view commandLine);

// The arguments of a line in the form that WatchCommandLine makes, and nothing else: each
// handle a decimal number from 1 to 4294967295 without leading zeros, one blank between the
// arguments, the archive's name in double quotes, fit for a file name (no folder, nothing that
// would lead outside the working folder), and nothing after it.
[[nodiscard]] std::optional<WatchArguments> ParseWatchCommandLine(std::wstring_view commandLine);
