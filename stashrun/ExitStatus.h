#pragma once
// The exit statuses of stashrun.exe, one per way a run can end. The README lists them for
// users and schedulers; keep the two in step.

#include <windows.h>

enum class ExitStatus : UINT {
    ArchiverStarted = 0,       // the archiver was started; how it fares is its own affair
    ArchiverNotRegistered = 1, // no archiver path under the application-path key, or none
                               // stored as a plain string
    ArchiverNotStarted = 2,    // the registered path is not a full path, names a batch file
                               // or stashrun.exe itself, or could not be started as a program
    SystemInfoUnavailable = 3, // the system information (computer name) could not be taken
    Unexpected = 4,            // a fact of the run could not be read, or anything else
                               // stopped the run
    NameNotExact = 5,          // a name would not reach the archiver exactly: the code page
                               // lacks one of its characters, or it holds a double quote (or,
                               // the computer's name, a character no file name may hold)
    NoExclusionList = 6,       // the working folder holds no exl.log that can be opened, and
                               // the archiver does not run without it
    WindowsFolder = 7,         // the working folder, by whatever name reaches it, is the
                               // Windows folder or lies inside it
    BackupUnderWay = 8,        // a backup of this folder is still being made: an archiver that
                               // an earlier run started there has not ended yet
};
