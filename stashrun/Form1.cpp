#include "stashrun/Form1.h"

#include "win32_boundary/Ansi.h"
#include "stashrun/mdlArchiverOutcome.h"
#include "stashrun/mdlReportText.h"
#include "stashrun/mdlRunDecision.h"

#include <exception>
#include <string>

namespace {

// What the exception in flight says about itself. Call only inside a handler.
std::wstring CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& error) {
        return FromAnsi(error.what());
    } catch (...) {
        return L"an error without a description";
    }
}

// Hands the started archiver to a watcher, which reports how it ends; says whether its end
// will be reported, for the start event.
std::wstring StartWatching(const RunActions& actions, HANDLE archiver,
                           const std::wstring& archiveName) {
    if (!archiver)
        return WatchPromiseText(Watch::NoProcessHandle);
    const DWORD error = actions.StartWatcher(archiver, archiveName);
    return WatchPromiseText(error == ERROR_SUCCESS ? Watch::Started : Watch::NotStarted, error);
}

} // namespace

ExitStatus RunBackup(RunFacts& facts, const RunActions& actions) {
    RunDecision decision = DecideRun(facts);
    if (const StartArchiver* start = std::get_if<StartArchiver>(&decision)) {
        UniqueHandle archiver;
        const DWORD error =
            actions.StartProcess(start->commandLine, facts.claim.event.get(), archiver);
        if (error == ERROR_SUCCESS) {
            const std::wstring watch = StartWatching(actions, archiver.get(), start->archiveName);
            actions.LogEvent(ExitStatus::ArchiverStarted,
                             {start->folder.c_str(), start->archiveName.c_str(),
                              start->archiverPath.c_str(), start->commandLine.c_str(),
                              watch.c_str()});
            return ExitStatus::ArchiverStarted;
        }
        decision = Failure{Cause::NotStarted, Subject::ArchiverPath, start->archiverPath, error};
    }
    const Failure& failure = std::get<Failure>(decision);
    facts.claim.event.reset();
    const ExitStatus status = ExitStatusOf(failure);
    const std::wstring text = ReportText(failure);
    // The log first: a box that nobody dismisses must not keep the run from its record.
    actions.LogEvent(status, {text.c_str()});
    if (ShowsFailureBox(facts.windowStationFlags))
        actions.ShowReport(text.c_str());
    return status;
}

ExitStatus ReportUnexpectedFailure(const RunActions& actions,
                                   const Reading<DWORD>& windowStationFlags) noexcept {
    const ExitStatus status = ExitStatusOf(Failure{Cause::Unexpected});
    std::wstring text;
    try {
        text = ReportText(Failure{Cause::Unexpected, Subject::Folder, CurrentExceptionText()});
    } catch (...) { // std::bad_alloc: not even the text could be made
    }
    const wchar_t* const report = text.empty() ? kFixedFailureText : text.c_str();
    actions.LogEvent(status, {report});
    if (ShowsFailureBox(windowStationFlags)) {
        try {
            actions.ShowReport(report);
        } catch (...) { // showing it ran out of memory
            actions.ShowReport(kFixedFailureText);
        }
    }
    return status;
}

void Form1_Load() {
    RunFacts facts = GatherRunFacts();
    const ExitStatus status = RunBackup(facts, RealRunActions());
    // Ends the process with the claim still held: the archiver holds its own handle to it now.
    ExitProcess(static_cast<UINT>(status));
}
