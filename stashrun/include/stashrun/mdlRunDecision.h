#pragma once
// The rules of a backup run: from the facts that the run gathered (RunFacts.h), and from
// nothing else, either the archiver's command line to start, or the failure to report; the
// status that a failure ends with, and whether its report is shown. Nothing here asks the system
// anything (it only borrows its ordinal comparison of names), so every rule can be checked
// against a table of facts.

#include "stashrun/ExitStatus.h"
#include "stashrun/Reading.h"
#include "stashrun/RunFacts.h"
#include "stashrun/RunFailure.h"

#include <string>
#include <variant>

// Start the archiver with this line.
struct StartArchiver {
    std::wstring archiverPath; // as the report of a failed start names it
    std::wstring folder;       // the working folder, as the run saw it
    std::wstring archiveName;  // the archive's name, as the line gives it
    std::wstring commandLine;
};

// Or start nothing, report the failure (where somebody can see it) and end with its status.
using RunDecision = std::variant<StartArchiver, Failure>;

// The first failure among the facts, in the order the run uses them (the system information,
// the archiver, the working folder, the computer's name and the archive's name made of it, the
// Windows folder, the exclusion list, the folder's claim, the archiver's outputs in the
// folder), or else the command line composed from them.
[[nodiscard]] RunDecision DecideRun(const RunFacts& facts);

// The status that a run ends with after the failure: it follows from the cause alone.
[[nodiscard]] ExitStatus ExitStatusOf(const Failure& failure) noexcept;

// Whether a failure is shown in a box, by the UOI_FLAGS of the process's window station
// (a failed reading when they could not be read). Only a visible station (WSF_VISIBLE) gets one: on
// any other, as under a task that runs whether the user is logged on or not, nobody could
// dismiss the box, and the run would never end with its status.
[[nodiscard]] bool ShowsFailureBox(const Reading<DWORD>& windowStationFlags) noexcept;
