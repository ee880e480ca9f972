#include "stashrun/GatherRunFacts.h"

#include "win32_boundary/Handles.h"
#include "win32_boundary/Ansi.h"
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

// The current directory through GetCurrentDirectoryA or GetCurrentDirectoryW. The first
// call gives the size with the terminating NUL, the second the length without; a directory
// that changes between the two gives a length that no longer fits, and counts as unread.
template <typename Char, typename Call>
Reading<std::basic_string<Char>> CurrentDirectory(Call call) {
    using Text = std::basic_string<Char>;
    const DWORD size = call(0, nullptr);
    if (size == 0)
        return FailedWith<Text>(GetLastError());
    Text buffer(size, Char{});
    const DWORD length = call(size, buffer.data());
    if (length == 0)
        return FailedWith<Text>(GetLastError());
    if (length >= size)
        return FailedWith<Text>(ERROR_INSUFFICIENT_BUFFER);
    buffer.resize(length);
    return ReadAs(std::move(buffer));
}

// A file or folder opened for nothing but questions about it: for its attributes only,
// sharing everything, so that no other program is disturbed; FILE_FLAG_BACKUP_SEMANTICS lets
// a folder open too. An empty owner when it does not open (GetLastError says why).
UniqueHandle OpenForQuestions(const std::wstring& path) {
    const HANDLE opened = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

Reading<FileIdentity> ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return FailedWith<FileIdentity>(GetLastError());
        if (length < path.size()) {
            path.resize(length);
            return IdentityOf(path);
        }
        path.resize(path.size() * 2); // cut short: the path is longer
    }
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

Reading<DWORD> WindowStationFlags() noexcept {
    // The station handle belongs to the process; it is not closed.
    USEROBJECTFLAGS flags{};
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   nullptr))
        return FailedWith<DWORD>(GetLastError());
    return ReadAs(flags.dwFlags);
}

Reading<std::wstring> ReadCurrentDirAnsi() {
    Reading<std::string> ansi = CurrentDirectory<char>(&GetCurrentDirectoryA);
    if (!ansi.WasRead())
        return FailedWith<std::wstring>(ansi.error);
    return ReadAs(WithTrailingBackslash(FromAnsi(*ansi.value)));
}

Reading<std::wstring> ReadCurrentDirWide() {
    Reading<std::wstring> wide = CurrentDirectory<wchar_t>(&GetCurrentDirectoryW);
    if (wide.WasRead())
        *wide.value = WithTrailingBackslash(std::move(*wide.value));
    return wide;
}

RunFacts GatherRunFacts() {
    RunFacts facts;

    // The archiver: through the registry class, and again through the W calls.
    facts.archiverAnsi = EmptyIsUnread(
        clsRegister{}.LoadFromReg(HKEY_LOCAL_MACHINE, kArchiverKeyPath, L"")); // default value
    facts.archiverWide = ArchiverValueWide();
    if (facts.archiverWide.WasRead()) {
        const std::wstring path = UnquotedPath(facts.archiverWide.value->text);
        if (!path.empty())
            facts.archiverFile = IdentityOf(StartedProgramPath(path));
    }
    facts.thisProgram = ThisProgram();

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

    facts.windowStationFlags = WindowStationFlags();
    return facts;
}
