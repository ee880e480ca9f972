/*
 * Builds the wording of the message a failed run leaves behind: what stopped the backup, the name
 * or Windows error concerned, and what the user can do. Each report is joined from fixed sentences
 * and the caller's pieces by Text, opens with kNoBackup and, except for the unexpected error,
 * closes with kStartAgain. Two helpers supply words for the pieces: SystemErrorText turns an error
 * code into a phrase, RegTypeName a registry type into its name. Nothing here shows a box or keeps
 * changing state; ShowsFailureBox only answers whether a box makes sense. Joining text allocates,
 * so a report can itself fail with std::bad_alloc, the case kFixedFailureText is for.
 */
#include "stashrun/mdlFailureReport.h"

#include "stashrun/mdlCommandLine.h"

#include <initializer_list>
#include <iterator>
#include <string_view>

namespace {

// One text of many pieces, made in one go: the reports are long, and a chain of + would
// make a string for every step.
std::wstring Text(std::initializer_list<std::wstring_view> pieces) {
    // The first pass only adds up the lengths, so that the reserve below gets the final size and
    // the appends of the second pass never reallocate.
    size_t size = 0;
    for (const std::wstring_view piece : pieces)
        size += piece.size();
    std::wstring text;
    text.reserve(size);
    for (const std::wstring_view piece : pieces)
        text += piece;
    return text;
}

// Ends in a colon and a space: the piece after it continues the same sentence.
constexpr wchar_t kNoBackup[] = L"No backup was made: ";
// Begins with a comma because it finishes the advice before it. That advice must therefore end
// without a full stop, or the text would read "WinRAR.exe., then start stashrun again."
constexpr wchar_t kStartAgain[] = L", then start stashrun again.";
// Its closing backslash is the separator to kArchiverKeyPath, which directly follows it in each
// text that names the key.
constexpr wchar_t kKeyRoot[] = L"HKEY_LOCAL_MACHINE\\";
// Carries its own blank line, so the piece after it starts a new paragraph without adding one.
constexpr wchar_t kNoListNoRun[] = L"WinRAR does not run without its exclusion list.\n\n";
constexpr wchar_t kWhatToList[] = L"Create exl.log there: it may be empty; list backup_*.rar in "
                                  L"it, so that earlier backups are not packed again";

// A registered path that stashrun will not start: what it is, the path, why not, and how
// to set it right.
std::wstring RefusedArchiverText(std::wstring_view what, std::wstring_view archiverPath,
                                 std::wstring_view why) {
    // `what` and `why` are whole sentences with their full stops, while the last paragraph is the
    // same for each refusal: the registry value is what has to change, whatever is wrong with the
    // path.
    return Text({kNoBackup, what, L"\n\nThe registry names it as\n", archiverPath, L"\n\n", why,
                 L"\n\nSet the default value of the registry key\n", kKeyRoot, kArchiverKeyPath,
                 L"\nto the full path of WinRAR.exe", kStartAgain});
}

} // namespace

std::wstring NotRegisteredText() {
    return Text({kNoBackup,
                 L"WinRAR is not registered on this computer.\n\n"
                 L"stashrun looks for the archiver in the default value of the registry key\n",
                 kKeyRoot, kArchiverKeyPath,
                 L"\nand found no path there.\n\n"
                 L"Install WinRAR (its setup writes that value), or set the value to the full "
                 L"path of WinRAR.exe",
                 kStartAgain});
}

std::wstring NotPlainPathText(DWORD type) {
    // RegTypeName returns a temporary string, and the list holds only a view of it. That is
    // enough, because the temporary lives until the end of the return statement and Text has
    // copied it by then; a view kept in a variable of its own would dangle. Type 2, for example,
    // gives "is of type REG_EXPAND_SZ."
    return Text({kNoBackup,
                 L"WinRAR is registered, but not as a plain path.\n\n"
                 L"The default value of the registry key\n",
                 kKeyRoot, kArchiverKeyPath, L"\nis of type ", RegTypeName(type),
                 L". stashrun takes the archiver's path only from a string value (REG_SZ) that "
                 L"holds the path itself, without variables such as %ProgramFiles%.\n\n"
                 L"Set the value as a string (REG_SZ) to the full path of WinRAR.exe",
                 kStartAgain});
}

std::wstring NotFullPathText(std::wstring_view archiverPath) {
    return RefusedArchiverText(
        L"the registered archiver path is not a full path.", archiverPath,
        L"stashrun starts the archiver only by a full path, with its drive or network share "
        L"(such as C:\\Program Files\\WinRAR\\WinRAR.exe): Windows would look for any other "
        L"name first in stashrun's own folder and in the folder being backed up, where any file "
        L"may lie.");
}

std::wstring NotStartedText(std::wstring_view archiverPath, std::wstring_view systemErrorText) {
    // `systemErrorText` sits in the middle of the text, with the blank line after it added here,
    // so it should bring no line break of its own; SystemErrorText strips them.
    return Text({kNoBackup, L"the archiver could not be started.\n\nThe registry names it as\n",
                 archiverPath, L"\nand Windows reported: ", systemErrorText,
                 L"\n\nCheck that WinRAR is installed at that path, or correct the default value "
                 L"of the registry key\n",
                 kKeyRoot, kArchiverKeyPath, kStartAgain});
}

std::wstring SystemInfoUnavailableText() {
    return Text({kNoBackup,
                 L"the computer's name, which goes into the archive's name, could not be "
                 L"read.\n\n"
                 L"Reading the system information needs the Windows library Shlwapi.dll with its "
                 L"function DllGetVersion, and it is missing or damaged.\n\n"
                 L"Repair the Windows installation so that Shlwapi.dll is present in the system "
                 L"folder",
                 kStartAgain});
}

std::wstring NameNotExactText(std::wstring_view what, std::wstring_view name) {
    // `what` comes without an article, since "the " is put before it. The report is wide text
    // throughout, so the characters that the code page lacks are still there in `name` for the
    // user to see.
    return Text({kNoBackup, L"the ", what, L" cannot be handed to WinRAR exactly.\n\nIt is\n", name,
                 L"\n\nThis version of Windows passes names to programs in its ANSI code page, "
                 L"which lacks some of these characters: WinRAR would be handed another "
                 L"name.\n\n"
                 L"Use a name of characters that the code page holds, or run stashrun on "
                 L"Windows 10 version 1903 or later, which passes every name in UTF-8",
                 kStartAgain});
}

std::wstring StrayQuoteText(std::wstring_view what, std::wstring_view name,
                            std::wstring_view advice) {
    // `advice` is the last piece before kStartAgain, so it follows the same rule as the fixed
    // advice: no full stop at its end.
    return Text({kNoBackup, L"a double quote in the ", what,
                 L" would split WinRAR's command line.\n\nIt is\n", name,
                 L"\n\nThe command line puts each name between double quotes, so none of them "
                 L"may hold one of its own.\n\n",
                 advice, kStartAgain});
}

std::wstring RegisteredQuoteAdvice() {
    // Only a fragment, meant as the `advice` of StrayQuoteText: it has neither kNoBackup nor
    // kStartAgain, which that function adds, and so ends without a full stop.
    return Text({L"Remove the double quote from the default value of the registry key\n", kKeyRoot,
                 kArchiverKeyPath, L"\n(one pair around the whole path is allowed)"});
}

std::wstring BatchFileText(std::wstring_view archiverPath) {
    return RefusedArchiverText(
        L"the registered archiver is a batch file, not a program.", archiverPath,
        L"Windows would run it through cmd.exe, which replaces %...% in the command line (a "
        L"folder named %PATH% would become the search path). The archiver must be a program.");
}

std::wstring ArchiverIsThisProgramText(std::wstring_view archiverPath) {
    return RefusedArchiverText(L"the registered archiver is stashrun itself.", archiverPath,
                               L"Each run would start the next, without end.");
}

std::wstring NotAFileNameText(std::wstring_view computerName) {
    return Text({kNoBackup, L"the computer's name cannot stand in the archive's name.\n\nIt is\n",
                 computerName,
                 L"\n\nIt holds a character that no file name may hold (\\ / : * ? \" < > |), and "
                 L"WinRAR would be handed another name or command line.\n\nRename the computer",
                 kStartAgain});
}

std::wstring NotReadText(std::wstring_view what, std::wstring_view reason,
                         std::wstring_view advice) {
    return Text({kNoBackup, L"the ", what, L" could not be read.\n\nWindows reported: ", reason,
                 L"\n\n", advice, kStartAgain});
}

std::wstring NotReadThroughAnsiText(std::wstring_view what, std::wstring_view wideForm,
                                    std::wstring_view advice) {
    // Shows the wide form because it is the only one there is: the ANSI call gave nothing to
    // print.
    return Text({kNoBackup, L"the ", what,
                 L" could not be read in the form that is handed to WinRAR (the ANSI call gives "
                 L"nothing).\n\nIt is\n",
                 wideForm, L"\n\n", advice, kStartAgain});
}

std::wstring NoExclusionListText(std::wstring_view workDir) {
    return Text({kNoBackup, L"there is no exl.log in\n", workDir, L"\n\n", kNoListNoRun,
                 kWhatToList, kStartAgain});
}

std::wstring ExclusionListIsFolderText(std::wstring_view workDir) {
    // The renaming comes first because a file named exl.log cannot be created while a folder holds
    // that name.
    return Text({kNoBackup, L"exl.log in\n", workDir, L"\nis a folder, not a file.\n\n",
                 kNoListNoRun, L"Rename that folder. ", kWhatToList, kStartAgain});
}

std::wstring ExclusionListRefusedText(std::wstring_view workDir, std::wstring_view reason) {
    // Leaves out kWhatToList, unlike its two neighbours: here the file exists, and only access to
    // it is lacking.
    return Text({kNoBackup, L"exl.log in\n", workDir,
                 L"\ncannot be opened for reading.\n\nWindows reported: ", reason, L"\n\n",
                 kNoListNoRun,
                 L"Let the user who runs stashrun read exl.log, or close the program that locks it",
                 kStartAgain});
}

std::wstring WindowsFolderText(std::wstring_view workDir) {
    return Text({kNoBackup, L"stashrun was started in\n", workDir,
                 L"\na folder of Windows itself.\n\n"
                 L"A scheduled task starts there when its \"Start in\" is empty: set \"Start in\" "
                 L"to the folder to back up",
                 kStartAgain});
}

std::wstring BackupUnderWayText(std::wstring_view workDir) {
    return Text({kNoBackup, L"a backup of\n", workDir,
                 L"\nis still being made.\n\nAn archiver that an earlier run of stashrun started "
                 L"for this folder has not finished yet; a second one would write into the same "
                 L"archive.\n\nWait until it has finished (a scheduled task should repeat no more "
                 L"often than a backup takes)",
                 kStartAgain});
}

std::wstring UnexpectedFailureText(std::wstring_view what) {
    // Does without kStartAgain, since its advice already opens with starting again and ends as a
    // full sentence.
    return Text({kNoBackup, L"the run stopped on an unexpected error:\n", what,
                 L"\n\nStart stashrun again; if this message comes back, pass its text on to "
                 L"whoever looks after this computer."});
}

std::wstring SystemErrorText(DWORD error) {
    wchar_t buffer[512]{};
    // FORMAT_MESSAGE_IGNORE_INSERTS is needed because system messages can hold inserts such as %1,
    // for which no arguments are passed here. The result is the length without the closing null,
    // or 0 on failure, which includes a message too long for the buffer; `text` is then empty.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, buffer, 512, nullptr);
    std::wstring text(buffer, length);
    // System messages usually end in a line break, which would tear the report apart where the
    // text is put in mid-sentence. The test for empty comes first because back() must not be
    // called on an empty string.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    const std::wstring code = L"error " + std::to_wstring(error);
    // Tested after the trimming, so a message of nothing but blanks also falls back to the bare
    // code. On an English system, code 5 gives "Access is denied.\r\n", trimmed and joined to
    // "Access is denied. (error 5)".
    return text.empty() ? code : Text({text, L" (", code, L")"});
}

std::wstring RegTypeName(DWORD type) {
    // The position in the table is the type's numeric value, from REG_NONE = 0 to REG_QWORD = 11,
    // so the order must stay and no entry may be left out.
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
    // DWORD is unsigned, so the upper bound is the only check the index needs: 11 still finds
    // REG_QWORD, 12 becomes "type 12".
    return type < std::size(kNames) ? kNames[type] : L"type " + std::to_wstring(type);
}

bool ShowsFailureBox(std::optional<DWORD> windowStationFlags) noexcept {
    // The optional is tested before it is dereferenced, so flags that could not be read give
    // false, the same as an invisible station.
    return windowStationFlags && (*windowStationFlags & WSF_VISIBLE) != 0;
}
