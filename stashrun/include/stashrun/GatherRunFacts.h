#pragma once
// Reading the facts of a backup run (RunFacts.h) from the system: every read of the run is
// here, each made once (the working folder through mdlAllerlei).

#include "stashrun/Reading.h"
#include "stashrun/RunFacts.h"

#include <windows.h>

// UOI_FLAGS of the process's window station. (Read once with the run's facts; the report of
// an unexpected failure reads them again.)
[[nodiscard]] Reading<DWORD> WindowStationFlags() noexcept;

// Reads every fact of the run from the system, each once, the folder's claim with the other
// facts of the folder. The reads are not in the order of the decision's checks
// (mdlRunDecision.h gives that), and each fact is read whether the decision comes to it or
// not.
[[nodiscard]] RunFacts GatherRunFacts();

// The file that starting the archiver's registered value would run (RunFacts::archiverFile):
// from a value already read, or read once more (the watching role, Watcher.h). Not read
// where the value names no path or the file does not open.
[[nodiscard]] Reading<FileIdentity> ArchiverFileOf(const Reading<RegistryValue>& value);
[[nodiscard]] Reading<FileIdentity> ReadRegisteredArchiverFile();

// The identity of the file that a path names (opened for questions only).
[[nodiscard]] Reading<FileIdentity> ReadFileIdentity(const std::wstring& path);

// The full path of stashrun.exe itself (GetModuleFileNameW), and the identity of its file.
[[nodiscard]] Reading<std::wstring> ReadThisProgramPath();
[[nodiscard]] Reading<FileIdentity> ReadThisProgramFile();

// What a path names, looked at as itself, without following a link: opened with
// FILE_FLAG_OPEN_REPARSE_POINT (a link of any kind opens as itself, and shows the reparse
// attribute) for its attributes only, sharing everything, and asked with
// GetFileInformationByHandle. Failed with the system's reason (ERROR_FILE_NOT_FOUND: there is
// nothing of that name).
[[nodiscard]] Reading<BY_HANDLE_FILE_INFORMATION> ReadNameAsItself(const std::wstring& path);
