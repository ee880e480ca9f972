// stashrun.exe: one backup run per start. The program takes no arguments and shows no
// window; its startup form's load event does the run and ends the process. A run that
// started the archiver starts the program once more in its watching role (Watcher.h), which
// the role's switch selects.

#include "dllsearch/RestrictDllSearch.h"
#include "stashrun/Form1.h"
#include "stashrun/Watcher.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // First, before the snapshot loads the shell library or a box loads anything: the folder
    // being backed up may hold any DLL.
    RestrictDllSearch();
    // Started once more by a run, to watch the archiver it started: nothing of the run.
    // It reports nothing when it fails, not even for want of memory.
    if (SelectsWatchingRole(GetCommandLineW())) {
        try {
            return static_cast<int>(WatchArchiver(GetCommandLineW()));
        } catch (...) {
            return static_cast<int>(WatchStatus::EndNotLearnt);
        }
    }
    // The run catches only what it expects: the failure that clsSystemInfo documents (a
    // missing Shlwapi.dll, a fact of its own) and, in the report of an unexpected failure,
    // a want of memory for the report's text. Whatever else it throws ends here, with the
    // report.
    try {
        Form1_Load();
    } catch (...) {
        return static_cast<int>(ReportUnexpectedFailure(RealRunActions(), WindowStationFlags()));
    }
}
