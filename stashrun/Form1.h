#pragma once
// Form1, the startup form of stashrun. The form is never shown and has nothing to do but
// its load event, so no window is created for it: loading it is calling Form1_Load.

#include "stashrun/ExitStatus.h"
#include "stashrun/RunPlatform.h"

#include <string>

// One backup run over the given platform. Returns the status to end the process with;
// after a failure the report has been made and nothing has been started.
[[nodiscard]] ExitStatus RunBackup(const RunPlatform& platform);

// The report of a failed run: the error box, where somebody can see it (ShowsFailureBox).
void ReportFailure(const RunPlatform& platform, const std::wstring& text);

// The load event: the backup run over the real platform, then the end of the process.
[[noreturn]] void Form1_Load();
