#include "stashrun/mdlFailureReport.h"

#include "stashrun/mdlAnsi.h"
#include "stashrun/mdlCommandLine.h"

namespace {

const std::wstring kNoBackup = L"No backup was made: ";
const std::wstring kStartAgain = L", then start stashrun again.";

std::wstring ArchiverKey() {
    return std::wstring(L"HKEY_LOCAL_MACHINE\\") + kArchiverKeyPath;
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

std::wstring UnexpectedFailureText(const std::wstring& what) {
    return kNoBackup + L"the run stopped on an unexpected error:\n" + what + L"\n\n" +
           L"Start stashrun again; if this message comes back, pass its text on to whoever "
           L"looks after this computer.";
}

void ShowFailureBox(const std::wstring& text) {
    MessageBoxA(nullptr, ToAnsi(text).c_str(), "stashrun", MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}
