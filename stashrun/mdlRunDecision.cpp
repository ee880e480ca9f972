#include "stashrun/mdlRunDecision.h"

#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlCommandLine.h"
#include "stashrun/mdlFailureReport.h"

#include <optional>
#include <utility>

namespace {

using Check = std::optional<RunFailure>;

Check Fail(ExitStatus status, std::wstring text) {
    return RunFailure{status, std::move(text)};
}

// The system's reason for a failed read; a call that failed without saying why, or that
// gave empty text where there must be some, has none of its own.
std::wstring Reason(DWORD error) {
    return error == ERROR_SUCCESS ? std::wstring(L"the answer was empty") : SystemErrorText(error);
}

const wchar_t kFolderWhat[] = L"folder to back up";
const wchar_t kArchiverWhat[] = L"archiver's path";
const wchar_t kComputerWhat[] = L"computer's name";

// The registered value as a program to start: readable in both forms and the same in both,
// there, a plain string, without a quote of its own, a full path, a program (no batch file)
// and not this program. `path` gets the value without its blanks and quotes (UnquotedPath).
Check CheckArchiver(const RunFacts& facts, std::wstring& path) {
    if (!facts.archiverWide.Read())
        return Fail(ExitStatus::Unexpected,
                    NotReadText(L"archiver's registry value", Reason(facts.archiverWide.error),
                                L"Let the user who runs stashrun read the registry key"));
    const RegistryValue& value = *facts.archiverWide.value;
    if (value.present && value.type != REG_SZ)
        return Fail(ExitStatus::ArchiverNotRegistered, NotPlainPathText(value.type));
    path = UnquotedPath(value.text);
    if (!value.present || path.empty()) // names no program: there is nothing to start
        return Fail(ExitStatus::ArchiverNotRegistered, NotRegisteredText());
    if (facts.archiverAnsi.empty())
        return Fail(ExitStatus::Unexpected,
                    NotReadThroughAnsiText(kArchiverWhat, value.text,
                                           L"Check the default value of the registry key"));
    if (facts.archiverAnsi != value.text)
        return Fail(ExitStatus::NameNotExact, NameNotExactText(kArchiverWhat, value.text));
    if (path.find(L'"') != std::wstring::npos)
        return Fail(ExitStatus::NameNotExact,
                    StrayQuoteText(kArchiverWhat, path, RegisteredQuoteAdvice()));
    if (!IsFullPath(path))
        return Fail(ExitStatus::ArchiverNotStarted, NotFullPathText(path));
    if (IsBatchFile(path))
        return Fail(ExitStatus::ArchiverNotStarted, BatchFileText(path));
    if (facts.archiverFile && facts.thisProgram && *facts.archiverFile == *facts.thisProgram)
        return Fail(ExitStatus::ArchiverNotStarted, ArchiverIsThisProgramText(path));
    return std::nullopt;
}

// The working folder, read in both forms and the same in both, without a quote of its own.
Check CheckWorkDir(const RunFacts& facts) {
    if (!facts.workDirWide.Read())
        return Fail(ExitStatus::Unexpected,
                    NotReadText(kFolderWhat, Reason(facts.workDirWide.error),
                                L"Start stashrun in a folder that its user may open"));
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.workDirAnsi.Read())
        return Fail(ExitStatus::Unexpected,
                    NotReadThroughAnsiText(kFolderWhat, folder,
                                           L"Give the folder a shorter path or a plain name"));
    if (*facts.workDirAnsi.value != folder)
        return Fail(ExitStatus::NameNotExact, NameNotExactText(kFolderWhat, folder));
    if (folder.find(L'"') != std::wstring::npos)
        return Fail(ExitStatus::NameNotExact,
                    StrayQuoteText(kFolderWhat, folder, L"Rename the folder"));
    return std::nullopt;
}

// The computer's name, read in both forms and the same in both, and fit for a file name.
Check CheckComputerName(const RunFacts& facts) {
    if (!facts.computerWide.Read() || facts.computerWide.value->empty())
        return Fail(ExitStatus::Unexpected,
                    NotReadText(kComputerWhat, Reason(facts.computerWide.error),
                                L"Check the computer's name in the System settings"));
    const std::wstring& name = *facts.computerWide.value;
    if (facts.computerAnsi.empty())
        return Fail(ExitStatus::Unexpected,
                    NotReadThroughAnsiText(kComputerWhat, name,
                                           L"Give the computer a name of at most 15 characters"));
    if (facts.computerAnsi != name)
        return Fail(ExitStatus::NameNotExact, NameNotExactText(kComputerWhat, name));
    if (!IsFileNamePart(name))
        return Fail(ExitStatus::NameNotExact, NotAFileNameText(name));
    return std::nullopt;
}

// Never the Windows folder or a folder inside it, whatever name reaches it: the final paths
// of both are compared, component by component. A folder whose final path cannot be read is
// never taken for another one.
Check CheckNotWindowsFolder(const RunFacts& facts) {
    const std::wstring& folder = *facts.workDirWide.value;
    if (!facts.workDirFinal.Read())
        return Fail(ExitStatus::Unexpected,
                    NotReadText(L"final path of the folder to back up",
                                Reason(facts.workDirFinal.error),
                                L"Start stashrun in a folder that its user may open"));
    for (const Reading<std::wstring>* windows : {&facts.windowsDir, &facts.systemWindowsDir}) {
        if (!windows->Read())
            return Fail(ExitStatus::Unexpected,
                        NotReadText(L"Windows folder", Reason(windows->error),
                                    L"Repair the Windows installation"));
        if (IsSameOrInsideFolder(*facts.workDirFinal.value, *windows->value))
            return Fail(ExitStatus::WindowsFolder, WindowsFolderText(folder));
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
        return Fail(ExitStatus::NoExclusionList, NoExclusionListText(folder));
    case ListFile::Folder:
        return Fail(ExitStatus::NoExclusionList, ExclusionListIsFolderText(folder));
    case ListFile::Refused:
        return Fail(ExitStatus::NoExclusionList,
                    ExclusionListRefusedText(folder, Reason(facts.listFileError)));
    case ListFile::Unknown:
        break;
    }
    return Fail(ExitStatus::Unexpected, UnexpectedFailureText(L"exl.log was not looked at"));
}

// This run holds the folder's claim: no archiver that an earlier run started there still runs.
Check CheckNoBackupUnderWay(const RunFacts& facts) {
    switch (facts.claim.state) {
    case Claim::Taken:
        return std::nullopt;
    case Claim::HeldElsewhere:
        return Fail(ExitStatus::BackupUnderWay, BackupUnderWayText(*facts.workDirWide.value));
    case Claim::Failed:
        return Fail(ExitStatus::Unexpected,
                    NotReadText(L"identity of the folder to back up", Reason(facts.claim.error),
                                L"Start stashrun in a folder on a local or network drive"));
    case Claim::NotTried:
        break;
    }
    return Fail(ExitStatus::Unexpected, UnexpectedFailureText(L"the folder was not claimed"));
}

} // namespace

RunDecision DecideRun(const RunFacts& facts) {
    if (!facts.systemInfoAvailable)
        return RunFailure{ExitStatus::SystemInfoUnavailable, SystemInfoUnavailableText()};
    std::wstring archiver;
    if (Check failure = CheckArchiver(facts, archiver))
        return std::move(*failure);
    // Each later check may rely on the folder that the one before it found readable.
    for (Check (*check)(const RunFacts&) :
         {&CheckWorkDir, &CheckComputerName, &CheckNotWindowsFolder, &CheckExclusionList,
          &CheckNoBackupUnderWay})
        if (Check failure = check(facts))
            return std::move(*failure);

    std::optional<std::wstring> commandLine =
        ComposeCommandLine(archiver, *facts.workDirAnsi.value, DateText(facts.clock),
                           HourText(facts.clock), facts.computerAnsi);
    if (!commandLine) // every piece was checked for quotes above
        return RunFailure{ExitStatus::Unexpected,
                          UnexpectedFailureText(L"the command line could not be composed")};
    return StartArchiver{std::move(archiver), std::move(*commandLine)};
}
