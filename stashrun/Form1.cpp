#include "stashrun/Form1.h"

#include "stashrun/mdlCommandLine.h"

namespace {

ExitStatus Fail(const RunPlatform& platform, ExitStatus status, const std::wstring& text) {
    platform.ReportFailure(text);
    return status;
}

} // namespace

ExitStatus RunBackup(const RunPlatform& platform) {
    const std::wstring archiver = UnquotedPath(platform.ArchiverPath());
    const std::wstring workDir = platform.CurrentDir();
    const std::wstring date = DateText(platform.LocalTime());
    const std::wstring hour = HourText(platform.LocalTime()); // a second reading, after the date
    const std::optional<std::wstring> computer = platform.ComputerName();
    if (!computer)
        return Fail(platform, ExitStatus::SystemInfoUnavailable, SystemInfoUnavailableText());
    if (archiver.empty()) // names no program: there is nothing to start
        return Fail(platform, ExitStatus::ArchiverNotRegistered, NotRegisteredText());
    const std::wstring commandLine = ComposeCommandLine(archiver, workDir, date, hour, *computer);
    if (const DWORD error = platform.Start(commandLine); error != ERROR_SUCCESS)
        return Fail(platform, ExitStatus::ArchiverNotStarted,
                    NotStartedText(archiver, SystemErrorText(error)));
    return ExitStatus::ArchiverStarted;
}

void Form1_Load() {
    ExitProcess(static_cast<UINT>(RunBackup(RunPlatform{})));
}
