#include "stashrun/mdlRunDecision.h"

#include "stashrun/mdlCommandLine.h"
#include "stashrun/mdlFolderRules.h"

#include <optional>
#include <utility>

namespace {

using Check = std::optional<Failure>;

// The registered value as the path to start: its W form, unquoted (UnquotedPath).
std::wstring ArchiverPath(const RunFacts& facts) {
    return UnquotedPath(facts.archiverWide.value->text);
}

Check Fail(Cause cause, Subject subject, std::wstring name = {}, DWORD code = ERROR_SUCCESS) {
    return Failure{cause, subject, std::move(name), code};
}

// The registered value as a program to start: readable in both forms and the same in both,
// there, a plain string, without a quote of its own, a full path, a program (no batch file)
// and not this program.
Check CheckArchiver(const RunFacts& facts) {
    if (!facts.archiverWide.WasRead())
        return Fail(Cause::NotRead, Subject::ArchiverValue, {}, facts.archiverWide.error);
    const RegistryValue& value = *facts.archiverWide.value;
    if (value.present && value.type != REG_SZ)
        return Fail(Cause::NotPlainPath, Subject::ArchiverValue, {}, value.type);
    const std::wstring path = ArchiverPath(facts);
    if (!value.present || path.empty()) // names no program: there is nothing to start
        return Fail(Cause::NotRegistered, Subject::ArchiverValue);
    if (!facts.archiverAnsi.WasRead())
        return Fail(Cause::NotReadThroughAnsi, Subject::ArchiverPath, value.text);
    if (*facts.archiverAnsi.value != value.text)
        return Fail(Cause::NameNotExact, Subject::ArchiverPath, value.text);
    if (path.find(L'"') != std::wstring::npos)
        return Fail(Cause::StrayQuote, Subject::ArchiverPath, path);
    if (!IsFullPath(path))
        return Fail(Cause::NotFullPath, Subject::ArchiverPath, path);
    if (IsBatchFile(path))
        return Fail(Cause::BatchFile, Subject::ArchiverPath, path);
    if (facts.archiverFile.WasRead() && facts.thisProgram.WasRead() &&
        *facts.archiverFile.value == *facts.thisProgram.value)
        return Fail(Cause::ArchiverIsThisProgram, Subject::ArchiverPath, path);
    return std::nullopt;
}

// The working folder, read in both forms and the same in both, without a quote of its own.
Check CheckWorkDir(const RunFacts& facts) {
    if (!facts.workDirWide.WasRead())
        return Fail(Cause::NotRead, Subject::Folder, {}, facts.workDirWide.error);
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.workDirAnsi.WasRead())
        return Fail(Cause::NotReadThroughAnsi, Subject::Folder, folder);
    if (*facts.workDirAnsi.value != folder)
        return Fail(Cause::NameNotExact, Subject::Folder, folder);
    if (folder.find(L'"') != std::wstring::npos)
        return Fail(Cause::StrayQuote, Subject::Folder, folder);
    return std::nullopt;
}

// The computer's name, read in both forms and the same in both, and fit for a file name.
Check CheckComputerName(const RunFacts& facts) {
    if (!facts.computerWide.WasRead() || facts.computerWide.value->empty())
        return Fail(Cause::NotRead, Subject::Computer, {}, facts.computerWide.error);
    const std::wstring& name = *facts.computerWide.value;
    const Reading<std::wstring>& ansi =
        facts.systemInfo.value->computerAnsi; // DecideRun checked it
    if (!ansi.WasRead())
        return Fail(Cause::NotReadThroughAnsi, Subject::Computer, name);
    if (*ansi.value != name)
        return Fail(Cause::NameNotExact, Subject::Computer, name);
    if (!IsFileNamePart(name))
        return Fail(Cause::NotAFileName, Subject::Computer, name);
    return std::nullopt;
}

// Never the Windows folder, a folder inside it, or a folder that holds it (the root of the
// system drive would pack Windows, the programs and every profile), whatever name reaches
// it: the final paths of both are compared, component by component. A folder whose final
// path cannot be read is never taken for another one.
Check CheckNotWindowsFolder(const RunFacts& facts) {
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.workDirFinal.WasRead())
        return Fail(Cause::NotRead, Subject::FolderFinalPath, {}, facts.workDirFinal.error);
    const std::wstring& work = *facts.workDirFinal.value;
    for (const Reading<std::wstring>* windows : {&facts.windowsDir, &facts.systemWindowsDir}) {
        if (!windows->WasRead())
            return Fail(Cause::NotRead, Subject::WindowsFolder, {}, windows->error);
        if (IsSameOrInsideFolder(work, *windows->value) ||
            IsSameOrInsideFolder(*windows->value, work))
            return Fail(Cause::WindowsFolder, Subject::Folder, folder);
    }
    return std::nullopt;
}

// An exl.log in the working folder that opens for reading: the archiver stops at once
// without one, having made nothing and logged nothing.
Check CheckExclusionList(const RunFacts& facts) {
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.listFile.WasRead())
        return Fail(Cause::ExclusionListRefused, Subject::Folder, folder, facts.listFile.error);
    switch (*facts.listFile.value) {
    case ListFile::Openable:
        break;
    case ListFile::Missing:
        return Fail(Cause::NoExclusionList, Subject::Folder, folder);
    case ListFile::Folder:
        return Fail(Cause::ExclusionListIsFolder, Subject::Folder, folder);
    }
    return std::nullopt;
}

// This run holds the folder's claim: no archiver that an earlier run started there still runs.
Check CheckNoBackupUnderWay(const RunFacts& facts) {
    if (!facts.claim.state.WasRead())
        return Fail(Cause::NotRead, Subject::FolderIdentity, {}, facts.claim.state.error);
    if (*facts.claim.state.value == Claim::HeldElsewhere)
        return Fail(Cause::BackupUnderWay, Subject::Folder, *facts.workDirWide.value);
    return std::nullopt;
}

} // namespace

RunDecision DecideRun(const RunFacts& facts) {
    if (!facts.systemInfo.WasRead())
        return std::move(*Fail(Cause::SystemInfoUnavailable, Subject::Computer));
    if (Check failure = CheckArchiver(facts))
        return std::move(*failure);
    // Each later check may rely on the folder that the one before it found readable.
    for (Check (*check)(const RunFacts&) :
         {&CheckWorkDir, &CheckComputerName, &CheckNotWindowsFolder, &CheckExclusionList,
          &CheckNoBackupUnderWay})
        if (Check failure = check(facts))
            return std::move(*failure);

    // From the W forms, each checked above to be the same as its A form (RunFacts.h), and
    // none with a quote of its own.
    const std::wstring archiverPath = ArchiverPath(facts);
    std::wstring commandLine =
        ComposeCommandLine(archiverPath, *facts.workDirWide.value, DateText(facts.clock),
                           HourText(facts.clock), *facts.computerWide.value);
    return StartArchiver{archiverPath, std::move(commandLine)};
}

ExitStatus ExitStatusOf(const Failure& failure) noexcept {
    switch (failure.cause) {
    case Cause::NotRegistered:
    case Cause::NotPlainPath:
        return ExitStatus::ArchiverNotRegistered;
    case Cause::NotFullPath:
    case Cause::BatchFile:
    case Cause::ArchiverIsThisProgram:
    case Cause::NotStarted:
        return ExitStatus::ArchiverNotStarted;
    case Cause::SystemInfoUnavailable:
        return ExitStatus::SystemInfoUnavailable;
    case Cause::NameNotExact:
    case Cause::StrayQuote:
    case Cause::NotAFileName:
        return ExitStatus::NameNotExact;
    case Cause::NoExclusionList:
    case Cause::ExclusionListIsFolder:
    case Cause::ExclusionListRefused:
        return ExitStatus::NoExclusionList;
    case Cause::WindowsFolder:
        return ExitStatus::WindowsFolder;
    case Cause::BackupUnderWay:
        return ExitStatus::BackupUnderWay;
    case Cause::NotRead:
    case Cause::NotReadThroughAnsi:
    case Cause::Unexpected:
        break;
    }
    return ExitStatus::Unexpected;
}

bool ShowsFailureBox(const Reading<DWORD>& windowStationFlags) noexcept {
    return windowStationFlags.WasRead() && (*windowStationFlags.value & WSF_VISIBLE) != 0;
}
