#include "stashrun/Form1.h"

#include "stashrun/mdlCommandLine.h"
#include "stashrun/mdlFailureReport.h"

#include <initializer_list>

namespace {

struct Failure {
    ExitStatus status;
    std::wstring text;
};
using Check = std::optional<Failure>;

// A name from an ANSI call against the W form of the same fact: the code page of an older
// Windows turns a character it lacks into another one, and the archiver would be handed
// another file or folder. The report names the real one.
Check SameName(const std::wstring& what, const std::wstring& ansiForm,
               const std::wstring& wideForm) {
    if (ansiForm == wideForm)
        return std::nullopt;
    return Failure{ExitStatus::NameNotExact, NameNotExactText(what, wideForm)};
}

// The registered value as a program to start: there, a plain string, the real name, and a
// full path. `path` is the value without its blanks and quotes (UnquotedPath).
Check CheckArchiver(const RunPlatform& platform, const std::wstring& registered,
                    const std::wstring& path) {
    const RegisteredValue value = platform.RegQueryValueExW();
    if (registered.empty() && value.found && value.type != REG_SZ)
        return Failure{ExitStatus::ArchiverNotRegistered, NotPlainPathText(value.type)};
    if (const Check failure = SameName(L"archiver's path", registered, value.text))
        return failure;
    if (path.empty()) // names no program: there is nothing to start
        return Failure{ExitStatus::ArchiverNotRegistered, NotRegisteredText()};
    if (!IsFullPath(path))
        return Failure{ExitStatus::ArchiverNotStarted, NotFullPathText(path)};
    return std::nullopt;
}

ExitStatus Fail(const RunPlatform& platform, const Failure& failure) {
    ReportFailure(platform, failure.text);
    return failure.status;
}

} // namespace

void ReportFailure(const RunPlatform& platform, const std::wstring& text) {
    if (ShowsFailureBox(platform.GetUserObjectInformationW()))
        platform.MessageBoxW(text);
}

ExitStatus RunBackup(const RunPlatform& platform) {
    const std::wstring registered = platform.LoadFromReg();
    const std::wstring archiver = UnquotedPath(registered);
    const std::wstring workDir = platform.GetCurrentDir();
    const SYSTEMTIME now = platform.GetLocalTime(); // the date and the hour of one reading
    const std::optional<std::wstring> computer = platform.ComputerName();
    if (!computer)
        return Fail(platform, {ExitStatus::SystemInfoUnavailable, SystemInfoUnavailableText()});

    // Each name the command line holds must be the real one; the first that is not ends the run.
    for (const Check& failure :
         {CheckArchiver(platform, registered, archiver),
          SameName(L"folder to back up", workDir, platform.GetCurrentDirectoryW()),
          SameName(L"computer's name", *computer, platform.GetComputerNameW())})
        if (failure)
            return Fail(platform, *failure);

    const std::optional<std::wstring> commandLine =
        ComposeCommandLine(archiver, workDir, DateText(now), HourText(now), *computer);
    if (!commandLine)
        return Fail(platform,
                    {ExitStatus::NameNotExact, StrayQuoteText(archiver, workDir, *computer)});
    if (const DWORD error = platform.CreateProcessA(*commandLine); error != ERROR_SUCCESS)
        return Fail(platform, {ExitStatus::ArchiverNotStarted,
                               NotStartedText(archiver, SystemErrorText(error))});
    return ExitStatus::ArchiverStarted;
}

void Form1_Load() {
    ExitProcess(static_cast<UINT>(RunBackup(RealRunPlatform())));
}
