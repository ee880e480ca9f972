#include "stashrun/Form1.h"

#include "stashrun/mdlAnsi.h"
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

} // namespace

ExitStatus RunBackup(RunFacts& facts, const RunActions& actions) {
    RunDecision decision = DecideRun(facts);
    if (const StartArchiver* start = std::get_if<StartArchiver>(&decision)) {
        const DWORD error = actions.StartProcess(start->commandLine, facts.claim.event.get());
        if (error == ERROR_SUCCESS)
            return ExitStatus::ArchiverStarted;
        decision = Failure{Cause::NotStarted, Subject::ArchiverPath, start->archiverPath, error};
    }
    const Failure& failure = std::get<Failure>(decision);
    facts.claim.event.reset();
    if (ShowsFailureBox(facts.windowStationFlags))
        actions.ShowReport(ReportText(failure).c_str());
    return ExitStatusOf(failure);
}

void ReportUnexpectedFailure(const RunActions& actions,
                             const Reading<DWORD>& windowStationFlags) noexcept {
    if (!ShowsFailureBox(windowStationFlags))
        return;
    try {
        const std::wstring text =
            ReportText(Failure{Cause::Unexpected, Subject::Folder, CurrentExceptionText()});
        actions.ShowReport(text.c_str());
    } catch (...) { // std::bad_alloc: not even the text could be made
        actions.ShowReport(kFixedFailureText);
    }
}

void Form1_Load() {
    RunFacts facts = GatherRunFacts();
    const ExitStatus status = RunBackup(facts, RealRunActions());
    // Ends the process with the claim still held: the archiver holds its own handle to it now.
    ExitProcess(static_cast<UINT>(status));
}
