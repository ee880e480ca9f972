// stashrun.exe: one backup run per start. The program takes no arguments and shows no
// window; its startup form's load event does the run and ends the process.

#include "stashrun/Form1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The run catches nothing itself: whatever it throws ends here, with the report.
    try {
        Form1_Load();
    } catch (...) {
        ReportUnexpectedFailure(RealRunActions(), WindowStationFlags());
    }
    return static_cast<int>(ExitStatus::Unexpected);
}
