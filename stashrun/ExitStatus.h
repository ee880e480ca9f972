#pragma once
// The exit statuses of stashrun.exe, one per way a run can end. The README lists them for
// users and schedulers; keep the two in step.

#include <windows.h>

enum class ExitStatus : UINT {
    ArchiverStarted = 0,       // the archiver was started; how it fares is its own affair
    ArchiverNotRegistered = 1, // no archiver path under the application-path key, or none
                               // stored as a plain string
    ArchiverNotStarted = 2,    // the registered path is not a full path, or could not be
                               // started as a program
    SystemInfoUnavailable = 3, // the system information (computer name) could not be taken
    Unexpected = 4,            // anything else that stopped the run
    NameNotExact = 5,          // a name would not reach the archiver exactly: the code page
                               // lacks one of its characters, or it holds a double quote
};
