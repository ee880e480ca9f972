#include "stashrun/mdlRunDecision.h"

#include "stashrun/mdlCommandLine.h"
#include "stashrun/mdlFolderRules.h"

#include <optional>
#include <utility>
#include <variant>

namespace {

// A check's verdict: the failure that ends the run, or none.
using Check = std::optional<Failure>;

// A check's verdict that also hands on what the check found valid: the checks after it and
// the command line are given that, never the facts it came from, so that no check can be
// moved before the one that validated what it uses.
template <class T> using Checked = std::variant<T, Failure>;

Failure Fail(Cause cause, Subject subject, std::wstring name = {}, DWORD code = ERROR_SUCCESS) {
    return Failure{cause, subject, std::move(name), code};
}

// clsSystemInfo could be created. Hands on what it read: the computer's name through the A
// call.
Checked<Reading<std::wstring>> CheckSystemInfo(const RunFacts& facts) {
    if (!facts.systemInfo.WasRead())
        return Fail(Cause::SystemInfoUnavailable, Subject::Computer);
    return facts.systemInfo.value->computerAnsi;
}

// The registered value as a program to start: readable in both forms and the same in both,
// there, a plain string, without a quote of its own, a full path, a program (no batch file)
// and not this program. Hands on the path to start: the W form, unquoted (UnquotedPath).
Checked<std::wstring> CheckArchiver(const RunFacts& facts) {
    if (!facts.archiverWide.WasRead())
        return Fail(Cause::NotRead, Subject::ArchiverValue, {}, facts.archiverWide.error);
    const RegistryValue& value = *facts.archiverWide.value;
    if (value.present && value.type != REG_SZ)
        return Fail(Cause::NotPlainPath, Subject::ArchiverValue, {}, value.type);
    std::wstring path = UnquotedPath(value.text);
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
    return path;
}

// The working folder, read in both forms and the same in both, without a quote of its own.
// Hands on its W form.
Checked<std::wstring> CheckWorkDir(const RunFacts& facts) {
    if (!facts.workDirWide.WasRead())
        return Fail(Cause::NotRead, Subject::Folder, {}, facts.workDirWide.error);
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.workDirAnsi.WasRead())
        return Fail(Cause::NotReadThroughAnsi, Subject::Folder, folder);
    if (*facts.workDirAnsi.value != folder)
        return Fail(Cause::NameNotExact, Subject::Folder, folder);
    if (folder.find(L'"') != std::wstring::npos)
        return Fail(Cause::StrayQuote, Subject::Folder, folder);
    return folder;
}

// The computer's name, read in both forms (the A form as clsSystemInfo read it) and the same
// in both, and fit for a file name. Hands on its W form.
Checked<std::wstring> CheckComputerName(const RunFacts& facts, const Reading<std::wstring>& ansi) {
    if (!facts.computerWide.WasRead() || facts.computerWide.value->empty())
        return Fail(Cause::NotRead, Subject::Computer, {}, facts.computerWide.error);
    const std::wstring& name = *facts.computerWide.value;
    if (!ansi.WasRead())
        return Fail(Cause::NotReadThroughAnsi, Subject::Computer, name);
    if (*ansi.value != name)
        return Fail(Cause::NameNotExact, Subject::Computer, name);
    if (!IsFileNamePart(name))
        return Fail(Cause::NotAFileName, Subject::Computer, name);
    return name;
}

// The checks below are each given the working folder as CheckWorkDir handed it on, which
// their reports name.

// Never the Windows folder, a folder inside it, or a folder that holds it (the root of the
// system drive would pack Windows, the programs and every profile), whatever name reaches
// it: the final paths of both are compared, component by component. A folder whose final
// path cannot be read is never taken for another one.
Check CheckNotWindowsFolder(const RunFacts& facts, const std::wstring& folder) {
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
Check CheckExclusionList(const RunFacts& facts, const std::wstring& folder) {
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
Check CheckNoBackupUnderWay(const RunFacts& facts, const std::wstring& folder) {
    if (!facts.claim.state.WasRead())
        return Fail(Cause::NotRead, Subject::FolderIdentity, {}, facts.claim.state.error);
    if (*facts.claim.state.value == Claim::HeldElsewhere)
        return Fail(Cause::BackupUnderWay, Subject::Folder, folder);
    return std::nullopt;
}

// The archive's name, made with the facts from the computer's name that CheckComputerName
// found fit for it.
Checked<std::wstring> CheckArchiveName(const RunFacts& facts) {
    if (!facts.archiveName.WasRead())
        return Fail(Cause::NotRead, Subject::Computer, {}, facts.archiveName.error);
    return *facts.archiveName.value;
}

// What the archiver would write in the folder, this hour's archive and err.log, is not there
// yet or is a plain file of the folder: it writes through anything else, with this run's
// rights, to wherever that leads.
Check CheckOutputs(const RunFacts& facts, const std::wstring& folder,
                   const std::wstring& archiveName) {
    const struct {
        const Reading<OutputFile>& output;
        std::wstring path;
    } outputs[] = {
        {facts.archiveFile, folder + ArchiveFileName(archiveName)},
        {facts.errorLog, folder + kErrorLog},
    };
    for (const auto& [output, path] : outputs) {
        if (!output.WasRead())
            return Fail(Cause::OutputNotLookedAt, Subject::Folder, path, output.error);
        switch (output.value->kind) {
        case OutputKind::Absent:
        case OutputKind::PlainFile:
            break;
        case OutputKind::Link:
            return Fail(Cause::OutputIsLink, Subject::Folder, path);
        case OutputKind::Folder:
            return Fail(Cause::OutputIsFolder, Subject::Folder, path);
        case OutputKind::HardLinked:
            return Fail(Cause::OutputHardLinked, Subject::Folder, path, output.value->names);
        case OutputKind::Unseen:
            return Fail(Cause::OutputNameTaken, Subject::Folder, path);
        }
    }
    return std::nullopt;
}

} // namespace

RunDecision DecideRun(const RunFacts& facts) {
    const Checked<Reading<std::wstring>> computerAnsi = CheckSystemInfo(facts);
    if (const Failure* failure = std::get_if<Failure>(&computerAnsi))
        return *failure;
    const Checked<std::wstring> archiverPath = CheckArchiver(facts);
    if (const Failure* failure = std::get_if<Failure>(&archiverPath))
        return *failure;
    const Checked<std::wstring> folder = CheckWorkDir(facts);
    if (const Failure* failure = std::get_if<Failure>(&folder))
        return *failure;
    const Checked<std::wstring> computer =
        CheckComputerName(facts, std::get<Reading<std::wstring>>(computerAnsi));
    if (const Failure* failure = std::get_if<Failure>(&computer))
        return *failure;
    const Checked<std::wstring> archive = CheckArchiveName(facts);
    if (const Failure* failure = std::get_if<Failure>(&archive))
        return *failure;
    for (Check (*check)(const RunFacts&, const std::wstring&) :
         {&CheckNotWindowsFolder, &CheckExclusionList, &CheckNoBackupUnderWay})
        if (Check failure = check(facts, std::get<std::wstring>(folder)))
            return std::move(*failure);
    if (Check failure =
            CheckOutputs(facts, std::get<std::wstring>(folder), std::get<std::wstring>(archive)))
        return std::move(*failure);

    // The names each checked above to be the same in both forms (RunFacts.h), none with a
    // quote of its own.
    const std::wstring& path = std::get<std::wstring>(archiverPath);
    const std::wstring& workDir = std::get<std::wstring>(folder);
    const std::wstring& archiveName = std::get<std::wstring>(archive);
    return StartArchiver{path, workDir, archiveName,
                         ComposeCommandLine(path, workDir, archiveName)};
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
    case Cause::OutputIsLink:
    case Cause::OutputIsFolder:
    case Cause::OutputHardLinked:
    case Cause::OutputNameTaken:
    case Cause::OutputNotLookedAt:
        return ExitStatus::OutputNotPlainFile;
    case Cause::NotRead:
    case Cause::NotReadThroughAnsi:
    case Cause::Unexpected:
        break;
    }
    return ExitStatus::FactNotRead;
}

bool ShowsFailureBox(const Reading<DWORD>& windowStationFlags) noexcept {
    return windowStationFlags.WasRead() && (*windowStationFlags.value & WSF_VISIBLE) != 0;
}
