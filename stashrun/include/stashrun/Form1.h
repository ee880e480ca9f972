#pragma once
// Form1, the startup form of stashrun. The form is never shown and has nothing to do but
// its load event, so no window is created for it: loading it is calling Form1_Load.

#include "stashrun/ExitStatus.h"
#include "stashrun/RunActions.h"
#include "stashrun/GatherRunFacts.h"

#include <optional>

// The last step of a run: decides from the facts, then starts the archiver, which inherits
// the folder's claim, or reports the failure (in a box only where somebody can see it,
// ShowsFailureBox), having given the claim up first, so that a report left open does not
// hold up the folder's next backup. Either way the run's one event goes to the Application
// log first: the start with its folder, archive, archiver and command line, or the failure
// with the report's words. Returns the status to end the process with. The facts are the
// run's own: they hold the claim, and a run that started the archiver keeps it until the
// process ends.
[[nodiscard]] ExitStatus RunBackup(RunFacts& facts, const RunActions& actions);

// The report of a failure that ended the run by an exception, in the log and (where somebody
// can see it) in a box: call it inside the handler. When even the report's text cannot be
// made (no memory), the fixed text is reported instead. Returns the status to end with.
[[nodiscard]] ExitStatus ReportUnexpectedFailure(const RunActions& actions,
                                                 const Reading<DWORD>& windowStationFlags) noexcept;

// The load event: gathers the facts (claiming the folder), decides, acts, and ends the
// process with the status.
[[noreturn]] void Form1_Load();
