/*
 * Turns a Failure into the full text of the message box. ReportOf picks one builder by the
 * failure's cause; the builder fills a Report from the failure's name, code and subject, and
 * Formatted joins the parts into paragraphs. The builders are stacked: Explained sets the basic
 * parts, AboutName adds a name, Reported adds the system's reason, and the specific reports call
 * these. What a failure's name and code hold depends on its cause, so each builder reads them in
 * its own way. Nothing is kept between calls.
 */
#include "stashrun/mdlReportText.h"

#include "stashrun/RunFacts.h"

#include <iterator>

namespace {

// A report in its parts, in the order the text gives them:
//
//     No backup was made: <failed>
//
//     <nameIntro>
//     <name>
//     and Windows reported: <windowsSaid>     (or, without a name, a paragraph of its own)
//
//     <why>
//
//     <advice>, then start stashrun again.
//
// An empty part is left out with its paragraph.
struct Report {
    // Ends with its own full stop, since Formatted adds none. It starts in lower case, unless with
    // a proper name, because it follows "No backup was made: ".
    std::wstring failed = {};    // what failed: the first sentence
    // Also decides whether the name appears at all: while this is empty, Formatted leaves out
    // `name` even if it is set.
    std::wstring nameIntro = {}; // introduces the name concerned, on a line of its own
    std::wstring name = {};
    std::wstring windowsSaid = {}; // what Windows reported
    std::wstring why = {};         // why that stops the run
    // Carries no closing full stop while thenStartAgain is true, because Formatted goes on with a
    // comma in the same sentence.
    std::wstring advice = {};      // what to do
    bool thenStartAgain = true;    // whether the advice ends in ", then start stashrun again."
};

// The first sentence and the advice are added without a check for empty text, so every builder has
// to supply both; the parts between them are optional.
std::wstring Formatted(const Report& report) {
    std::wstring text = L"No backup was made: " + report.failed;
    if (!report.nameIntro.empty()) {
        text += L"\n\n" + report.nameIntro + L"\n" + report.name;
        // With a name, the system's reason continues the name's paragraph and so begins with
        // "and"; without one it opens a paragraph of its own below.
        if (!report.windowsSaid.empty())
            text += L"\nand Windows reported: " + report.windowsSaid;
    } else if (!report.windowsSaid.empty()) {
        text += L"\n\nWindows reported: " + report.windowsSaid;
    }
    if (!report.why.empty())
        text += L"\n\n" + report.why;
    text += L"\n\n" + report.advice;
    if (report.thenStartAgain)
        text += L", then start stashrun again.";
    return text;
}

// The archiver's registry key, as the reports name it.
std::wstring ArchiverKey() {
    return std::wstring(L"HKEY_LOCAL_MACHINE\\") + kArchiverKeyPath;
}

// How the reports name each subject, and what they advise for it.
struct SubjectWords {
    // Has no article, so that it also fits behind other words; The() puts "the " in front.
    const wchar_t* what;          // "folder to back up"
    // Like ansiAdvice, it becomes Report::advice, so it has no closing full stop. The pointers
    // refer to string literals, which last as long as the program, and nobody has to free them.
    const wchar_t* notReadAdvice; // when it could not be read
    const wchar_t* ansiAdvice;    // when only the ANSI call could not read it
};

// An empty string means that no wording exists for that subject under that cause. Before a failure
// pairs the two, a text is needed here, because Formatted adds the advice unchecked.
SubjectWords WordsFor(Subject subject) {
    switch (subject) {
    case Subject::ArchiverValue:
        return {L"archiver's registry value",
                L"Let the user who runs stashrun read the registry key", L""};
    case Subject::ArchiverPath:
        return {L"archiver's path", L"", L"Check the default value of the registry key"};
    case Subject::Folder:
        return {L"folder to back up", L"Start stashrun in a folder that its user may open",
                L"Give the folder a shorter path or a plain name"};
    case Subject::FolderFinalPath:
        return {L"final path of the folder to back up",
                L"Start stashrun in a folder that its user may open", L""};
    case Subject::FolderIdentity:
        return {L"identity of the folder to back up",
                L"Start stashrun in a folder on a local or network drive", L""};
    case Subject::WindowsFolder:
        return {L"Windows folder", L"Repair the Windows installation", L""};
    case Subject::Computer:
        return {L"computer's name", L"Check the computer's name in the System settings",
                L"Give the computer a name of at most 15 characters"};
    }
    // Reached only by a value outside the listed subjects. The switch has no default label, so a
    // compiler that checks enumerations can point out a new subject without a case.
    return {L"", L"", L""};
}

// The system's reason for a failure; a call that failed without saying why, or that gave
// empty text where there must be some, has none of its own.
std::wstring Reason(DWORD error) {
    // Without this test, code 0 would be given the system's message for success as the reason for
    // a failure.
    return error == ERROR_SUCCESS ? std::wstring(L"the answer was empty") : SystemErrorText(error);
}

constexpr wchar_t kRegistryNamesIt[] = L"The registry names it as";
constexpr wchar_t kItIs[] = L"It is";
constexpr wchar_t kNoListNoRun[] = L"WinRAR does not run without its exclusion list.";
// Shared by the reports of a missing list and of a folder in its place. It has no closing full
// stop, as it ends the advice that Formatted continues.
constexpr wchar_t kWhatToList[] = L"Create exl.log there: it may be empty; list backup_*.rar in "
                                  L"it, so that earlier backups are not packed again";

// The shapes of the reports, one builder each; a part that a shape lacks stays empty.

// What failed, why that stops the run (maybe nothing more to say), and what to do.
Report Explained(std::wstring failed, std::wstring why, std::wstring advice) {
    // The parts not set here keep their defaults: no name, no reason from Windows, and the closing
    // call to start again.
    Report report;
    report.failed = std::move(failed);
    report.why = std::move(why);
    report.advice = std::move(advice);
    return report;
}

// The same with the name concerned, introduced on a line of its own.
Report AboutName(std::wstring failed, const wchar_t* nameIntro, std::wstring name, std::wstring why,
                 std::wstring advice) {
    // `nameIntro` must not be empty, or the name would vanish from the text.
    Report report = Explained(std::move(failed), std::move(why), std::move(advice));
    report.nameIntro = nameIntro;
    report.name = std::move(name);
    return report;
}

// The same with what Windows reported, the system's reason for the error code.
Report Reported(Report report, DWORD code) {
    // Takes a finished report, so it can be put around any other builder, as NotStarted does with
    // AboutName and NotRead with Explained.
    report.windowsSaid = Reason(code);
    return report;
}

// A registered path that stashrun will not start: what it is, the path, why not, and how
// to set it right.
Report RefusedArchiver(std::wstring failed, const std::wstring& path, std::wstring why) {
    // The path is shown exactly as passed in, on its own line, so that the user can compare it
    // with the registry value that the advice tells them to set.
    return AboutName(std::move(failed), kRegistryNamesIt, path, std::move(why),
                     L"Set the default value of the registry key\n" + ArchiverKey() +
                         L"\nto the full path of WinRAR.exe");
}

// One report per cause, each from the failure's name, code and subject.

Report NotRegistered(const Failure&) {
    // Nothing here depends on the failure, so its name, code and subject may be left empty for
    // this cause.
    return Explained(L"WinRAR is not registered on this computer.",
                     L"stashrun looks for the archiver in the default value of the registry key\n" +
                         ArchiverKey() + L"\nand found no path there.",
                     L"Install WinRAR (its setup writes that value), or set the value to the full "
                     L"path of WinRAR.exe");
}

// The failure's code is a registry value type here, not an error code: 2 is shown as
// REG_EXPAND_SZ. Passing it to Reported would print an unrelated system message.
Report NotPlainPath(const Failure& failure) {
    return Explained(
        L"WinRAR is registered, but not as a plain path.",
        L"The default value of the registry key\n" + ArchiverKey() + L"\nis of type " +
            RegTypeName(failure.code) +
            L". stashrun takes the archiver's path only from a string value (REG_SZ) that "
            L"holds the path itself, without variables such as %ProgramFiles%.",
        L"Set the value as a string (REG_SZ) to the full path of WinRAR.exe");
}

Report NotFullPath(const Failure& failure) {
    return RefusedArchiver(
        L"the registered archiver path is not a full path.", failure.name,
        L"stashrun starts the archiver only by a full path, with its drive or network share "
        L"(such as C:\\Program Files\\WinRAR\\WinRAR.exe): Windows would look for any other "
        L"name first in stashrun's own folder and in the folder being backed up, where any "
        L"file may lie.");
}

// The percent signs are plain text. The report is joined with + and never goes through a format
// function here, so they need no doubling.
Report BatchFile(const Failure& failure) {
    return RefusedArchiver(
        L"the registered archiver is a batch file, not a program.", failure.name,
        L"Windows would run it through cmd.exe, which replaces %...% in the command line (a "
        L"folder named %PATH% would become the search path). The archiver must be a "
        L"program.");
}

Report ArchiverIsThisProgram(const Failure& failure) {
    return RefusedArchiver(L"the registered archiver is stashrun itself.", failure.name,
                           L"Each run would start the next, without end.");
}

// The empty `why` drops its paragraph. For code 2 the registered path is followed directly by "and
// Windows reported: " with the system's text and "(error 2)", then by the advice.
Report NotStarted(const Failure& failure) {
    return Reported(AboutName(L"the archiver could not be started.", kRegistryNamesIt, failure.name,
                              L"",
                              L"Check that WinRAR is installed at that path, or correct the "
                              L"default value of the registry key\n" +
                                  ArchiverKey()),
                    failure.code);
}

Report SystemInfoUnavailable(const Failure&) {
    return Explained(
        L"the computer's name, which goes into the archive's name, could not be read.",
        L"Reading the system information needs the Windows library Shlwapi.dll with its "
        L"function DllGetVersion, and it is missing or damaged.",
        L"Repair the Windows installation so that Shlwapi.dll is present in the system "
        L"folder");
}

// "the folder to back up" and so on: the subject as a report's sentence names it.
std::wstring The(Subject subject) {
    // The left side has to be a std::wstring, because two pointers to characters cannot be joined
    // with +.
    return std::wstring(L"the ") + WordsFor(subject).what;
}

// One text serves several subjects. For Subject::Computer and code 0 it says "the computer's name
// could not be read.", then "Windows reported: the answer was empty", then the advice from
// WordsFor.
Report NotRead(const Failure& failure) {
    return Reported(Explained(The(failure.subject) + L" could not be read.", L"",
                              WordsFor(failure.subject).notReadAdvice),
                    failure.code);
}

// Shows the name as failure.name holds it and leaves out the code. The advice comes from
// ansiAdvice, which is filled only for the archiver's path, the folder and the computer.
Report NotReadThroughAnsi(const Failure& failure) {
    return AboutName(The(failure.subject) + L" could not be read in the form that is handed to "
                                            L"WinRAR (the ANSI call gives nothing).",
                     kItIs, failure.name, L"", WordsFor(failure.subject).ansiAdvice);
}

// The advice is the same for each subject, so WordsFor supplies only the noun in the first
// sentence.
Report NameNotExact(const Failure& failure) {
    return AboutName(
        The(failure.subject) + L" cannot be handed to WinRAR exactly.", kItIs, failure.name,
        L"This version of Windows passes names to programs in its ANSI code page, which "
        L"lacks some of these characters: WinRAR would be handed another name.",
        L"Use a name of characters that the code page holds, or run stashrun on Windows "
        L"10 version 1903 or later, which passes every name in UTF-8");
}

// UnquotedPath has already taken off one pair around the whole registered value, which is why the
// advice allows such a pair. Every subject other than ArchiverPath is told to rename the folder,
// so a further subject with this cause would need a branch of its own.
Report StrayQuote(const Failure& failure) {
    return AboutName(L"a double quote in " + The(failure.subject) +
                         L" would split WinRAR's command line.",
                     kItIs, failure.name,
                     L"The command line puts each name between double quotes, so none of them "
                     L"may hold one of its own.",
                     failure.subject == Subject::ArchiverPath
                         ? L"Remove the double quote from the default value of the registry "
                           L"key\n" +
                               ArchiverKey() + L"\n(one pair around the whole path is allowed)"
                         : L"Rename the folder");
}

// The characters listed are the ones that IsFileNamePart searches for; a change to one list has to
// be made in the other too.
Report NotAFileName(const Failure& failure) {
    return AboutName(L"the computer's name cannot stand in the archive's name.", kItIs,
                     failure.name,
                     L"It holds a character that no file name may hold (\\ / : * ? \" < > |), "
                     L"and WinRAR would be handed another name or command line.",
                     L"Rename the computer");
}

// The name is the working folder here, not the path of exl.log. The two reports that follow read
// it the same way.
Report NoExclusionList(const Failure& failure) {
    return Explained(L"there is no exl.log in\n" + failure.name, kNoListNoRun, kWhatToList);
}

// The added sentence ends in a full stop so that kWhatToList can start the next one, which
// Formatted then completes.
Report ExclusionListIsFolder(const Failure& failure) {
    return Explained(L"exl.log in\n" + failure.name + L"\nis a folder, not a file.", kNoListNoRun,
                     std::wstring(L"Rename that folder. ") + kWhatToList);
}

// The code is the error from the attempt to open the list. The advice covers the two usual
// reasons, missing rights (error 5) and a lock held by another program (error 32).
Report ExclusionListRefused(const Failure& failure) {
    return Reported(Explained(L"exl.log in\n" + failure.name + L"\ncannot be opened for reading.",
                              kNoListNoRun,
                              L"Let the user who runs stashrun read exl.log, or close the "
                              L"program that locks it"),
                    failure.code);
}

// The cause does not tell which of the three positions applies, so the sentence names them all.
// The name is the folder in which the run was started.
Report WindowsFolder(const Failure& failure) {
    return Explained(L"stashrun was started in\n" + failure.name +
                         L"\nwhich is the Windows folder, a folder inside it, or a folder "
                         L"that holds it (such as the root of the system drive).",
                     L"stashrun never backs up Windows itself.",
                     L"Start stashrun in the folder to back up (a scheduled task whose "
                     L"\"Start in\" is empty starts in the system folder: set \"Start in\" "
                     L"to that folder)");
}

// ArchiveName goes down to the hour only: runs at 08:05 and 08:50 on the same day and computer get
// the same name, so a second archiver would write to the first one's file.
Report BackupUnderWay(const Failure& failure) {
    return Explained(L"a backup of\n" + failure.name + L"\nis still being made.",
                     L"An archiver that an earlier run of stashrun started for this folder has "
                     L"not finished yet; a second one would write into the same archive.",
                     L"Wait until it has finished (a scheduled task should repeat no more often "
                     L"than a backup takes)");
}

// A file that WinRAR would write, by its full path, and what it is instead of a plain file of
// the folder.
Report NotAPlainFile(const Failure& failure, const std::wstring& whatItIs, std::wstring why,
                     std::wstring advice) {
    // `whatItIs` completes the words "which ..." and has no full stop, since one is added here.
    return Explained(L"WinRAR would write to\n" + failure.name + L"\nwhich " + whatItIs + L".",
                     std::move(why), std::move(advice));
}

// A junction carries both the reparse point and the folder attribute. OutputOf tests for the
// reparse point first, so a junction counts as a link and not as a folder.
Report OutputIsLink(const Failure& failure) {
    return NotAPlainFile(failure, L"is a link",
                         L"A link (a symbolic link or a junction) leads elsewhere: WinRAR would "
                         L"write through it, with the rights of this run, to wherever it "
                         L"points, outside the folder too.",
                         L"Remove the link (what it points to stays as it is), and find out who "
                         L"made it");
}

Report OutputIsFolder(const Failure& failure) {
    return NotAPlainFile(failure, L"is a folder",
                         L"WinRAR writes its archive and its error log as plain files of the "
                         L"folder.",
                         L"Rename or move that folder");
}

// The code is the number of names that the file has, not an error: 3 gives "is a file with 3
// names".
Report OutputHardLinked(const Failure& failure) {
    return NotAPlainFile(failure, L"is a file with " + std::to_wstring(failure.code) + L" names",
                         L"A file with more than one name (a hard link) is the same file under "
                         L"each of them, and another name may lie outside the folder: WinRAR "
                         L"would change that file, with the rights of this run.",
                         L"Remove this name of the file (the file stays under its other names)");
}

// No reason from Windows is given for this cause: failure.code does not appear in the text.
Report OutputNameTaken(const Failure& failure) {
    return NotAPlainFile(failure, L"is taken by something that stashrun cannot see",
                         L"The name can neither be opened nor created: most likely a link that "
                         L"points to nothing yet, through which WinRAR would create a file "
                         L"wherever it points.",
                         L"Remove what holds that name (dir /al lists the links in a folder)");
}

// There is no name introduction, because the path is already in the first sentence; the system's
// reason therefore forms its own paragraph.
Report OutputNotLookedAt(const Failure& failure) {
    return Reported(NotAPlainFile(failure, L"could not be looked at", L"",
                                  L"Let the user who runs stashrun read the folder, or close "
                                  L"the program that holds the file"),
                    failure.code);
}

// The name holds the description of the error here, not the name of a file or folder.
Report Unexpected(const Failure& failure) {
    // The advice is the whole last paragraph: starting again is the advice itself.
    Report report = Explained(L"the run stopped on an unexpected error:\n" + failure.name, L"",
                              L"Start stashrun again; if this message comes back, pass its text "
                              L"on to whoever looks after this computer.");
    // Otherwise ", then start stashrun again." would be added behind a sentence that is already
    // closed.
    report.thenStartAgain = false;
    return report;
}

// A new cause needs a builder and a case here; without the case it would be reported as an
// unexpected error, with only its name shown.
Report ReportOf(const Failure& failure) {
    switch (failure.cause) {
    case Cause::NotRegistered:
        return NotRegistered(failure);
    case Cause::NotPlainPath:
        return NotPlainPath(failure);
    case Cause::NotFullPath:
        return NotFullPath(failure);
    case Cause::BatchFile:
        return BatchFile(failure);
    case Cause::ArchiverIsThisProgram:
        return ArchiverIsThisProgram(failure);
    case Cause::NotStarted:
        return NotStarted(failure);
    case Cause::SystemInfoUnavailable:
        return SystemInfoUnavailable(failure);
    case Cause::NotRead:
        return NotRead(failure);
    case Cause::NotReadThroughAnsi:
        return NotReadThroughAnsi(failure);
    case Cause::NameNotExact:
        return NameNotExact(failure);
    case Cause::StrayQuote:
        return StrayQuote(failure);
    case Cause::NotAFileName:
        return NotAFileName(failure);
    case Cause::NoExclusionList:
        return NoExclusionList(failure);
    case Cause::ExclusionListIsFolder:
        return ExclusionListIsFolder(failure);
    case Cause::ExclusionListRefused:
        return ExclusionListRefused(failure);
    case Cause::WindowsFolder:
        return WindowsFolder(failure);
    case Cause::BackupUnderWay:
        return BackupUnderWay(failure);
    case Cause::OutputIsLink:
        return OutputIsLink(failure);
    case Cause::OutputIsFolder:
        return OutputIsFolder(failure);
    case Cause::OutputHardLinked:
        return OutputHardLinked(failure);
    case Cause::OutputNameTaken:
        return OutputNameTaken(failure);
    case Cause::OutputNotLookedAt:
        return OutputNotLookedAt(failure);
    // Shares the return below the switch with any value outside the enumeration, so that a report
    // is made for every input.
    case Cause::Unexpected:
        break;
    }
    return Unexpected(failure);
}

} // namespace

// Joining the parts allocates memory and can throw std::bad_alloc; kFixedFailureText is the text
// for that case.
std::wstring ReportText(const Failure& failure) {
    return Formatted(ReportOf(failure));
}

std::wstring SystemErrorText(DWORD error) {
    wchar_t buffer[512]{};
    // Some system messages contain placeholders such as %1. Without FORMAT_MESSAGE_IGNORE_INSERTS
    // the call would look for arguments, and none are passed. A message that does not fit into 512
    // characters makes the call fail.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, buffer, 512, nullptr);
    // The length is 0 when the call fails, so an unknown code or an oversized message leaves the
    // text empty.
    std::wstring text(buffer, length);
    // System messages usually end in a line break, which would tear the code in brackets away from
    // its text.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    const std::wstring code = L"error " + std::to_wstring(error);
    // On an English system error 5 becomes "Access is denied. (error 5)".
    return text.empty() ? code : text + L" (" + code + L")";
}

std::wstring RegTypeName(DWORD type) {
    // The position in the list is the type's number, from REG_NONE = 0 to REG_QWORD = 11, so the
    // order must stay as it is.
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
    // DWORD is unsigned, so this one comparison guards the index: 11 gives REG_QWORD, 12 gives
    // "type 12".
    return type < std::size(kNames) ? kNames[type] : L"type " + std::to_wstring(type);
}
