#pragma once
// What a backup run learns from the system, read once, in one place (GatherRunFacts), into
// plain values. The decision (mdlRunDecision.h) works on these alone. A fact that could not
// be read says so, with the system's reason, and is never an empty value in disguise.
//
// Several facts come in two forms: the one the ANSI ("A") calls give, which is what the
// archiver would be handed, and the one the W calls give, the name as the system holds it.

#include "stashrun/Reading.h"

#include <windows.h>

#include <optional>
#include <string>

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

// The exclusion list "exl.log" in the working folder, opened for reading the way the
// archiver opens it and closed at once; never read.
enum class ListFile {
    Unknown,  // not looked at: the working folder could not be read
    Openable, // a file that opens for reading
    Missing,  // no such name in the folder
    Folder,   // a folder of that name
    Refused,  // there, but it does not open for reading (listFileError says why)
};

struct RunFacts {
    // The archiver.
    Reading<RegistryValue> archiverWide; // failed: the key or value is there but unreadable
    std::wstring archiverAnsi; // clsRegister::LoadFromReg: empty both when there is nothing
                               // and when its read failed; archiverWide tells which
    std::optional<FileIdentity> archiverFile; // the file that the start would run, when it
                                              // opens; only for a full path
    std::optional<FileIdentity> thisProgram;  // stashrun.exe's own file, when it opens

    // The working folder, and the Windows folders that it must not be.
    Reading<std::wstring> workDirAnsi;      // GetCurrentDir: with one trailing backslash
    Reading<std::wstring> workDirWide;      // GetCurrentDirectoryW, one trailing backslash
    Reading<std::wstring> workDirLong;      // GetLongPathNameW of workDirWide
    Reading<std::wstring> windowsDir;       // GetWindowsDirectoryW, then its long form
    Reading<std::wstring> systemWindowsDir; // GetSystemWindowsDirectoryW, then its long form
    ListFile listFile = ListFile::Unknown;
    DWORD listFileError = ERROR_SUCCESS; // for Refused: why it did not open

    // One reading of the local clock: the date and the hour of the archive's name.
    SYSTEMTIME clock{};

    // The computer's name.
    bool systemInfoAvailable = false;   // clsSystemInfo could be created
    std::wstring computerAnsi;          // its ComputerName (GetComputerNameA); empty: not read
    Reading<std::wstring> computerWide; // GetComputerNameW

    // UOI_FLAGS of the process's window station; nullopt when they cannot be read.
    std::optional<DWORD> windowStationFlags;
};

// Reads every fact of the run from the system, in the order the run uses them.
[[nodiscard]] RunFacts GatherRunFacts();
