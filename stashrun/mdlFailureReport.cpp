#include "stashrun/mdlFailureReport.h"

#include "stashrun/mdlCommandLine.h"

#include <iterator>

namespace {

const std::wstring kNoBackup = L"No backup was made: ";
const std::wstring kStartAgain = L", then start stashrun again.";

std::wstring ArchiverKey() {
    return std::wstring(L"HKEY_LOCAL_MACHINE\\") + kArchiverKeyPath;
}

// A registered path that stashrun will not start: what it is, the path, why not, and how
// to set it right.
std::wstring RefusedArchiverText(const std::wstring& what, const std::wstring& archiverPath,
                                 const std::wstring& why) {
    return kNoBackup + what + L"\n\nThe registry names it as\n" + archiverPath + L"\n\n" + why +
           L"\n\nSet the default value of the registry key\n" + ArchiverKey() +
           L"\nto the full path of WinRAR.exe" + kStartAgain;
}

} // namespace

std::wstring NotRegisteredText() {
    return kNoBackup + L"WinRAR is not registered on this computer.\n\n" +
           L"stashrun looks for the archiver in the default value of the registry key\n" +
           ArchiverKey() + L"\nand found no path there.\n\n" +
           L"Install WinRAR (its setup writes that value), or set the value to the full path "
           L"of WinRAR.exe" +
           kStartAgain;
}

std::wstring NotPlainPathText(DWORD type) {
    return kNoBackup + L"WinRAR is registered, but not as a plain path.\n\n" +
           L"The default value of the registry key\n" + ArchiverKey() + L"\nis of type " +
           RegTypeName(type) +
           L". stashrun takes the archiver's path only from a string value (REG_SZ) that "
           L"holds the path itself, without variables such as %ProgramFiles%.\n\n" +
           L"Set the value as a string (REG_SZ) to the full path of WinRAR.exe" + kStartAgain;
}

std::wstring NotFullPathText(const std::wstring& archiverPath) {
    return RefusedArchiverText(
        L"the registered archiver path is not a full path.", archiverPath,
        L"stashrun starts the archiver only by a full path, with its drive or network share "
        L"(such as C:\\Program Files\\WinRAR\\WinRAR.exe): Windows would look for any other "
        L"name first in stashrun's own folder and in the folder being backed up, where any file "
        L"may lie.");
}

std::wstring NotStartedText(const std::wstring& archiverPath, const std::wstring& systemErrorText) {
    return kNoBackup + L"the archiver could not be started.\n\n" + L"The registry names it as\n" +
           archiverPath + L"\nand Windows reported: " + systemErrorText + L"\n\n" +
           L"Check that WinRAR is installed at that path, or correct the default value of the "
           L"registry key\n" +
           ArchiverKey() + kStartAgain;
}

std::wstring SystemInfoUnavailableText() {
    return kNoBackup +
           L"the computer's name, which goes into the archive's name, could not "
           L"be read.\n\n" +
           L"Reading the system information needs the Windows library Shlwapi.dll with its "
           L"function DllGetVersion, and it is missing or damaged.\n\n" +
           L"Repair the Windows installation so that Shlwapi.dll is present in the system "
           L"folder" +
           kStartAgain;
}

std::wstring NameNotExactText(const std::wstring& what, const std::wstring& name) {
    return kNoBackup + L"the " + what + L" cannot be handed to WinRAR exactly.\n\n" + L"It is\n" +
           name + L"\n\n" +
           L"This version of Windows passes names to programs in its ANSI code page, which "
           L"lacks some of these characters: WinRAR would be handed another name.\n\n" +
           L"Use a name of characters that the code page holds, or run stashrun on Windows 10 "
           L"version 1903 or later, which passes every name in UTF-8" +
           kStartAgain;
}

std::wstring StrayQuoteText(const std::wstring& what, const std::wstring& name,
                            const std::wstring& advice) {
    return kNoBackup + L"a double quote in the " + what +
           L" would split WinRAR's command line.\n\n" + L"It is\n" + name + L"\n\n" +
           L"The command line puts each name between double quotes, so none of them may hold "
           L"one of its own.\n\n" +
           advice + kStartAgain;
}

std::wstring RegisteredQuoteAdvice() {
    return L"Remove the double quote from the default value of the registry key\n" + ArchiverKey() +
           L"\n(one pair around the whole path is allowed)";
}

std::wstring BatchFileText(const std::wstring& archiverPath) {
    return RefusedArchiverText(
        L"the registered archiver is a batch file, not a program.", archiverPath,
        L"Windows runs a batch file (.bat, .cmd) through cmd.exe, which reads the command line "
        L"once more and replaces %...% in it: a folder named %PATH% would hand WinRAR the whole "
        L"search path. stashrun starts only a program.");
}

std::wstring ArchiverIsThisProgramText(const std::wstring& archiverPath) {
    return RefusedArchiverText(L"the registered archiver is stashrun itself.", archiverPath,
                               L"That is this very program: each run would start the next, "
                               L"without end.");
}

std::wstring NotAFileNameText(const std::wstring& computerName) {
    return kNoBackup + L"the computer's name cannot stand in the archive's name.\n\n" +
           L"The computer is named\n" + computerName + L"\n\n" +
           L"It holds one of the characters \\ / : * ? \" < > | or a control character, which "
           L"no file name may hold: WinRAR would be handed another archive name, or another "
           L"command line. Windows itself does not give a computer such a name; it comes from "
           L"the registry (HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName"
           L").\n\nRename the computer in the System settings" +
           kStartAgain;
}

std::wstring NotReadText(const std::wstring& what, const std::wstring& reason,
                         const std::wstring& advice) {
    return kNoBackup + L"the " + what + L" could not be read.\n\nWindows reported: " + reason +
           L"\n\n" + advice + kStartAgain;
}

std::wstring NotReadThroughAnsiText(const std::wstring& what, const std::wstring& wideForm,
                                    const std::wstring& advice) {
    return kNoBackup + L"the " + what +
           L" could not be read in the form that is handed to WinRAR.\n\n" + L"It is\n" + wideForm +
           L"\n\n" +
           L"Windows gives it through its Unicode call, but its ANSI call, through which "
           L"WinRAR's command line is made, gives nothing.\n\n" +
           advice + kStartAgain;
}

namespace {

const std::wstring kWhatToList =
    L"Create exl.log there, one name or wildcard a line: it may be empty; list backup_*.rar in "
    L"it, so that earlier backups are not packed again";

} // namespace

std::wstring NoExclusionListText(const std::wstring& workDir) {
    return kNoBackup + L"there is no exl.log in\n" + workDir + L"\n\n" +
           L"WinRAR does not run without its exclusion list.\n\n" + kWhatToList + kStartAgain;
}

std::wstring ExclusionListIsFolderText(const std::wstring& workDir) {
    return kNoBackup + L"exl.log in\n" + workDir + L"\nis a folder, not a file.\n\n" +
           L"WinRAR does not run without its exclusion list.\n\n" + L"Rename that folder. " +
           kWhatToList + kStartAgain;
}

std::wstring ExclusionListRefusedText(const std::wstring& workDir, const std::wstring& reason) {
    return kNoBackup + L"exl.log in\n" + workDir + L"\ncannot be opened for reading.\n\n" +
           L"Windows reported: " + reason + L"\n\n" +
           L"WinRAR does not run without its exclusion list.\n\n" +
           L"Give the user who runs stashrun the right to read exl.log, or close the program "
           L"that holds it locked" +
           kStartAgain;
}

std::wstring WindowsFolderText(const std::wstring& workDir) {
    return kNoBackup + L"stashrun was started in\n" + workDir +
           L"\na folder of Windows itself.\n\n" +
           L"A scheduled task starts there when its \"Start in\" is empty: set \"Start in\" to "
           L"the folder to back up, or start stashrun from that folder" +
           kStartAgain;
}

std::wstring UnexpectedFailureText(const std::wstring& what) {
    return kNoBackup + L"the run stopped on an unexpected error:\n" + what + L"\n\n" +
           L"Start stashrun again; if this message comes back, pass its text on to whoever "
           L"looks after this computer.";
}

std::wstring SystemErrorText(DWORD error) {
    wchar_t buffer[512]{};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, buffer, 512, nullptr);
    std::wstring text(buffer, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    const std::wstring code = L"error " + std::to_wstring(error);
    return text.empty() ? code : text + L" (" + code + L")";
}

std::wstring RegTypeName(DWORD type) {
    static const wchar_t* const kNames[] = {
        L"REG_NONE",
        L"REG_SZ",
        L"REG_EXPAND_SZ",
        L"REG_BINARY",
        L"REG_DWORD",
        L"REG_DWORD_BIG_ENDIAN",
        L"REG_LINK",
        L"REG_MULTI_SZ",
        L"REG_RESOURCE_LIST",
        L"REG_FULL_RESOURCE_DESCRIPTOR",
        L"REG_RESOURCE_REQUIREMENTS_LIST",
        L"REG_QWORD",
    };
    return type < std::size(kNames) ? kNames[type] : L"type " + std::to_wstring(type);
}

bool ShowsFailureBox(std::optional<DWORD> windowStationFlags) noexcept {
    return windowStationFlags && (*windowStationFlags & WSF_VISIBLE) != 0;
}
