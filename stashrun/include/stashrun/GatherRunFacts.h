#pragma once
// Reading the facts of a backup run (RunFacts.h) from the system: every read of the run is
// here, each made once.

#include "stashrun/Reading.h"
#include "stashrun/RunFacts.h"

#include <windows.h>

#include <optional>
#include <string>

// UOI_FLAGS of the process's window station. (Read once with the run's facts; the report of
// an unexpected failure reads them again.)
[[nodiscard]] Reading<DWORD> WindowStationFlags() noexcept;

// Reads every fact of the run from the system, each once, the folder's claim with the other
// facts of the folder. The reads are not in the order of the decision's checks
// (mdlRunDecision.h gives that), and each fact is read whether the decision comes to it or
// not.
[[nodiscard]] RunFacts GatherRunFacts();

// The process's current directory through GetCurrentDirectoryA (the name the archiver is
// handed) or through GetCurrentDirectoryW (the folder as the file system names it, whatever
// the code page), each with one trailing backslash.
[[nodiscard]] Reading<std::wstring> ReadCurrentDirAnsi();
[[nodiscard]] Reading<std::wstring> ReadCurrentDirWide();
