#include "stashrun/Watcher.h"

#include "stashrun/ApplicationLog.h"
#include "stashrun/GatherRunFacts.h"
#include "stashrun/mdlAllerlei.h"
#include "win32_boundary/Handles.h"
#include "stashrun/mdlArchiverOutcome.h"
#include "stashrun/mdlCommandLine.h"

#include <cstdint>
#include <string>

namespace {

// The handle that a line names, as this process's handle table would hold it.
HANDLE HandleOf(DWORD value) {
    return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value));
}

// The file that a process was started from, by its image's path.
Reading<FileIdentity> ImageOf(HANDLE process) {
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &size))
        return FailedWith<FileIdentity>(GetLastError());
    path.resize(size);
    return ReadFileIdentity(path);
}

WatchFacts GatherWatchFacts(std::wstring_view commandLine) {
    WatchFacts facts;
    facts.ownProcessId = GetCurrentProcessId();
    facts.arguments = ParseWatchCommandLine(commandLine);
    if (!facts.arguments)
        return facts;
    // GetProcessId gives 0 for a value that is no process handle of this process; the
    // images are asked of real processes only.
    const HANDLE archiver = HandleOf(facts.arguments->archiverHandle);
    const HANDLE run = HandleOf(facts.arguments->runHandle);
    facts.archiverProcessId = GetProcessId(archiver);
    facts.runProcessId = GetProcessId(run);
    if (facts.archiverProcessId != 0)
        facts.archiverImage = ImageOf(archiver);
    if (facts.runProcessId != 0)
        facts.runImage = ImageOf(run);
    facts.registeredArchiver = ReadRegisteredArchiverFile();
    facts.thisProgram = ReadThisProgramFile();
    return facts;
}

// Whether a reading gave the same file as another.
bool SameFile(const Reading<FileIdentity>& a, const Reading<FileIdentity>& b) {
    return a.WasRead() && b.WasRead() && *a.value == *b.value;
}

// FILETIME as one number of 100 ns units.
std::uint64_t Ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// What stands at the archive's name in the working folder, looked at as itself: a link there
// is named as a link, never followed.
ArchiveAfterwards LookAtArchive(const std::wstring& path) {
    const Reading<BY_HANDLE_FILE_INFORMATION> info = ReadNameAsItself(path);
    if (!info.WasRead()) {
        if (info.error == ERROR_FILE_NOT_FOUND || info.error == ERROR_PATH_NOT_FOUND)
            return {ArchiveKind::Missing};
        return {ArchiveKind::Unread, 0, info.error};
    }
    if (info.value->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {ArchiveKind::Link};
    if (info.value->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {ArchiveKind::Folder};
    return {ArchiveKind::File, (static_cast<std::uint64_t>(info.value->nFileSizeHigh) << 32) |
                                   info.value->nFileSizeLow};
}

} // namespace

WatchStatus DecideWatch(const WatchFacts& facts) noexcept {
    if (!facts.arguments)
        return WatchStatus::NotFromARun;
    for (const DWORD process : {facts.archiverProcessId, facts.runProcessId})
        if (process == 0 || process == facts.ownProcessId)
            return WatchStatus::NoProcess;
    if (facts.archiverProcessId == facts.runProcessId ||
        !SameFile(facts.archiverImage, facts.registeredArchiver) ||
        !SameFile(facts.runImage, facts.thisProgram))
        return WatchStatus::NotTheArchiver;
    return WatchStatus::Reported;
}

WatchStatus WatchArchiver(std::wstring_view commandLine) {
    const WatchFacts facts = GatherWatchFacts(commandLine);
    if (const WatchStatus status = DecideWatch(facts); status != WatchStatus::Reported)
        return status;
    // Both handles are the inherited ones: this process owns them from here on.
    const UniqueHandle archiver{HandleOf(facts.arguments->archiverHandle)};
    const UniqueHandle run{HandleOf(facts.arguments->runHandle)};

    // The archiver's end, then the run's (long over by then): the run reports its start
    // event before it ends, so the end's event comes after it.
    const HANDLE both[] = {archiver.get(), run.get()};
    if (WaitForMultipleObjects(2, both, TRUE, INFINITE) != WAIT_OBJECT_0)
        return WatchStatus::EndNotLearnt;
    DWORD exitCode = 0;
    FILETIME created{}, ended{}, kernel{}, user{};
    if (!GetExitCodeProcess(archiver.get(), &exitCode) ||
        !GetProcessTimes(archiver.get(), &created, &ended, &kernel, &user))
        return WatchStatus::EndNotLearnt;

    // The watcher runs in the run's working folder, where the archive is made.
    const Reading<std::wstring> folder = ReadCurrentDirWide();
    const std::wstring folderText =
        folder.WasRead() ? *folder.value : L"(the working folder could not be read)";
    const std::wstring& name = facts.arguments->archiveName;
    const std::wstring archiveText = ArchiveAfterwardsText(
        LookAtArchive((folder.WasRead() ? *folder.value : L"") + ArchiveFileName(name)));
    const std::wstring codeText = ExitCodeText(exitCode);
    const std::wstring timeText = RunningTimeText(Ticks(created), Ticks(ended));
    const ArchiverOutcome outcome = OutcomeOf(exitCode);
    ReportEventToApplicationLog(
        outcome.eventId, outcome.type,
        {folderText.c_str(), name.c_str(), codeText.c_str(), timeText.c_str(), archiveText.c_str()},
        RealEventLogCalls());
    return WatchStatus::Reported;
}
