#include "stashrun/mdlRunDecision.h"

#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlCommandLine.h"

#include <optional>
#include <utility>

namespace {

using Check = std::optional<RunFailure>;

Check Fail(ExitStatus status, Cause cause, std::wstring name = {}, DWORD code = ERROR_SUCCESS) {
    return RunFailure{status, Failure{cause, Subject::Folder, std::move(name), code}};
}
Check FailOn(ExitStatus status, Cause cause, Subject subject, std::wstring name = {},
             DWORD code = ERROR_SUCCESS) {
    return RunFailure{status, Failure{cause, subject, std::move(name), code}};
}

// The registered value as a program to start: readable in both forms and the same in both,
// there, a plain string, without a quote of its own, a full path, a program (no batch file)
// and not this program.
Check CheckArchiver(const RunFacts& facts) {
    if (!facts.archiverWide.Read())
        return FailOn(ExitStatus::Unexpected, Cause::NotRead, Subject::ArchiverValue, {},
                      facts.archiverWide.error);
    const RegistryValue& value = *facts.archiverWide.value;
    if (value.present && value.type != REG_SZ)
        return Fail(ExitStatus::ArchiverNotRegistered, Cause::NotPlainPath, {}, value.type);
    const std::wstring& path = facts.archiverPath;
    if (!value.present || path.empty()) // names no program: there is nothing to start
        return Fail(ExitStatus::ArchiverNotRegistered, Cause::NotRegistered);
    if (facts.archiverAnsi.empty())
        return FailOn(ExitStatus::Unexpected, Cause::NotReadThroughAnsi, Subject::ArchiverPath,
                      value.text);
    if (facts.archiverAnsi != value.text)
        return FailOn(ExitStatus::NameNotExact, Cause::NameNotExact, Subject::ArchiverPath,
                      value.text);
    if (path.find(L'"') != std::wstring::npos)
        return FailOn(ExitStatus::NameNotExact, Cause::StrayQuote, Subject::ArchiverPath, path);
    if (!IsFullPath(path))
        return Fail(ExitStatus::ArchiverNotStarted, Cause::NotFullPath, path);
    if (IsBatchFile(path))
        return Fail(ExitStatus::ArchiverNotStarted, Cause::BatchFile, path);
    if (facts.archiverFile && facts.thisProgram && *facts.archiverFile == *facts.thisProgram)
        return Fail(ExitStatus::ArchiverNotStarted, Cause::ArchiverIsThisProgram, path);
    return std::nullopt;
}

// The working folder, read in both forms and the same in both, without a quote of its own.
Check CheckWorkDir(const RunFacts& facts) {
    if (!facts.workDirWide.Read())
        return FailOn(ExitStatus::Unexpected, Cause::NotRead, Subject::Folder, {},
                      facts.workDirWide.error);
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.workDirAnsi.Read())
        return FailOn(ExitStatus::Unexpected, Cause::NotReadThroughAnsi, Subject::Folder, folder);
    if (*facts.workDirAnsi.value != folder)
        return FailOn(ExitStatus::NameNotExact, Cause::NameNotExact, Subject::Folder, folder);
    if (folder.find(L'"') != std::wstring::npos)
        return FailOn(ExitStatus::NameNotExact, Cause::StrayQuote, Subject::Folder, folder);
    return std::nullopt;
}

// The computer's name, read in both forms and the same in both, and fit for a file name.
Check CheckComputerName(const RunFacts& facts) {
    if (!facts.computerWide.Read() || facts.computerWide.value->empty())
        return FailOn(ExitStatus::Unexpected, Cause::NotRead, Subject::Computer, {},
                      facts.computerWide.error);
    const std::wstring& name = *facts.computerWide.value;
    if (facts.computerAnsi.empty())
        return FailOn(ExitStatus::Unexpected, Cause::NotReadThroughAnsi, Subject::Computer, name);
    if (facts.computerAnsi != name)
        return FailOn(ExitStatus::NameNotExact, Cause::NameNotExact, Subject::Computer, name);
    if (!IsFileNamePart(name))
        return Fail(ExitStatus::NameNotExact, Cause::NotAFileName, name);
    return std::nullopt;
}

// Never the Windows folder, a folder inside it, or a folder that holds it (the root of the
// system drive would pack Windows, the programs and every profile), whatever name reaches
// it: the final paths of both are compared, component by component. A folder whose final
// path cannot be read is never taken for another one.
Check CheckNotWindowsFolder(const RunFacts& facts) {
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.workDirFinal.Read())
        return FailOn(ExitStatus::Unexpected, Cause::NotRead, Subject::FolderFinalPath, {},
                      facts.workDirFinal.error);
    const std::wstring& work = *facts.workDirFinal.value;
    for (const Reading<std::wstring>* windows : {&facts.windowsDir, &facts.systemWindowsDir}) {
        if (!windows->Read())
            return FailOn(ExitStatus::Unexpected, Cause::NotRead, Subject::WindowsFolder, {},
                          windows->error);
        if (IsSameOrInsideFolder(work, *windows->value) ||
            IsSameOrInsideFolder(*windows->value, work))
            return Fail(ExitStatus::WindowsFolder, Cause::WindowsFolder, folder);
    }
    return std::nullopt;
}

// An exl.log in the working folder that opens for reading: the archiver stops at once
// without one, having made nothing and logged nothing.
Check CheckExclusionList(const RunFacts& facts) {
    const std::wstring& folder = *facts.workDirWide.value;
    switch (facts.listFile) {
    case ListFile::Openable:
        return std::nullopt;
    case ListFile::Missing:
        return Fail(ExitStatus::NoExclusionList, Cause::NoExclusionList, folder);
    case ListFile::Folder:
        return Fail(ExitStatus::NoExclusionList, Cause::ExclusionListIsFolder, folder);
    case ListFile::Refused:
        return Fail(ExitStatus::NoExclusionList, Cause::ExclusionListRefused, folder,
                    facts.listFileError);
    case ListFile::Unknown:
        break;
    }
    return Fail(ExitStatus::Unexpected, Cause::Unexpected, L"exl.log was not looked at");
}

// This run holds the folder's claim: no archiver that an earlier run started there still runs.
Check CheckNoBackupUnderWay(const RunFacts& facts) {
    switch (facts.claim.state) {
    case Claim::Taken:
        return std::nullopt;
    case Claim::HeldElsewhere:
        return Fail(ExitStatus::BackupUnderWay, Cause::BackupUnderWay, *facts.workDirWide.value);
    case Claim::Failed:
        return FailOn(ExitStatus::Unexpected, Cause::NotRead, Subject::FolderIdentity, {},
                      facts.claim.error);
    case Claim::NotTried:
        break;
    }
    return Fail(ExitStatus::Unexpected, Cause::Unexpected, L"the folder was not claimed");
}

} // namespace

RunDecision DecideRun(const RunFacts& facts) {
    if (!facts.systemInfoAvailable)
        return std::move(*Fail(ExitStatus::SystemInfoUnavailable, Cause::SystemInfoUnavailable));
    if (Check failure = CheckArchiver(facts))
        return std::move(*failure);
    // Each later check may rely on the folder that the one before it found readable.
    for (Check (*check)(const RunFacts&) :
         {&CheckWorkDir, &CheckComputerName, &CheckNotWindowsFolder, &CheckExclusionList,
          &CheckNoBackupUnderWay})
        if (Check failure = check(facts))
            return std::move(*failure);

    // From the W forms, each checked above to be the same as its A form (RunFacts.h).
    std::optional<std::wstring> commandLine =
        ComposeCommandLine(facts.archiverPath, *facts.workDirWide.value, DateText(facts.clock),
                           HourText(facts.clock), *facts.computerWide.value);
    if (!commandLine) // every piece was checked for quotes above
        return std::move(*Fail(ExitStatus::Unexpected, Cause::Unexpected,
                               L"the command line could not be composed"));
    return StartArchiver{facts.archiverPath, std::move(*commandLine)};
}

bool ShowsFailureBox(std::optional<DWORD> windowStationFlags) noexcept {
    return windowStationFlags && (*windowStationFlags & WSF_VISIBLE) != 0;
}
