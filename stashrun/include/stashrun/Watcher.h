#pragma once
// stashrun's watching role. A run that has started the archiver starts stashrun.exe once
// more with the line of mdlWatchArguments.h, handing it two process handles by inheritance
// (the archiver's and the run's own, each for waiting and asking only) and the archive's
// name. The watcher waits, quietly, at below-normal priority, for the archiver and then for
// the run to have ended, so that its event always follows the run's own, and reports one
// event to the Application log: how the archiver ended (mdlArchiverOutcome.h). Then it ends,
// and nothing of the run is left.
//
// Started in any other way (a person typing the role's switch, a handle value that names no
// inherited process, a process that is not the registered archiver, or a run that is not
// stashrun.exe), it waits for nothing, reports nothing, shows nothing and ends at once with
// its status.

#include "stashrun/Reading.h"
#include "stashrun/RunFacts.h"
#include "stashrun/mdlWatchArguments.h"

#include <windows.h>

#include <optional>
#include <string_view>

// The watcher's exit statuses: 64 and above, apart from the run's own (ExitStatusTable.h).
// Nobody waits for a watcher that a run started; they are for whoever starts one by hand.
enum class WatchStatus : UINT {
    Reported = 0,        // the archiver ended, and its end went to the log (or could not)
    NotFromARun = 64,    // the line is not one that a run makes (mdlWatchArguments.h)
    NoProcess = 65,      // a handle of the line is no handle of this process to another process
    NotTheArchiver = 66, // the first process is not the registered archiver, or the second is
                         // not stashrun.exe
    EndNotLearnt = 67,   // waiting for them, or asking how the archiver ended, failed
};

// What the watcher learns before it waits. A process is "another process" when its handle
// gives a process id that is not the watcher's own (0: the value is no process handle).
struct WatchFacts {
    std::optional<WatchArguments> arguments; // nullopt: the line does not read
    DWORD ownProcessId = 0;
    DWORD archiverProcessId = 0;
    DWORD runProcessId = 0;
    Reading<FileIdentity> archiverImage; // the file each process was started from
    Reading<FileIdentity> runImage;
    Reading<FileIdentity> registeredArchiver; // what the registry names now
    Reading<FileIdentity> thisProgram;
};

// Whether to watch (Reported: go on) or the status to end with at once. Pure.
[[nodiscard]] WatchStatus DecideWatch(const WatchFacts& facts) noexcept;

// The whole role, for the process's command line: returns the status to end with.
[[nodiscard]] WatchStatus WatchArchiver(std::wstring_view commandLine);
