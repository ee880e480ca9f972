#pragma once
// The exit statuses of stashrun.exe, one per way a run can end, and the one source of what
// each means: the quoted words above each status are its meaning, which the README's table,
// the package's README.txt and the demo script give for that status and for no other
// (tests/stashrun/exit_statuses.sh checks all three against this file).

#include <windows.h>

enum class ExitStatus : UINT {
    // "WinRAR was started": how it fares is its own affair
    ArchiverStarted = 0,
    // "WinRAR is not registered": no archiver path under the application-path key, or none
    // stored as a plain string
    ArchiverNotRegistered = 1,
    // "the registered path is not a full path", names a batch file or stashrun.exe itself,
    // or could not be started as a program
    ArchiverNotStarted = 2,
    // "the system information could not be read": the computer's name, for want of
    // Shlwapi.dll or its DllGetVersion
    SystemInfoUnavailable = 3,
    // "a fact of the run could not be read", or anything else stopped the run
    Unexpected = 4,
    // "a name would not reach WinRAR exactly": the code page lacks one of its characters,
    // or it holds a double quote (or, the computer's name, a character no file name may hold)
    NameNotExact = 5,
    // the working folder "holds no exl.log" that can be opened, and the archiver does not
    // run without it
    NoExclusionList = 6,
    // the working folder, by whatever name reaches it,
    // "is the Windows folder, a folder inside it, or a folder that holds it" (such as the
    // root of the system drive)
    WindowsFolder = 7,
    // "a backup of this folder is still being made": an archiver that an earlier run started
    // there has not ended yet
    BackupUnderWay = 8,
};
