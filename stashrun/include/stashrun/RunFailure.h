#pragma once
// How a failed run ends, as plain data: the decision (mdlRunDecision.h) and the last step of
// the run (Form1.h) say which failure they found as a Failure; its status follows from it
// (ExitStatusOf), and its report's words are in mdlReportText.cpp (ReportText).

#include <windows.h>

#include <string>

// What a failure concerns, where the same kind of failure can concern several things. Each
// has its own words in the report, and its own advice.
enum class Subject {
    ArchiverValue,   // the default value of the archiver's registry key
    ArchiverPath,    // the path that value holds
    Folder,          // the folder to back up
    FolderFinalPath, // its final path
    FolderIdentity,  // its identity on the disk, by which the run claims it
    WindowsFolder,   // a Windows folder
    Computer,        // the computer's name
};

// Why a run ends without a backup. The comment says what `name` and `code` hold.
enum class Cause {
    NotRegistered,         // no archiver path is registered
    NotPlainPath,          // the value is there, of another type (code) than REG_SZ
    NotFullPath,           // the registered path (name) is not a full path
    BatchFile,             // it (name) names a batch file, which cmd.exe would run
    ArchiverIsThisProgram, // it (name) names stashrun.exe itself: each run would start the next
    NotStarted,            // it (name) could not be started (code: the system's error)
    SystemInfoUnavailable, // Shlwapi.dll or its DllGetVersion is missing
    NotRead,               // the subject could not be read (code: the system's error)
    NotReadThroughAnsi,    // the W call read the subject (name), the ANSI call did not
    NameNotExact,          // the code page cannot carry the subject's name (name)
    StrayQuote,            // the subject's name (name) holds a double quote of its own
    NotAFileName,          // the computer's name (name) holds a character no file name may
    NoExclusionList,       // the working folder (name) has no exl.log
    ExclusionListIsFolder, // its exl.log is a folder
    ExclusionListRefused,  // its exl.log does not open for reading (code: why)
    WindowsFolder,         // the working folder (name) is a Windows folder
    BackupUnderWay,        // an archiver that an earlier run started there (name) still runs
    // A file that the archiver would write (name: its full path) is not a plain file of the
    // folder, or could not be looked at (code: why).
    OutputIsLink,      // a symbolic link or junction
    OutputIsFolder,    // a folder
    OutputHardLinked,  // a file with more names than this one (code: how many)
    OutputNameTaken,   // held by something the run cannot see: it neither opens nor is made
    OutputNotLookedAt, // it could not be looked at (code: the system's error)
    Unexpected,        // anything else; name says what stopped the run
};

struct Failure {
    Cause cause = Cause::Unexpected;
    Subject subject = Subject::Folder; // what it concerns; the words of NotRead,
                                       // NotReadThroughAnsi, NameNotExact and StrayQuote
                                       // depend on it
    std::wstring name = {};            // the name concerned, as the system holds it
    DWORD code = ERROR_SUCCESS;        // the system's error code, or the value's type
};
