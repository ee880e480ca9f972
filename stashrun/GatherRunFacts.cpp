#include "stashrun/GatherRunFacts.h"

#include "win32_boundary/Handles.h"
#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlCommandLine.h"
#include "stashrun/mdlFolderRules.h"
#include "stashrun/registry/clsRegister.h"
#include "stashrun/sysinfo/clsSystemInfo.h"

#include <cwchar>
#include <optional>
#include <string>

namespace {

// The default value of the archiver key through RegOpenKeyExW and RegQueryValueExW. A key
// or value that is not there is a value not present; any other failure is a failed read.
Reading<RegistryValue> ArchiverValueWide() {
    HKEY opened = nullptr;
    LONG status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kArchiverKeyPath, 0, KEY_QUERY_VALUE, &opened);
    if (status == ERROR_FILE_NOT_FOUND)
        return ReadAs(RegistryValue{});
    if (status != ERROR_SUCCESS)
        return FailedWith<RegistryValue>(static_cast<DWORD>(status));
    const UniqueKey key{opened};
    RegistryValue value;
    DWORD bytes = 0;
    status = RegQueryValueExW(key.get(), nullptr, nullptr, &value.type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return ReadAs(RegistryValue{});
    if (status != ERROR_SUCCESS)
        return FailedWith<RegistryValue>(static_cast<DWORD>(status));
    value.present = true;
    if (value.type != REG_SZ)
        return ReadAs(std::move(value));
    // Room for a NUL the value may lack; a value that grew between the two calls is a
    // failed read, not a shorter text.
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD type = REG_NONE;
    status = RegQueryValueExW(key.get(), nullptr, nullptr, &type,
                              reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status != ERROR_SUCCESS)
        return FailedWith<RegistryValue>(static_cast<DWORD>(status));
    buffer.resize(bytes / sizeof(wchar_t));
    value.text = buffer.substr(0, buffer.find(L'\0'));
    return ReadAs(std::move(value));
}

// A file or folder opened for nothing but questions about it: for its attributes only,
// sharing everything, so that no other program is disturbed; FILE_FLAG_BACKUP_SEMANTICS lets
// a folder open too, and `flags` may add FILE_FLAG_OPEN_REPARSE_POINT. An empty owner when it
// does not open (GetLastError says why).
UniqueHandle OpenForQuestions(const std::wstring& path, DWORD flags = 0) {
    const HANDLE opened = CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    return UniqueHandle{opened == INVALID_HANDLE_VALUE ? nullptr : opened};
}

Reading<FileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info))
        return FailedWith<FileIdentity>(GetLastError());
    return ReadAs(FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow});
}

// The identity of the file a path names.
Reading<FileIdentity> IdentityOf(const std::wstring& path) {
    const UniqueHandle file = OpenForQuestions(path);
    return file ? IdentityOf(file.get()) : FailedWith<FileIdentity>(GetLastError());
}

// The final path of an open file or folder, normalised, with its DOS drive ("\\?\C:\windows").
// The call gives the length without the NUL, or the size it needs when the buffer is too small.
Reading<std::wstring> FinalPath(HANDLE file) {
    DWORD size = MAX_PATH;
    for (;;) {
        std::wstring buffer(size, L'\0');
        const DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), size,
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return FailedWith<std::wstring>(GetLastError());
        if (length < size) {
            buffer.resize(length);
            return ReadAs(std::move(buffer));
        }
        size = length;
    }
}

Reading<std::wstring> FinalPathOf(const std::wstring& path) {
    const UniqueHandle folder = OpenForQuestions(path);
    return folder ? FinalPath(folder.get()) : FailedWith<std::wstring>(GetLastError());
}

// "Global\stashrun.backup.<volume serial>.<file index>", in hexadecimal digits.
std::wstring BackupClaimName(const FileIdentity& folder) {
    wchar_t name[64]{};
    swprintf(name, 64, L"Global\\stashrun.backup.%08lX.%08lX%08lX", folder.volumeSerial,
             folder.indexHigh, folder.indexLow);
    return name;
}

// Creates the folder's claim, or finds it made by another run. CreateEventW gives the event
// that exists already with ERROR_ALREADY_EXISTS, and ERROR_ACCESS_DENIED when it was made by
// another account (a scheduled task's) whose event this one may not open.
FolderClaim ClaimFolder(HANDLE folder) {
    FolderClaim claim;
    const Reading<FileIdentity> identity = IdentityOf(folder);
    if (!identity.WasRead()) {
        claim.state = FailedWith<Claim>(identity.error);
        return claim;
    }
    // Only ERROR_ALREADY_EXISTS after the call says the event was there; the last error is
    // cleared right before it, so that no earlier call's error can be read as that.
    const std::wstring name = BackupClaimName(*identity.value);
    SetLastError(ERROR_SUCCESS);
    UniqueHandle event{CreateEventW(nullptr, TRUE, FALSE, name.c_str())};
    const DWORD error = GetLastError();
    if (event && error != ERROR_ALREADY_EXISTS) {
        claim.state = ReadAs(Claim::Taken);
        claim.event = std::move(event);
    } else if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
        claim.state = ReadAs(Claim::HeldElsewhere);
    } else {
        claim.state = FailedWith<Claim>(error);
    }
    return claim;
}

// A Windows folder (GetWindowsDirectoryW, GetSystemWindowsDirectoryW) by its final path.
// Windows keeps its name within MAX_PATH.
Reading<std::wstring> WindowsFolder(UINT(WINAPI* call)(LPWSTR, UINT)) {
    std::wstring buffer(MAX_PATH, L'\0');
    const UINT length = call(buffer.data(), MAX_PATH);
    if (length == 0)
        return FailedWith<std::wstring>(GetLastError());
    if (length >= MAX_PATH)
        return FailedWith<std::wstring>(ERROR_INSUFFICIENT_BUFFER);
    buffer.resize(length);
    return FinalPathOf(buffer);
}

// exl.log in the folder, opened for reading with the sharing the archiver uses for it
// (others may read and write it meanwhile) and closed at once. Its content is never read.
Reading<ListFile> ExclusionList(const std::wstring& workDir) {
    const std::wstring path = workDir + kExclusionList;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return ReadAs(ListFile::Folder);
    const HANDLE opened =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE) {
        const UniqueHandle closedAtOnce{opened};
        return ReadAs(ListFile::Openable);
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return ReadAs(ListFile::Missing);
    return FailedWith<ListFile>(error);
}

// A name that the archiver writes to, looked at as itself (ReadNameAsItself). A name that
// does not open is tried once more with CREATE_NEW, which follows no link either: a name that
// nothing holds is then made, and removed again as its handle closes
// (FILE_FLAG_DELETE_ON_CLOSE); a name that something holds out of the run's sight (under
// Wine, a link that points nowhere neither opens nor lists) cannot be created.
Reading<OutputFile> OutputAt(const std::wstring& path) {
    const Reading<BY_HANDLE_FILE_INFORMATION> info = ReadNameAsItself(path);
    if (info.WasRead())
        return ReadAs(OutputOf(info.value->dwFileAttributes, info.value->nNumberOfLinks));
    if (info.error != ERROR_FILE_NOT_FOUND)
        return FailedWith<OutputFile>(info.error);
    const HANDLE made = CreateFileW(
        path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
        const UniqueHandle removedAtOnce{made};
        return ReadAs(OutputFile{OutputKind::Absent});
    }
    const DWORD madeError = GetLastError();
    if (madeError == ERROR_FILE_EXISTS || madeError == ERROR_ALREADY_EXISTS)
        return ReadAs(OutputFile{OutputKind::Unseen});
    return FailedWith<OutputFile>(madeError);
}

// Text that a call gives empty when it fails, without saying why: empty text is a failed read.
Reading<std::wstring> EmptyIsUnread(std::wstring text) {
    return text.empty() ? FailedWith<std::wstring>(ERROR_SUCCESS) : ReadAs(std::move(text));
}

// What clsSystemInfo gives the run; not read when it cannot be created. Only the construction
// is guarded, and only against the failure it documents: Shlwapi.dll or its DllGetVersion
// missing. Anything else is unexpected and ends the run as such.
Reading<SystemInfoFacts> SystemInfo() {
    std::optional<clsSystemInfo> info;
    try {
        info.emplace();
    } catch (const ShellVersionUnavailable&) {
        return FailedWith<SystemInfoFacts>(ERROR_SUCCESS);
    }
    return ReadAs(SystemInfoFacts{EmptyIsUnread(info->ComputerName())});
}

Reading<std::wstring> ComputerNameWide() {
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!GetComputerNameW(buffer.data(), &size)) {
        const DWORD error = GetLastError();
        if (error != ERROR_BUFFER_OVERFLOW)
            return FailedWith<std::wstring>(error);
        buffer.assign(size, L'\0'); // size now holds what the name needs
        if (!GetComputerNameW(buffer.data(), &size))
            return FailedWith<std::wstring>(GetLastError());
    }
    buffer.resize(size);
    return ReadAs(buffer.substr(0, buffer.find(L'\0')));
}

} // namespace

Reading<FileIdentity> ArchiverFileOf(const Reading<RegistryValue>& value) {
    if (!value.WasRead())
        return {};
    const std::wstring path = UnquotedPath(value.value->text);
    return path.empty() ? Reading<FileIdentity>{} : IdentityOf(StartedProgramPath(path));
}

Reading<FileIdentity> ReadRegisteredArchiverFile() {
    return ArchiverFileOf(ArchiverValueWide());
}

Reading<FileIdentity> ReadFileIdentity(const std::wstring& path) {
    return IdentityOf(path);
}

Reading<FileIdentity> ReadThisProgramFile() {
    const Reading<std::wstring> path = ReadThisProgramPath();
    return path.WasRead() ? IdentityOf(*path.value) : FailedWith<FileIdentity>(path.error);
}

Reading<BY_HANDLE_FILE_INFORMATION> ReadNameAsItself(const std::wstring& path) {
    const UniqueHandle file = OpenForQuestions(path, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!file)
        return FailedWith<BY_HANDLE_FILE_INFORMATION>(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info))
        return FailedWith<BY_HANDLE_FILE_INFORMATION>(GetLastError());
    return ReadAs(info);
}

Reading<std::wstring> ReadThisProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return FailedWith<std::wstring>(GetLastError());
        if (length < path.size()) {
            path.resize(length);
            return ReadAs(std::move(path));
        }
        path.resize(path.size() * 2); // cut short: the path is longer
    }
}

Reading<DWORD> WindowStationFlags() noexcept {
    // The station handle belongs to the process; it is not closed.
    USEROBJECTFLAGS flags{};
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   nullptr))
        return FailedWith<DWORD>(GetLastError());
    return ReadAs(flags.dwFlags);
}

RunFacts GatherRunFacts() {
    RunFacts facts;

    // The archiver: through the registry class, and again through the W calls.
    facts.archiverAnsi = EmptyIsUnread(
        clsRegister{}.LoadFromReg(HKEY_LOCAL_MACHINE, kArchiverKeyPath, L"")); // default value
    facts.archiverWide = ArchiverValueWide();
    facts.archiverFile = ArchiverFileOf(facts.archiverWide);
    facts.thisProgram = ReadThisProgramFile();

    // The working folder.
    facts.workDirAnsi = ReadCurrentDirAnsi();
    facts.workDirWide = ReadCurrentDirWide();
    if (facts.workDirWide.WasRead()) {
        // One open folder for its final path and for the claim on it.
        const UniqueHandle folder = OpenForQuestions(*facts.workDirWide.value);
        if (folder) {
            facts.workDirFinal = FinalPath(folder.get());
            facts.claim = ClaimFolder(folder.get());
        } else {
            const DWORD error = GetLastError();
            facts.workDirFinal = FailedWith<std::wstring>(error);
            facts.claim.state = FailedWith<Claim>(error);
        }
        facts.listFile = ExclusionList(*facts.workDirWide.value);
    }
    facts.windowsDir = WindowsFolder(&GetWindowsDirectoryW);
    facts.systemWindowsDir = WindowsFolder(&GetSystemWindowsDirectoryW);

    GetLocalTime(&facts.clock);

    facts.systemInfo = SystemInfo();
    facts.computerWide = ComputerNameWide();

    // The archiver's outputs, by this hour's archive name, while the claim is this run's. The
    // archive's file is looked at only under a name fit for a file (a computer's name with a
    // colon would name a stream of another file): the decision refuses any other.
    if (facts.computerWide.WasRead())
        facts.archiveName = ReadAs(ArchiveName(facts.clock, *facts.computerWide.value));
    if (facts.workDirWide.WasRead() && facts.claim.state.value == Claim::Taken) {
        const std::wstring& folder = *facts.workDirWide.value;
        if (facts.archiveName.WasRead() && IsFileNamePart(*facts.computerWide.value))
            facts.archiveFile = OutputAt(folder + ArchiveFileName(*facts.archiveName.value));
        facts.errorLog = OutputAt(folder + kErrorLog);
    }

    facts.windowStationFlags = WindowStationFlags();
    return facts;
}
