#pragma once
// What a backup run learns from the system, read once, in one place (GatherRunFacts.h), into
// plain values; this header only describes them. The decision (mdlRunDecision.h) works on these
// alone. A fact that could not be read says so, as a failed Reading with the system's reason
// (none where the call gives none), and is never an empty value in disguise. A fact that was
// not read because one it rests on could not be (the exclusion list of a working folder that
// could not be read) is left as a Reading is made: failed, without a code.
//
// Several facts come in two forms: the one the ANSI ("A") calls give, which is what the
// archiver would be handed, and the one the W calls give, the name as the system holds it.
// The archiver's command line is made from the W forms (DecideRun, in one place): they are
// the names that the reports show and that the decision compares. The A forms are read only
// to be compared with them: a name is used only when its A form is the same, so that the
// archiver, which reads its command line and folder through the A calls, is handed exactly
// the names of the line (the check of each name against the code page, made once, in the
// decision).

#include "win32_boundary/Handles.h"
#include "stashrun/Reading.h"

#include <windows.h>

#include <string>

// The archiver's path is the default value of this key under HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kArchiverKeyPath[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe";

// The default value of the archiver's application-path key through the W registry calls.
struct RegistryValue {
    bool present = false;  // the key and its default value are there
    DWORD type = REG_NONE; // the value's type, when present
    std::wstring text;     // for REG_SZ: the text before its first NUL
};

// What makes a file the same file whatever path names it (BY_HANDLE_FILE_INFORMATION).
struct FileIdentity {
    DWORD volumeSerial = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    [[nodiscard]] bool operator==(const FileIdentity& other) const noexcept {
        return volumeSerial == other.volumeSerial && indexHigh == other.indexHigh &&
               indexLow == other.indexLow;
    }
};

// The claim on the working folder that one backup run at a time holds: a named event in the
// Global\ namespace, named after the folder's identity (BackupClaimName), so that every name
// of the folder and every session (a scheduled task's session 0, a user's own) meets the same
// one. The run that creates it keeps its one handle until it has started the archiver, which
// inherits it (and no other handle), so that the event exists exactly while that archiver
// runs. Asking "is a backup running?" and creating the event is one call, so the gathering
// step takes the claim: nothing between asking and taking lets a second run in.
enum class Claim {
    Taken,         // this run made the event: `event` owns it
    HeldElsewhere, // the event exists: a backup of this folder is under way (for a run of
                   // another account, whose event this run may not open, ERROR_ACCESS_DENIED)
};
struct FolderClaim {
    // Not read: the working folder could not be read or opened, or its identity or the event
    // could not be had (the error says why, where there is one).
    Reading<Claim> state;
    UniqueHandle event; // for Taken
};

// The exclusion list "exl.log" in the working folder, opened for reading the way the
// archiver opens it and closed at once; never read. A reading that failed: it is there, but
// it does not open for reading (the error says why).
enum class ListFile {
    Openable, // a file that opens for reading
    Missing,  // no such name in the folder
    Folder,   // a folder of that name
};

// A name in the working folder that the archiver writes to (this hour's archive, err.log), as
// the run finds it before it starts anything: opened without following a link
// (FILE_FLAG_OPEN_REPARSE_POINT) and asked for its attributes and its number of names. A
// reading that failed: the name could not be looked at (the error says why).
enum class OutputKind {
    Absent,     // no such name: it does not open, and a file of that name can be created
    PlainFile,  // a file with one name, no reparse point
    Link,       // a reparse point: a symbolic link or a junction, to a file or a folder
    Folder,     // a folder
    HardLinked, // a file with more than one name (`names`)
    Unseen,     // it does not open, yet no file of that name can be created: something that the
                // run cannot see holds it (a link that points nowhere, under Wine)
};
struct OutputFile {
    OutputKind kind = OutputKind::Absent;
    DWORD names = 0; // nNumberOfLinks, where it opened
};

// What the run reads through clsSystemInfo: the computer's name (its ComputerName, through
// GetComputerNameA), which is empty text when its read failed: a failed read without a code.
struct SystemInfoFacts {
    Reading<std::wstring> computerAnsi;
};

struct RunFacts {
    // The archiver.
    Reading<RegistryValue> archiverWide; // failed: the key or value is there but unreadable
    // clsRegister::LoadFromReg, which gives empty text both when there is nothing and when
    // its read failed: empty text is a failed read without a code (archiverWide tells which).
    Reading<std::wstring> archiverAnsi;
    // The file that the start of the W value's path would run (StartedProgramPath of its
    // UnquotedPath), where there is such a path; of use only for a full path, which the
    // decision asks for before it compares the file. Not read: it does not open (the start
    // will tell why), or there is no path.
    Reading<FileIdentity> archiverFile;
    Reading<FileIdentity> thisProgram; // stashrun.exe's own file

    // The working folder, and the Windows folders that it must not be.
    Reading<std::wstring> workDirAnsi; // GetCurrentDirectoryA, one trailing backslash
    Reading<std::wstring> workDirWide; // GetCurrentDirectoryW, one trailing backslash
    // The folders as the file system knows them, whatever name reached them (a link, a
    // drive letter mapped onto another folder, a short name, another drive's path to the
    // same disk): each folder opened (FILE_FLAG_BACKUP_SEMANTICS, for its attributes only,
    // sharing everything) and asked for its final path (GetFinalPathNameByHandleW,
    // normalised, with its DOS drive: "\\?\C:\windows").
    Reading<std::wstring> workDirFinal;     // of workDirWide
    Reading<std::wstring> windowsDir;       // of GetWindowsDirectoryW
    Reading<std::wstring> systemWindowsDir; // of GetSystemWindowsDirectoryW
    FolderClaim claim;                      // on the folder that workDirFinal names
    Reading<ListFile> listFile;             // not read where workDirWide was not

    // One reading of the local clock: the date and the hour of the archive's name.
    SYSTEMTIME clock{};

    // The computer's name, through clsSystemInfo and through the W call. Not read, without
    // a code: clsSystemInfo could not be created (Shlwapi.dll or its DllGetVersion missing),
    // so that the name was never asked of it.
    Reading<SystemInfoFacts> systemInfo;
    Reading<std::wstring> computerWide; // GetComputerNameW

    // The archive's name (ArchiveName of the clock and computerWide), made here, once, for the
    // look at its file, the command line and the event; not made where computerWide was not
    // read. The decision hands it on only once it has found computerWide fit for it.
    Reading<std::wstring> archiveName;
    // The archiver's outputs in the working folder: the archive's file (ArchiveFileName) and
    // err.log. Looked at only while this run holds the folder's claim, so that no archiver
    // that another run started there is writing them meanwhile; not read otherwise, nor where
    // the folder or the archive's name was not.
    Reading<OutputFile> archiveFile;
    Reading<OutputFile> errorLog;

    // UOI_FLAGS of the process's window station.
    Reading<DWORD> windowStationFlags;
};
