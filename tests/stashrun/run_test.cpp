// The backup run's rules as tables of facts and outcomes: what the run starts from a given
// set of facts, and which failure, status and report each odd fact gives. Then the last
// step over substitute actions: what is started, and when the report shows a box.

#include "stashrun/ApplicationLog.h"
#include "stashrun/Form1.h"
#include "stashrun/mdlCommandLine.h"
#include "stashrun/mdlReportText.h"
#include "stashrun/mdlRunDecision.h"

#include "ClockReading.h"
#include "TestText.h"
#include "tests/Handles.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The path holds a blank, so a command line that left out the quotes around the archiver's name
// would differ from kExpectedLine.
constexpr wchar_t kArchiver[] = L"C:\\Program Files\\WinRAR\\WinRAR.exe";
constexpr wchar_t kWorkDir[] = L"D:\\My Data\\";
// Agrees with the clock and computer name in GoodFacts: 23 July 2002, hour 8, OFFICE1. It has no
// extension; the expected reports name the file as this text plus .rar. Change the date, hour or
// name in all of these places together, kExpectedLine included.
constexpr wchar_t kArchiveName[] = L"backup_2002_07_23 @ 08h by OFFICE1";
const std::wstring kKey =
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe";

// The computer's name as clsSystemInfo (through the A call) and the W call read it.
void NameComputer(RunFacts& facts, Reading<std::wstring> ansi, Reading<std::wstring> wide) {
    // Two readings lie one inside the other. The outer one says whether the system information
    // could be had at all (its failure gives SystemInfoUnavailable), the inner one whether the
    // name came with it (its failure gives FactNotRead). This helper leaves the outer one good, so
    // its callers reach the checks on the name.
    facts.systemInfo = ReadAs(SystemInfoFacts{std::move(ansi)});
    facts.computerWide = std::move(wide);
}
// Gives both calls the same name. The two forms then agree, and a case such as "PC\" or "A:B" is
// refused for its characters and not because the ANSI form differs from the wide one.
void NameComputer(RunFacts& facts, const std::wstring& name) {
    NameComputer(facts, ReadAs(name), ReadAs(name));
}

// The facts of a run that can start: every read worked, in both forms alike.
RunFacts GoodFacts() {
    // The facts start out as never read, and DecideRun refuses a run on such a fact, as
    // StartsNothingOnAFactThatWasNeverRead shows for those it lists. A fact added to RunFacts that
    // the decision depends on therefore needs a good value here too, or the tables would be
    // refused for the wrong cause.
    RunFacts facts;
    // The leading true marks the value as present. RegistryValue{} without it is a read that
    // worked and found nothing, which the tests treat as "not registered".
    facts.archiverWide = ReadAs(RegistryValue{true, REG_SZ, kArchiver});
    // The type is spelled out because kArchiver is an array of characters: the reading has to hold
    // a std::wstring to fit the fact.
    facts.archiverAnsi = ReadAs<std::wstring>(kArchiver);
    // This identity and the next differ only in their last number, 10 against 20. That is enough
    // to make them two files; the case of stashrun registered as its own archiver copies one over
    // the other.
    facts.archiverFile = ReadAs(FileIdentity{0x1234, 0, 10});
    facts.thisProgram = ReadAs(FileIdentity{0x1234, 0, 20});
    facts.workDirAnsi = ReadAs<std::wstring>(kWorkDir);
    facts.workDirWide = ReadAs<std::wstring>(kWorkDir);
    facts.workDirFinal = ReadAs<std::wstring>(L"\\\\?\\D:\\My Data");
    // The user's Windows folder and the system's are the same one here. The terminal server cases
    // replace windowsDir alone and so show that each of the two counts.
    facts.windowsDir = ReadAs<std::wstring>(L"\\\\?\\C:\\Windows");
    facts.systemWindowsDir = ReadAs<std::wstring>(L"\\\\?\\C:\\Windows");
    // Only the state is set. claim.event stays empty, which is enough for the decision; the tests
    // that watch the claim itself take ClaimedFacts, which adds a real event.
    facts.claim.state = ReadAs(Claim::Taken);
    facts.listFile = ReadAs(ListFile::Openable);
    // Hour 8 is the "08h" of kArchiveName. The name is not worked out from this reading here but
    // set as a fact of its own below, so changing the clock alone leaves the expected line as it
    // is.
    facts.clock = At(2002, 7, 23, 8, 15);
    NameComputer(facts, ReadAs<std::wstring>(L"OFFICE1"), ReadAs<std::wstring>(L"OFFICE1"));
    facts.archiveName = ReadAs<std::wstring>(kArchiveName);
    // Absent is a good answer, not a failed read: the archiver may create the file. Its count of
    // names is left at the default.
    facts.archiveFile = ReadAs(OutputFile{OutputKind::Absent});
    facts.errorLog = ReadAs(OutputFile{OutputKind::PlainFile, 1});
    // A visible station, so a test that makes the run fail sees one box unless it changes this
    // fact.
    facts.windowStationFlags = ReadAs<DWORD>(WSF_VISIBLE);
    return facts;
}

// The working folder by the name it was started in, and by its final path.
void WorkIn(RunFacts& facts, const std::wstring& folder, const std::wstring& finalPath) {
    // Both plain forms get the same text, so the exactness check passes and the case is decided by
    // the folder itself. The final path is passed apart because nothing here asks the file system:
    // the test states where a link, short name or mapped drive leads.
    facts.workDirAnsi = facts.workDirWide = ReadAs(folder);
    facts.workDirFinal = ReadAs(finalPath);
}

// The value as the gathering step reads it, in both forms.
void RegisterArchiver(RunFacts& facts, const std::wstring& value) {
    // Writes the value exactly as given, with its quotes and blanks. Taking one surrounding pair
    // off is left to DecideRun, which is what several cases test. A case that needs the two forms
    // to differ calls this first and then overwrites archiverAnsi.
    facts.archiverWide = ReadAs(RegistryValue{true, REG_SZ, value});
    facts.archiverAnsi = ReadAs(value);
}

// What a call that gives empty text on failure, without a reason, read.
const Reading<std::wstring> kUnread = FailedWith<std::wstring>(ERROR_SUCCESS);

// The three names that can hold blanks stand between double quotes: the archiver, the list after
// -x@ and the archive. This is why a quote inside a name, or a backslash at the end of the
// archive's name, has to be refused: either would move the end of an argument.
constexpr wchar_t kExpectedLine[] =
    L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -ol "
    L"-r -s -x@\"D:\\My Data\\exl.log\" \"backup_2002_07_23 @ 08h by OFFICE1\" *.*";

// Gives the line of a decision to start. On a refusal it records a failure with the report's text
// and returns an empty line, so the caller's own comparison fails as well and the table goes on to
// its next case. The line is returned by value because callers pass a temporary decision, which is
// gone after the statement.
std::wstring LineOf(const RunDecision& decision) {
    // get_if gives null when the decision holds a Failure, where std::get would throw and end the
    // whole test without the report's text.
    const StartArchiver* start = std::get_if<StartArchiver>(&decision);
    if (!start) {
        ADD_FAILURE() << "refused: " << Narrow(ReportText(std::get<Failure>(decision)));
        return {};
    }
    return start->commandLine;
}

using Change = void (*)(RunFacts&);

// Each case alters the good facts in a way that must leave the line untouched, letter for letter.
// The quote cases show that the registered value is stripped first and quoted anew, so it does not
// end up between two pairs.
TEST(DecideRun, StartsTheLineComposedFromTheFacts) {
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"as read", [](RunFacts&) {}},
        {"one pair of quotes around the value",
         [](RunFacts& f) { RegisterArchiver(f, L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\""); }},
        {"blanks around the quoted value",
         [](RunFacts& f) { RegisterArchiver(f, L" \"C:\\Program Files\\WinRAR\\WinRAR.exe\"\t"); }},
        {"the archiver's file could not be opened: the start will tell",
         [](RunFacts& f) { f.archiverFile = FailedWith<FileIdentity>(ERROR_ACCESS_DENIED); }},
        {"a folder beside the Windows folder, not in it",
         [](RunFacts& f) {
             // \\?\D:\My is a prefix of \\?\D:\My Data as text, but not as a folder. A plain
             // comparison of beginnings would refuse this run.
             f.windowsDir = f.systemWindowsDir = ReadAs<std::wstring>(L"\\\\?\\D:\\My");
         }},
        {"an ordinary folder reached through a link: its final path decides",
         [](RunFacts& f) { f.workDirFinal = ReadAs<std::wstring>(L"\\\\?\\E:\\Shared\\Data"); }},
    };
    for (const auto& c : cases) {
        // Puts the case's name into the message of any check that fails below it; otherwise the
        // cases would all report the same line.
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that one case's change cannot reach the next.
        RunFacts facts = GoodFacts();
        c.change(facts);
        EXPECT_EQ(LineOf(DecideRun(facts)), kExpectedLine);
    }
}

// The archive's name is the one that the facts hold (made with them, from the one clock
// reading): the line packs into it, and the run's event names it.
TEST(DecideRun, PacksIntoTheArchiveThatTheFactsName) {
    RunFacts facts = GoodFacts();
    // The clock still says 2002 while the name says 2003. A decision that composed the name again
    // from the clock would pack into the 2002 archive and fail both checks below.
    facts.archiveName = ReadAs<std::wstring>(L"backup_2003_01_01 @ 00h by OFFICE1");
    const RunDecision decision = DecideRun(facts);
    const StartArchiver* start = std::get_if<StartArchiver>(&decision);
    // An ASSERT and not an EXPECT, because the pointer is followed in the next checks.
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->archiveName, L"backup_2003_01_01 @ 00h by OFFICE1");
    EXPECT_EQ(start->commandLine,
              L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 "
              L"-md2048 -ol -r -s -x@\"D:\\My Data\\exl.log\" \"backup_2003_01_01 @ 00h by "
              L"OFFICE1\" *.*");
}

// A fact that keeps the run from starting: the status it ends with, and its report's whole
// text.
struct RefusalCase {
    const char* name;
    Change change;
    ExitStatus status;
    // A string and not a pointer to a literal, since some reports are put together when the table
    // is built: SystemErrorText gives Windows' own words, which depend on the system's language.
    std::wstring report;
};

// Applies each case's change to fresh good facts and holds the refusal against its status and
// whole text. Where a case breaks two facts at once, its status shows which check comes first: the
// system information before the archiver, the Windows folder before the exclusion list, the list
// before the claim, the claim before the output files. Keep that order in DecideRun, or those
// cases fail.
void ExpectRefusals(const std::vector<RefusalCase>& cases) {
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunFacts facts = GoodFacts();
        c.change(facts);
        const RunDecision decision = DecideRun(facts);
        const Failure* failure = std::get_if<Failure>(&decision);
        // A run that would have started ends this helper, since the loop cannot follow a null
        // pointer; the cases after it are then not checked. The text streamed after the check is
        // built only on failure, when the decision does hold a StartArchiver and std::get cannot
        // throw.
        ASSERT_NE(failure, nullptr)
            << "started: " << Narrow(std::get<StartArchiver>(decision).commandLine);
        // Status and text are both derived from the one Failure, so they cannot be about different
        // causes.
        const std::wstring text = ReportText(*failure);
        EXPECT_EQ(ExitStatusOf(*failure), c.status) << Narrow(text);
        EXPECT_EQ(text, c.report) << "the report:\n" << Narrow(text);
    }
}

// The whole reports that several cases give, for the name they concern.
std::wstring WindowsFolderReport(const std::wstring& folder) {
    return L"No backup was made: stashrun was started in\n" + folder +
           L"\n"
           L"which is the Windows folder, a folder inside it, or a folder that holds it (such as "
           L"the root of the system drive).\n"
           L"\n"
           L"stashrun never backs up Windows itself.\n"
           L"\n"
           L"Start stashrun in the folder to back up (a scheduled task whose \"Start in\" is "
           L"empty starts in the system folder: set \"Start in\" to that folder), then start "
           L"stashrun again.";
}
// Takes the full path of the file that would be written, with .rar where the archiver adds it. The
// archive and err.log share these words.
std::wstring LinkReport(const std::wstring& path) {
    return L"No backup was made: WinRAR would write to\n" + path +
           L"\n"
           L"which is a link.\n"
           L"\n"
           L"A link (a symbolic link or a junction) leads elsewhere: WinRAR would write through "
           L"it, with the rights of this run, to wherever it points, outside the folder too.\n"
           L"\n"
           L"Remove the link (what it points to stays as it is), and find out who made it, then "
           L"start stashrun again.";
}
std::wstring HardLinkReport(const std::wstring& path, const std::wstring& names) {
    // The count comes as text and is put in as it stands, so "2" gives "a file with 2 names".
    return L"No backup was made: WinRAR would write to\n" + path + L"\nwhich is a file with " +
           names +
           L" names.\n"
           L"\n"
           L"A file with more than one name (a hard link) is the same file under each of them, "
           L"and another name may lie outside the folder: WinRAR would change that file, with "
           L"the rights of this run.\n"
           L"\n"
           L"Remove this name of the file (the file stays under its other names), then start "
           L"stashrun again.";
}
// Shared by a value that is absent and a value that has nothing left once quotes and blanks are
// taken off: to the user both mean that there is no path.
const std::wstring kNotRegisteredReport =
    L"No backup was made: WinRAR is not registered on this computer.\n"
    L"\n"
    L"stashrun looks for the archiver in the default value of the registry key\n"
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
    L"Paths\\WinRAR.exe\n"
    L"and found no path there.\n"
    L"\n"
    L"Install WinRAR (its setup writes that value), or set the value to the full path of "
    L"WinRAR.exe, then start stashrun again.";
// Shared by the cases in which the system information failed, was never read, or failed along with
// a later fact.
const std::wstring kSystemInfoReport =
    L"No backup was made: the computer's name, which goes into the archive's name, could not "
    L"be read.\n"
    L"\n"
    L"Reading the system information needs the Windows library Shlwapi.dll with its function "
    L"DllGetVersion, and it is missing or damaged.\n"
    L"\n"
    L"Repair the Windows installation so that Shlwapi.dll is present in the system folder, "
    L"then start stashrun again.";

// The cases follow a value through its checks: is it there, of the right type, readable in both
// forms, free of stray quotes, a full path, a program and not a batch file, and not stashrun
// itself. A full pair of quotes is gone from the reported path (C:\Tools\RAR.BAT.), while a single
// opening quote is kept and reported, because it has no partner to be stripped with.
TEST(DecideRun, RefusesAnArchiverThatCannotBeStartedAsIsAndSaysWhy) {
    ExpectRefusals({
        {"not registered",
         [](RunFacts& f) {
             // The read itself worked and found no value. This is not the same as a fact that was
             // never read, which a later table expects to end in FactNotRead.
             f.archiverWide = ReadAs(RegistryValue{});
             // The ANSI form is missing too, yet the expected status is ArchiverNotRegistered. The
             // absence has to be noticed before the ANSI form is looked at, or the user would be
             // told of an unreadable path.
             f.archiverAnsi = kUnread;
         },
         ExitStatus::ArchiverNotRegistered, kNotRegisteredReport},
        {"a value of only a pair of quotes and blanks",
         [](RunFacts& f) { RegisterArchiver(f, L" \"\" "); }, ExitStatus::ArchiverNotRegistered,
         kNotRegisteredReport},
        {"a value of another type",
         [](RunFacts& f) {
             // Only the type matters here, so the text is left empty. The type must be judged
             // before the text, or the report would say that no path was found and not name
             // REG_EXPAND_SZ.
             f.archiverWide = ReadAs(RegistryValue{true, REG_EXPAND_SZ, L""});
             f.archiverAnsi = kUnread;
         },
         ExitStatus::ArchiverNotRegistered,
         L"No backup was made: WinRAR is registered, but not as a plain path.\n"
         L"\n"
         L"The default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"is of type REG_EXPAND_SZ. stashrun takes the archiver's path only from a string value "
         L"(REG_SZ) that holds the path itself, without variables such as %ProgramFiles%.\n"
         L"\n"
         L"Set the value as a string (REG_SZ) to the full path of WinRAR.exe, then start stashrun "
         L"again."},
        {"a value the W call cannot read",
         [](RunFacts& f) { f.archiverWide = FailedWith<RegistryValue>(ERROR_ACCESS_DENIED); },
         ExitStatus::FactNotRead,
         L"No backup was made: the archiver's registry value could not be read.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_ACCESS_DENIED) +
             L"\n"
             L"\n"
             L"Let the user who runs stashrun read the registry key, then start stashrun again."},
        {"a value that only the ANSI call cannot read",
         [](RunFacts& f) { f.archiverAnsi = kUnread; }, ExitStatus::FactNotRead,
         L"No backup was made: the archiver's path could not be read in the form that is handed to "
         L"WinRAR (the ANSI call gives nothing).\n"
         L"\n"
         L"It is\n"
         L"C:\\Program Files\\WinRAR\\WinRAR.exe\n"
         L"\n"
         L"Check the default value of the registry key, then start stashrun again."},
        {"one opening quote and no closing one: the stray-quote report",
         [](RunFacts& f) { RegisterArchiver(f, L"\"C:\\Program Files\\WinRAR\\WinRAR.exe"); },
         ExitStatus::NameNotExact,
         L"No backup was made: a double quote in the archiver's path would split WinRAR's command "
         L"line.\n"
         L"\n"
         L"It is\n"
         L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\n"
         L"\n"
         L"The command line puts each name between double quotes, so none of them may hold one of "
         L"its own.\n"
         L"\n"
         L"Remove the double quote from the default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"(one pair around the whole path is allowed), then start stashrun again."},
        {"a quote inside the path",
         [](RunFacts& f) { RegisterArchiver(f, L"C:\\WinRAR\\Win\"RAR.exe"); },
         ExitStatus::NameNotExact,
         L"No backup was made: a double quote in the archiver's path would split WinRAR's command "
         L"line.\n"
         L"\n"
         L"It is\n"
         L"C:\\WinRAR\\Win\"RAR.exe\n"
         L"\n"
         L"The command line puts each name between double quotes, so none of them may hold one of "
         L"its own.\n"
         L"\n"
         L"Remove the double quote from the default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"(one pair around the whole path is allowed), then start stashrun again."},
        {"a bare program name", [](RunFacts& f) { RegisterArchiver(f, L"WinRAR.exe"); },
         ExitStatus::ArchiverNotStarted,
         L"No backup was made: the registered archiver path is not a full path.\n"
         L"\n"
         L"The registry names it as\n"
         L"WinRAR.exe\n"
         L"\n"
         L"stashrun starts the archiver only by a full path, with its drive or network share (such "
         L"as C:\\Program Files\\WinRAR\\WinRAR.exe): Windows would look for any other name first "
         L"in stashrun's own folder and in the folder being backed up, where any file may lie.\n"
         L"\n"
         L"Set the default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"to the full path of WinRAR.exe, then start stashrun again."},
        {"a relative path", [](RunFacts& f) { RegisterArchiver(f, L"WinRAR\\WinRAR.exe"); },
         ExitStatus::ArchiverNotStarted,
         L"No backup was made: the registered archiver path is not a full path.\n"
         L"\n"
         L"The registry names it as\n"
         L"WinRAR\\WinRAR.exe\n"
         L"\n"
         L"stashrun starts the archiver only by a full path, with its drive or network share (such "
         L"as C:\\Program Files\\WinRAR\\WinRAR.exe): Windows would look for any other name first "
         L"in stashrun's own folder and in the folder being backed up, where any file may lie.\n"
         L"\n"
         L"Set the default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"to the full path of WinRAR.exe, then start stashrun again."},
        {"a batch file", [](RunFacts& f) { RegisterArchiver(f, L"C:\\Tools\\WinRAR.cmd"); },
         ExitStatus::ArchiverNotStarted,
         L"No backup was made: the registered archiver is a batch file, not a program.\n"
         L"\n"
         L"The registry names it as\n"
         L"C:\\Tools\\WinRAR.cmd\n"
         L"\n"
         L"Windows would run it through cmd.exe, which replaces %...% in the command line (a "
         L"folder named %PATH% would become the search path). The archiver must be a program.\n"
         L"\n"
         L"Set the default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"to the full path of WinRAR.exe, then start stashrun again."},
        {"a batch file behind a trailing dot, in capitals",
         [](RunFacts& f) { RegisterArchiver(f, L"\"C:\\Tools\\RAR.BAT.\""); },
         ExitStatus::ArchiverNotStarted,
         L"No backup was made: the registered archiver is a batch file, not a program.\n"
         L"\n"
         L"The registry names it as\n"
         L"C:\\Tools\\RAR.BAT.\n"
         L"\n"
         L"Windows would run it through cmd.exe, which replaces %...% in the command line (a "
         L"folder named %PATH% would become the search path). The archiver must be a program.\n"
         L"\n"
         L"Set the default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"to the full path of WinRAR.exe, then start stashrun again."},
        {"stashrun.exe itself, whatever the path calls it",
         [](RunFacts& f) {
             // The path is a full one and names a program, so no check on the text can refuse it.
             RegisterArchiver(f, L"C:\\Tools\\WinRAR.exe");
             // Now both facts hold the same identity, and this alone gives the refusal. Where the
             // archiver's file could not be opened there is no identity to compare, and the run
             // goes on to the start, as the first table shows.
             f.archiverFile = f.thisProgram;
         },
         ExitStatus::ArchiverNotStarted,
         L"No backup was made: the registered archiver is stashrun itself.\n"
         L"\n"
         L"The registry names it as\n"
         L"C:\\Tools\\WinRAR.exe\n"
         L"\n"
         L"Each run would start the next, without end.\n"
         L"\n"
         L"Set the default value of the registry key\n"
         L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App "
         L"Paths\\WinRAR.exe\n"
         L"to the full path of WinRAR.exe, then start stashrun again."},
        {"archiver path that the code page cannot carry: named by its real name",
         [](RunFacts& f) {
             // Sets both forms to the real name; the next line must come after it, as it replaces
             // the ANSI form.
             RegisterArchiver(f, L"C:\\\x0410\x0440\x0445\x0438\x0432\\WinRAR.exe");
             // The five Cyrillic letters have become five question marks. The two forms differ, so
             // the run is refused, and the report has to show the wide one: the other names no
             // file that the user has.
             f.archiverAnsi = ReadAs<std::wstring>(L"C:\\?????\\WinRAR.exe");
         },
         ExitStatus::NameNotExact,
         L"No backup was made: the archiver's path cannot be handed to WinRAR exactly.\n"
         L"\n"
         L"It is\n"
         L"C:\\\x0410\x0440\x0445\x0438\x0432\\WinRAR.exe\n"
         L"\n"
         L"This version of Windows passes names to programs in its ANSI code page, which lacks "
         L"some of these characters: WinRAR would be handed another name.\n"
         L"\n"
         L"Use a name of characters that the code page holds, or run stashrun on Windows 10 "
         L"version 1903 or later, which passes every name in UTF-8, then start stashrun again."},
    });
}

// Where the code page cannot carry a name (an older Windows), the ANSI call gives another
// one than the W call: the run starts nothing and names the real one, never the converted.
TEST(DecideRun, RefusesAWorkingFolderOrComputerNameThatCannotBeReadOrHandedOnExactly) {
    // The folder and the computer's name go through the same steps. A failed wide reading gives
    // FactNotRead with Windows' reason. A failed ANSI reading alone gives FactNotRead with the
    // name that the wide call found. Two readings that differ give NameNotExact, and so do two
    // that agree on a name the command line or a file name cannot hold.
    ExpectRefusals({
        {"system information unavailable",
         [](RunFacts& f) { f.systemInfo = FailedWith<SystemInfoFacts>(ERROR_SUCCESS); },
         ExitStatus::SystemInfoUnavailable, kSystemInfoReport},
        {"system information unavailable and no archiver: the earlier step decides",
         [](RunFacts& f) {
             // Both this fact and the archiver's value are bad, and the expected report speaks
             // only of the first.
             f.systemInfo = FailedWith<SystemInfoFacts>(ERROR_SUCCESS);
             f.archiverWide = ReadAs(RegistryValue{});
         },
         ExitStatus::SystemInfoUnavailable, kSystemInfoReport},
        {"working folder unreadable",
         [](RunFacts& f) { f.workDirWide = FailedWith<std::wstring>(ERROR_FILE_NOT_FOUND); },
         ExitStatus::FactNotRead,
         L"No backup was made: the folder to back up could not be read.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_FILE_NOT_FOUND) +
             L"\n"
             L"\n"
             L"Start stashrun in a folder that its user may open, then start stashrun again."},
        {"working folder unreadable through the ANSI call only",
         [](RunFacts& f) { f.workDirAnsi = FailedWith<std::wstring>(ERROR_INSUFFICIENT_BUFFER); },
         ExitStatus::FactNotRead,
         L"No backup was made: the folder to back up could not be read in the form that is handed "
         L"to WinRAR (the ANSI call gives nothing).\n"
         L"\n"
         L"It is\n"
         L"D:\\My Data\\\n"
         L"\n"
         L"Give the folder a shorter path or a plain name, then start stashrun again."},
        {"computer name that neither call can read: never an archive named \"by \"",
         [](RunFacts& f) {
             // The ANSI reading failed without a reason and the wide one with a code. The report
             // takes its reason from the wide reading, so the user is told what Windows said and
             // not merely that the answer was empty.
             NameComputer(f, kUnread, FailedWith<std::wstring>(ERROR_FILE_NOT_FOUND));
         },
         ExitStatus::FactNotRead,
         L"No backup was made: the computer's name could not be read.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_FILE_NOT_FOUND) +
             L"\n"
             L"\n"
             L"Check the computer's name in the System settings, then start stashrun again."},
        {"computer name that the W call gives empty",
         [](RunFacts& f) { NameComputer(f, kUnread, ReadAs<std::wstring>(L"")); },
         ExitStatus::FactNotRead,
         L"No backup was made: the computer's name could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Check the computer's name in the System settings, then start stashrun again."},
        {"computer name that only the ANSI call cannot read (16 letters)",
         [](RunFacts& f) { NameComputer(f, kUnread, ReadAs<std::wstring>(L"SIXTEENLETTERSPC")); },
         ExitStatus::FactNotRead,
         L"No backup was made: the computer's name could not be read in the form that is handed to "
         L"WinRAR (the ANSI call gives nothing).\n"
         L"\n"
         L"It is\n"
         L"SIXTEENLETTERSPC\n"
         L"\n"
         L"Give the computer a name of at most 15 characters, then start stashrun again."},
        {"computer name ending in a backslash, which would escape the closing quote",
         [](RunFacts& f) { NameComputer(f, L"PC\\"); }, ExitStatus::NameNotExact,
         L"No backup was made: the computer's name cannot stand in the archive's name.\n"
         L"\n"
         L"It is\n"
         L"PC\\\n"
         L"\n"
         L"It holds a character that no file name may hold (\\ / : * ? \" < > |), and WinRAR would "
         L"be handed another name or command line.\n"
         L"\n"
         L"Rename the computer, then start stashrun again."},
        {"computer name with a double quote, which would end the archive's name early",
         [](RunFacts& f) { NameComputer(f, L"P\"C"); }, ExitStatus::NameNotExact,
         L"No backup was made: the computer's name cannot stand in the archive's name.\n"
         L"\n"
         L"It is\n"
         L"P\"C\n"
         L"\n"
         L"It holds a character that no file name may hold (\\ / : * ? \" < > |), and WinRAR would "
         L"be handed another name or command line.\n"
         L"\n"
         L"Rename the computer, then start stashrun again."},
        {"working folder with a double quote of its own, which would split the line",
         [](RunFacts& f) { WorkIn(f, L"D:\\q\" -df \"q\\", L"\\\\?\\D:\\q\" -df \"q"); },
         ExitStatus::NameNotExact,
         L"No backup was made: a double quote in the folder to back up would split WinRAR's "
         L"command line.\n"
         L"\n"
         L"It is\n"
         L"D:\\q\" -df \"q\\\n"
         L"\n"
         L"The command line puts each name between double quotes, so none of them may hold one of "
         L"its own.\n"
         L"\n"
         L"Rename the folder, then start stashrun again."},
        {"computer name with a colon, which would name a stream of another file",
         [](RunFacts& f) { NameComputer(f, L"A:B"); }, ExitStatus::NameNotExact,
         L"No backup was made: the computer's name cannot stand in the archive's name.\n"
         L"\n"
         L"It is\n"
         L"A:B\n"
         L"\n"
         L"It holds a character that no file name may hold (\\ / : * ? \" < > |), and WinRAR would "
         L"be handed another name or command line.\n"
         L"\n"
         L"Rename the computer, then start stashrun again."},
        {"working folder that the code page cannot carry: named by its real name",
         [](RunFacts& f) {
             // Here the loss can be seen in the text, since the letters became question marks. The
             // folder is still recognised by comparing the two forms, as the next case requires.
             f.workDirAnsi = ReadAs<std::wstring>(L"C:\\data\\?????\\");
             f.workDirWide = ReadAs<std::wstring>(L"C:\\data\\\x0410\x0440\x0445\x0438\x0432\\");
         },
         ExitStatus::NameNotExact,
         L"No backup was made: the folder to back up cannot be handed to WinRAR exactly.\n"
         L"\n"
         L"It is\n"
         L"C:\\data\\\x0410\x0440\x0445\x0438\x0432\\\n"
         L"\n"
         L"This version of Windows passes names to programs in its ANSI code page, which lacks "
         L"some of these characters: WinRAR would be handed another name.\n"
         L"\n"
         L"Use a name of characters that the code page holds, or run stashrun on Windows 10 "
         L"version 1903 or later, which passes every name in UTF-8, then start stashrun again."},
        {"working folder of fullwidth letters, best-fitted to ASCII",
         [](RunFacts& f) {
             // Best-fit conversion turns the four fullwidth letters into plain "work", with no
             // question mark left to look for. Only the comparison with the wide form shows that
             // the archiver would be handed another folder, perhaps one that exists.
             f.workDirAnsi = ReadAs<std::wstring>(L"C:\\data\\work\\");
             f.workDirWide = ReadAs<std::wstring>(L"C:\\data\\\xFF57\xFF4F\xFF52\xFF4B\\");
         },
         ExitStatus::NameNotExact,
         L"No backup was made: the folder to back up cannot be handed to WinRAR exactly.\n"
         L"\n"
         L"It is\n"
         L"C:\\data\\\xFF57\xFF4F\xFF52\xFF4B\\\n"
         L"\n"
         L"This version of Windows passes names to programs in its ANSI code page, which lacks "
         L"some of these characters: WinRAR would be handed another name.\n"
         L"\n"
         L"Use a name of characters that the code page holds, or run stashrun on Windows 10 "
         L"version 1903 or later, which passes every name in UTF-8, then start stashrun again."},
        {"computer name that the code page cannot carry: named by its real name",
         [](RunFacts& f) {
             // The two readings are given apart, since the helper for a single name would make
             // them agree. Both calls worked, so this is a matter of exactness and not of a failed
             // read.
             NameComputer(f, ReadAs<std::wstring>(L"?????"),
                          ReadAs<std::wstring>(L"\x0410\x0420\x0425\x0418\x0412"));
         },
         ExitStatus::NameNotExact,
         L"No backup was made: the computer's name cannot be handed to WinRAR exactly.\n"
         L"\n"
         L"It is\n"
         L"\x0410\x0420\x0425\x0418\x0412\n"
         L"\n"
         L"This version of Windows passes names to programs in its ANSI code page, which lacks "
         L"some of these characters: WinRAR would be handed another name.\n"
         L"\n"
         L"Use a name of characters that the code page holds, or run stashrun on Windows 10 "
         L"version 1903 or later, which passes every name in UTF-8, then start stashrun again."},
    });
}

// A fact left as the facts are made, never read (the gathering step leaves one so when a fact
// it rests on could not be read): whichever it is, the run starts nothing.
TEST(DecideRun, StartsNothingOnAFactThatWasNeverRead) {
    // RunFacts{} supplies the unread value, so each case puts one fact back to how it was made.
    // Such a fact carries no error code, and the report says "the answer was empty" where Windows'
    // words would stand. With no fact read at all, the system information is the first to be
    // missed and decides the report.
    ExpectRefusals({
        {"no fact at all", [](RunFacts& f) { f = RunFacts{}; }, ExitStatus::SystemInfoUnavailable,
         kSystemInfoReport},
        {"the system information", [](RunFacts& f) { f.systemInfo = RunFacts{}.systemInfo; },
         ExitStatus::SystemInfoUnavailable, kSystemInfoReport},
        {"the archiver's value", [](RunFacts& f) { f.archiverWide = RunFacts{}.archiverWide; },
         ExitStatus::FactNotRead,
         L"No backup was made: the archiver's registry value could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Let the user who runs stashrun read the registry key, then start stashrun again."},
        {"the archiver's path through the ANSI call",
         [](RunFacts& f) { f.archiverAnsi = RunFacts{}.archiverAnsi; }, ExitStatus::FactNotRead,
         L"No backup was made: the archiver's path could not be read in the form that is handed to "
         L"WinRAR (the ANSI call gives nothing).\n"
         L"\n"
         L"It is\n"
         L"C:\\Program Files\\WinRAR\\WinRAR.exe\n"
         L"\n"
         L"Check the default value of the registry key, then start stashrun again."},
        {"the working folder", [](RunFacts& f) { f.workDirWide = RunFacts{}.workDirWide; },
         ExitStatus::FactNotRead,
         L"No backup was made: the folder to back up could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Start stashrun in a folder that its user may open, then start stashrun again."},
        {"the working folder through the ANSI call",
         [](RunFacts& f) { f.workDirAnsi = RunFacts{}.workDirAnsi; }, ExitStatus::FactNotRead,
         L"No backup was made: the folder to back up could not be read in the form that is handed "
         L"to WinRAR (the ANSI call gives nothing).\n"
         L"\n"
         L"It is\n"
         L"D:\\My Data\\\n"
         L"\n"
         L"Give the folder a shorter path or a plain name, then start stashrun again."},
        {"the computer's name", [](RunFacts& f) { f.computerWide = RunFacts{}.computerWide; },
         ExitStatus::FactNotRead,
         L"No backup was made: the computer's name could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Check the computer's name in the System settings, then start stashrun again."},
        {"the computer's name through the ANSI call",
         [](RunFacts& f) { f.systemInfo = ReadAs(SystemInfoFacts{}); }, ExitStatus::FactNotRead,
         L"No backup was made: the computer's name could not be read in the form that is handed to "
         L"WinRAR (the ANSI call gives nothing).\n"
         L"\n"
         L"It is\n"
         L"OFFICE1\n"
         L"\n"
         L"Give the computer a name of at most 15 characters, then start stashrun again."},
        {"the working folder's final path",
         [](RunFacts& f) { f.workDirFinal = RunFacts{}.workDirFinal; }, ExitStatus::FactNotRead,
         L"No backup was made: the final path of the folder to back up could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Start stashrun in a folder that its user may open, then start stashrun again."},
        {"the Windows folder", [](RunFacts& f) { f.windowsDir = RunFacts{}.windowsDir; },
         ExitStatus::FactNotRead,
         L"No backup was made: the Windows folder could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Repair the Windows installation, then start stashrun again."},
        {"the system's Windows folder",
         [](RunFacts& f) { f.systemWindowsDir = RunFacts{}.systemWindowsDir; },
         ExitStatus::FactNotRead,
         L"No backup was made: the Windows folder could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Repair the Windows installation, then start stashrun again."},
        {"the exclusion list", [](RunFacts& f) { f.listFile = RunFacts{}.listFile; },
         ExitStatus::NoExclusionList,
         L"No backup was made: exl.log in\n"
         L"D:\\My Data\\\n"
         L"cannot be opened for reading.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"WinRAR does not run without its exclusion list.\n"
         L"\n"
         L"Let the user who runs stashrun read exl.log, or close the program that locks it, then "
         L"start stashrun again."},
        {"the folder's claim", [](RunFacts& f) { f.claim.state = RunFacts{}.claim.state; },
         ExitStatus::FactNotRead,
         L"No backup was made: the identity of the folder to back up could not be read.\n"
         L"\n"
         L"Windows reported: the answer was empty\n"
         L"\n"
         L"Start stashrun in a folder on a local or network drive, then start stashrun again."},
    });
}

// Each folder is given twice: the name the run was started in, which the report shows, and the
// final path, which decides. The good facts spell the folder \\?\C:\Windows, while the cases write
// windows, WINDOWS or c:, so the comparison must not depend on capitals. It has to work both ways,
// for a folder inside Windows and for one that holds it.
TEST(DecideRun, NeverBacksUpWindowsItselfWhateverNameReachesIt) {
    ExpectRefusals({
        {"the system folder, where a task with an empty \"Start in\" starts",
         [](RunFacts& f) {
             WorkIn(f, L"C:\\windows\\system32\\", L"\\\\?\\C:\\windows\\system32");
         },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\windows\\system32\\")},
        {"the Windows folder itself, its final path in capitals",
         [](RunFacts& f) { WorkIn(f, L"C:\\WINDOWS\\", L"\\\\?\\C:\\WINDOWS"); },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\WINDOWS\\")},
        // The aliases by which the Windows folder was packed before: each one's final path
        // is the Windows folder's, and the report names the folder as it was started.
        {"by its short name",
         [](RunFacts& f) {
             // The name C:\WINDOW~1 has no folder name in common with C:\Windows, so a check on
             // the name as started would let this run pack the system folder.
             WorkIn(f, L"C:\\WINDOW~1\\SYSTEM32\\", L"\\\\?\\C:\\windows\\system32");
         },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\WINDOW~1\\SYSTEM32\\")},
        {"through a symbolic link (or a junction)",
         [](RunFacts& f) { WorkIn(f, L"C:\\links\\winlink\\", L"\\\\?\\C:\\windows"); },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\links\\winlink\\")},
        {"through a drive letter mapped onto the system drive",
         [](RunFacts& f) { WorkIn(f, L"W:\\windows\\", L"\\\\?\\C:\\windows"); },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"W:\\windows\\")},
        {"inside the system's Windows folder where the user's is another (terminal server)",
         [](RunFacts& f) {
             // The user's own Windows folder is moved away, and C:\Windows\Temp does not lie in
             // it. Only systemWindowsDir, still C:\Windows from the good facts, can refuse this
             // run.
             f.windowsDir = ReadAs<std::wstring>(L"\\\\?\\C:\\Users\\ann\\WINDOWS");
             WorkIn(f, L"C:\\Windows\\Temp\\", L"\\\\?\\C:\\Windows\\Temp");
         },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\Windows\\Temp\\")},
        // A folder that holds the Windows folder would pack it with everything else.
        {"the root of the system drive", [](RunFacts& f) { WorkIn(f, L"C:\\", L"\\\\?\\C:\\"); },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\")},
        {"another drive letter mapped onto the system drive's root",
         [](RunFacts& f) { WorkIn(f, L"W:\\", L"\\\\?\\C:\\"); }, ExitStatus::WindowsFolder,
         WindowsFolderReport(L"W:\\")},
        {"a link to the system drive's root, on a data drive",
         [](RunFacts& f) { WorkIn(f, L"D:\\links\\croot\\", L"\\\\?\\c:\\"); },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"D:\\links\\croot\\")},
        {"the folder that holds a user's own Windows folder (terminal server)",
         [](RunFacts& f) {
             // The reverse of the case above: C:\Users\ann is not inside a Windows folder but
             // holds one, C:\Users\ann\WINDOWS. Only windowsDir shows that, as the system's own
             // folder lies elsewhere.
             f.windowsDir = ReadAs<std::wstring>(L"\\\\?\\C:\\Users\\ann\\WINDOWS");
             WorkIn(f, L"C:\\Users\\ann\\", L"\\\\?\\C:\\USERS\\Ann");
         },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\Users\\ann\\")},
        {"in the system folder without exl.log: the Windows folder is the cause",
         [](RunFacts& f) {
             WorkIn(f, L"C:\\Windows\\System32\\", L"\\\\?\\C:\\Windows\\System32");
             // If the missing list were reported first, the user would create exl.log in the
             // system folder, start again and be refused a second time.
             f.listFile = ReadAs(ListFile::Missing);
         },
         ExitStatus::WindowsFolder, WindowsFolderReport(L"C:\\Windows\\System32\\")},
        {"a folder whose final path cannot be read is never taken for another",
         [](RunFacts& f) {
             // The empty final path is only a filler that the next line replaces with a failed
             // reading; the order of the two lines matters.
             WorkIn(f, L"C:\\links\\winlink\\", L"");
             // The folder's plain name looks harmless, but without a final path nobody can tell
             // where it leads. The run is refused as a fact not read and does not fall back on the
             // plain name.
             f.workDirFinal = FailedWith<std::wstring>(ERROR_ACCESS_DENIED);
         },
         ExitStatus::FactNotRead,
         L"No backup was made: the final path of the folder to back up could not be read.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_ACCESS_DENIED) +
             L"\n"
             L"\n"
             L"Start stashrun in a folder that its user may open, then start stashrun again."},
        {"a Windows folder that cannot be read",
         [](RunFacts& f) {
             // Only the system's Windows folder fails while the user's is known. One of the two is
             // not enough to let a run start, since the other might be the folder being packed.
             f.systemWindowsDir = FailedWith<std::wstring>(ERROR_NOT_ENOUGH_MEMORY);
         },
         ExitStatus::FactNotRead,
         L"No backup was made: the Windows folder could not be read.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_NOT_ENOUGH_MEMORY) +
             L"\n"
             L"\n"
             L"Repair the Windows installation, then start stashrun again."},
    });
}

// Only Windows' own folders and those that hold them are refused: a data drive's root and
// the system drive's other folders are backed up, compared by whole folder names.
TEST(DecideRun, BacksUpADataDrivesRootAndTheSystemDrivesOtherFolders) {
    const struct {
        const char* name;
        // With its closing backslash, as the expected list path below puts exl.log straight behind
        // it.
        const wchar_t* folder;
        const wchar_t* finalPath;
    } cases[] = {
        {"a data drive's root", L"D:\\", L"\\\\?\\D:\\"},
        {"a folder of the system drive beside Windows", L"C:\\Data\\", L"\\\\?\\C:\\Data"},
        {"a folder whose name begins as the Windows folder's", L"C:\\Win\\", L"\\\\?\\C:\\Win"},
        {"a folder whose name begins as the Windows folder's holder's", L"C:\\Users\\an\\",
         L"\\\\?\\C:\\Users\\an"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFacts facts = GoodFacts();
        // A Windows folder under C:\Users\ann makes the last case meaningful: C:\Users\an is the
        // beginning of that path as text, but no folder that holds it. In the same way C:\Win is
        // the beginning of C:\Windows.
        facts.windowsDir = ReadAs<std::wstring>(L"\\\\?\\C:\\Users\\ann\\WINDOWS");
        facts.systemWindowsDir = ReadAs<std::wstring>(L"\\\\?\\C:\\Windows");
        WorkIn(facts, c.folder, c.finalPath);
        // For the data drive's root this gives -x@"D:\exl.log", with one backslash. The blanks at
        // both ends make sure that the whole argument is found, not a part of a longer one.
        const std::wstring list = std::wstring(L" -x@\"") + c.folder + L"exl.log\" ";
        // A refused folder fails twice here: LineOf records the report, and the empty line that it
        // returns does not contain the argument.
        EXPECT_NE(LineOf(DecideRun(facts)).find(list), std::wstring::npos);
    }
}

// Missing and Folder are answers of a reading that worked; a list that is locked or barred is a
// failed reading, and its code brings Windows' reason into the report. The three have the status
// in common but tell the user to do different things.
TEST(DecideRun, StartsNothingWithoutAnExclusionListThatOpens) {
    ExpectRefusals({
        {"no exl.log", [](RunFacts& f) { f.listFile = ReadAs(ListFile::Missing); },
         ExitStatus::NoExclusionList,
         L"No backup was made: there is no exl.log in\n"
         L"D:\\My Data\\\n"
         L"\n"
         L"WinRAR does not run without its exclusion list.\n"
         L"\n"
         L"Create exl.log there: it may be empty; list backup_*.rar in it, so that earlier backups "
         L"are not packed again, then start stashrun again."},
        {"a folder named exl.log", [](RunFacts& f) { f.listFile = ReadAs(ListFile::Folder); },
         ExitStatus::NoExclusionList,
         L"No backup was made: exl.log in\n"
         L"D:\\My Data\\\n"
         L"is a folder, not a file.\n"
         L"\n"
         L"WinRAR does not run without its exclusion list.\n"
         L"\n"
         L"Rename that folder. Create exl.log there: it may be empty; list backup_*.rar in it, so "
         L"that earlier backups are not packed again, then start stashrun again."},
        {"an exl.log that does not open for reading",
         [](RunFacts& f) { f.listFile = FailedWith<ListFile>(ERROR_SHARING_VIOLATION); },
         ExitStatus::NoExclusionList,
         L"No backup was made: exl.log in\n"
         L"D:\\My Data\\\n"
         L"cannot be opened for reading.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_SHARING_VIOLATION) +
             L"\n"
             L"\n"
             L"WinRAR does not run without its exclusion list.\n"
             L"\n"
             L"Let the user who runs stashrun read exl.log, or close the program that locks it, "
             L"then start stashrun again."},
    });
}

// HeldElsewhere is a claim that was looked at and found taken, which ends in BackupUnderWay. A
// claim that could not be made at all says nothing about another backup, so it ends in
// FactNotRead.
TEST(DecideRun, StartsNothingWhileABackupOfTheFolderIsUnderWay) {
    ExpectRefusals({
        {"the claim is held by an earlier run's archiver",
         [](RunFacts& f) { f.claim.state = ReadAs(Claim::HeldElsewhere); },
         ExitStatus::BackupUnderWay,
         L"No backup was made: a backup of\n"
         L"D:\\My Data\\\n"
         L"is still being made.\n"
         L"\n"
         L"An archiver that an earlier run of stashrun started for this folder has not finished "
         L"yet; a second one would write into the same archive.\n"
         L"\n"
         L"Wait until it has finished (a scheduled task should repeat no more often than a backup "
         L"takes), then start stashrun again."},
        {"held, and no exl.log: the missing list is the cause",
         [](RunFacts& f) {
             // Both facts would refuse the run; the missing list is named, because waiting for the
             // other backup to end would not bring the list.
             f.claim.state = ReadAs(Claim::HeldElsewhere);
             f.listFile = ReadAs(ListFile::Missing);
         },
         ExitStatus::NoExclusionList,
         L"No backup was made: there is no exl.log in\n"
         L"D:\\My Data\\\n"
         L"\n"
         L"WinRAR does not run without its exclusion list.\n"
         L"\n"
         L"Create exl.log there: it may be empty; list backup_*.rar in it, so that earlier backups "
         L"are not packed again, then start stashrun again."},
        {"the claim could not be made",
         [](RunFacts& f) { f.claim.state = FailedWith<Claim>(ERROR_INVALID_HANDLE); },
         ExitStatus::FactNotRead,
         L"No backup was made: the identity of the folder to back up could not be read.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_INVALID_HANDLE) +
             L"\n"
             L"\n"
             L"Start stashrun in a folder on a local or network drive, then start stashrun again."},
    });
}

// What the archiver would write in the folder, this hour's archive and err.log, when it is not
// a plain file of the folder or not there: each kind of name refuses the run with its own words.
TEST(DecideRun, StartsNothingWhereWinRARWouldWriteThroughAnythingButAPlainFile) {
    // The archive and err.log are judged alike, and the cases spread the kinds of obstacle over
    // both, so neither check can be dropped unnoticed. The number beside the kind is the file's
    // count of names, which the report shows only for a file with several.
    ExpectRefusals({
        {"a link at this hour's archive name (a symbolic link or a junction)",
         [](RunFacts& f) {
             f.archiveFile = ReadAs(OutputFile{OutputKind::Link, 1});
         },
         ExitStatus::OutputNotPlainFile,
         LinkReport(L"D:\\My Data\\backup_2002_07_23 @ 08h by OFFICE1.rar")},
        {"a symbolic link to a file at err.log",
         [](RunFacts& f) {
             f.errorLog = ReadAs(OutputFile{OutputKind::Link, 1});
         },
         ExitStatus::OutputNotPlainFile, LinkReport(L"D:\\My Data\\err.log")},
        {"a folder at this hour's archive name",
         [](RunFacts& f) {
             f.archiveFile = ReadAs(OutputFile{OutputKind::Folder, 1});
         },
         ExitStatus::OutputNotPlainFile,
         L"No backup was made: WinRAR would write to\n"
         L"D:\\My Data\\backup_2002_07_23 @ 08h by OFFICE1.rar\n"
         L"which is a folder.\n"
         L"\n"
         L"WinRAR writes its archive and its error log as plain files of the folder.\n"
         L"\n"
         L"Rename or move that folder, then start stashrun again."},
        {"an archive with a second name (a hard link to an archive elsewhere)",
         [](RunFacts& f) {
             // Two names are already one too many: a file that is plain in every other way is
             // refused once its count goes above 1.
             f.archiveFile = ReadAs(OutputFile{OutputKind::HardLinked, 2});
         },
         ExitStatus::OutputNotPlainFile,
         HardLinkReport(L"D:\\My Data\\backup_2002_07_23 @ 08h by OFFICE1.rar", L"2")},
        {"an err.log with three names",
         [](RunFacts& f) {
             f.errorLog = ReadAs(OutputFile{OutputKind::HardLinked, 3});
         },
         ExitStatus::OutputNotPlainFile, HardLinkReport(L"D:\\My Data\\err.log", L"3")},
        {"a name that neither opens nor can be made (a link that points nowhere, under Wine)",
         [](RunFacts& f) { f.archiveFile = ReadAs(OutputFile{OutputKind::Unseen}); },
         ExitStatus::OutputNotPlainFile,
         L"No backup was made: WinRAR would write to\n"
         L"D:\\My Data\\backup_2002_07_23 @ 08h by OFFICE1.rar\n"
         L"which is taken by something that stashrun cannot see.\n"
         L"\n"
         L"The name can neither be opened nor created: most likely a link that points to "
         L"nothing yet, through which WinRAR would create a file wherever it points.\n"
         L"\n"
         L"Remove what holds that name (dir /al lists the links in a folder), then start "
         L"stashrun again."},
        {"an err.log that could not be looked at",
         [](RunFacts& f) { f.errorLog = FailedWith<OutputFile>(ERROR_ACCESS_DENIED); },
         ExitStatus::OutputNotPlainFile,
         L"No backup was made: WinRAR would write to\n"
         L"D:\\My Data\\err.log\n"
         L"which could not be looked at.\n"
         L"\n"
         L"Windows reported: " +
             SystemErrorText(ERROR_ACCESS_DENIED) +
             L"\n"
             L"\n"
             L"Let the user who runs stashrun read the folder, or close the program that holds "
             L"the file, then start stashrun again."},
        {"the archive of a computer whose name holds a dot: the file is the name itself",
         [](RunFacts& f) {
             // The computer's name and the archive's name are separate facts, so both are changed
             // here to keep them in step.
             NameComputer(f, L"OFFICE.LAN");
             // The dot in OFFICE.LAN counts as the start of an extension, so the file is called
             // exactly this and the expected path has no .rar. With OFFICE1 the same check looks
             // at the name with .rar added.
             f.archiveName = ReadAs<std::wstring>(L"backup_2002_07_23 @ 08h by OFFICE.LAN");
             f.archiveFile = ReadAs(OutputFile{OutputKind::Link, 1});
         },
         ExitStatus::OutputNotPlainFile,
         LinkReport(L"D:\\My Data\\backup_2002_07_23 @ 08h by OFFICE.LAN")},
        {"a link at the archive's name while a backup is under way: the backup is the cause",
         [](RunFacts& f) {
             f.claim.state = ReadAs(Claim::HeldElsewhere);
             // While another archiver is at work, what stands at the archive's name may be its
             // doing, so the report speaks of the running backup and not of the link.
             f.archiveFile = ReadAs(OutputFile{OutputKind::Link, 1});
         },
         ExitStatus::BackupUnderWay,
         L"No backup was made: a backup of\n"
         L"D:\\My Data\\\n"
         L"is still being made.\n"
         L"\n"
         L"An archiver that an earlier run of stashrun started for this folder has not "
         L"finished yet; a second one would write into the same archive.\n"
         L"\n"
         L"Wait until it has finished (a scheduled task should repeat no more often than a "
         L"backup takes), then start stashrun again."},
    });
}

// What the archiver may write to: a name that is not there yet, or a plain file with one
// name, such as the archive that an earlier run of the same hour made.
TEST(DecideRun, StartsWhereWinRARWritesOnlyToPlainFilesOfTheFolder) {
    const struct {
        const char* name;
        // Each case states both files, since either one alone could refuse the run.
        OutputFile archive;
        OutputFile errorLog;
    } cases[] = {
        {"the hour's first run: no archive, no err.log",
         {OutputKind::Absent},
         {OutputKind::Absent}},
        {"a second run in the hour adds to its archive",
         {OutputKind::PlainFile, 1},
         {OutputKind::PlainFile, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFacts facts = GoodFacts();
        facts.archiveFile = ReadAs(c.archive);
        facts.errorLog = ReadAs(c.errorLog);
        // The line is the same for the hour's first run and its second: the archiver is not told
        // whether the archive is there already.
        EXPECT_EQ(LineOf(DecideRun(facts)), kExpectedLine);
    }
}

// The last step over substitute actions: what it starts, reports to the log and shows.
struct Event {
    // The status that the run handed to the log with this event; the tests compare it with the
    // status that the run returned.
    ExitStatus status;
    // Copies of the texts. A refusal is expected to bring one, the whole report; a started backup
    // brings five: folder, archive, archiver, command line and what becomes of the watcher.
    std::vector<std::wstring> strings;
};
// Both what the substitute actions were called with and how they are to answer. The actions are
// plain functions and lambdas without captures, so they have no place of their own for this and
// share the one global object below.
struct Seen {
    std::vector<std::wstring> started;
    // The handle that each start was asked to let the new process inherit: the folder's claim.
    std::vector<HANDLE> inherited;
    std::vector<std::wstring> shown;
    std::vector<Event> events;
    size_t eventsWhenShown = 0; // how many events had been reported when the last box came
    // What the start action returns. Set it, like the other answers, after Recording(), which puts
    // all of them back to success.
    DWORD startError = ERROR_SUCCESS;
    // The started process's handle: a real one (this process's, duplicated), or none as for
    // a Unix program under Wine.
    bool givesProcess = true;
    // Handle values for comparison only. The handles themselves belong to the UniqueHandle that
    // the run passed in, so nothing here may close or use them.
    std::vector<HANDLE> processesGiven;
    std::vector<HANDLE> watched;            // what each start of a watcher was handed
    std::vector<std::wstring> watchedNames; // and the archive's name
    // What the watcher's start returns. A failure is expected to change only the last text of the
    // event, not the run's status.
    DWORD watcherError = ERROR_SUCCESS;
};
Seen seen;

void RecordShown(const wchar_t* text) {
    seen.shown.emplace_back(text);
    // Taken at the moment of the box, so 1 means that the event was written before the box and 0
    // that the box came first. It keeps its initial 0 when no box is shown, so check it only
    // together with one.
    seen.eventsWhenShown = seen.events.size();
}

// Marked noexcept as the action is meant to be: an exception from the push_back would end the test
// program and not reach the run under test.
void RecordEvent(ExitStatus status, std::initializer_list<const wchar_t*> strings) noexcept {
    // The inner braces pick the vector's range constructor, which makes a std::wstring from each
    // pointer. The copies are needed because the pointers may lead into strings that are gone once
    // the run returns.
    seen.events.push_back({status, {strings.begin(), strings.end()}});
}

// Hands out the substitute actions over a cleared record. The start action notes the line and the
// inherited handle, then answers as the record tells it; the watcher action notes what it was
// given; the last two are the recorders above. Two sets made one after the other write into the
// same record.
RunActions Recording() {
    // Clears the notes and the answers of the test or case before. An answer such as startError
    // that was set before this call would be lost.
    seen = Seen{};
    return RunActions{[](const std::wstring& line, HANDLE inherited, UniqueHandle& process) {
                          seen.started.push_back(line);
                          seen.inherited.push_back(inherited);
                          HANDLE own = nullptr;
                          // A process is given only when the start is to succeed and the case
                          // wants one. In the other cases the run's UniqueHandle stays empty, as
                          // after a real start that failed or gave no handle.
                          if (seen.startError == ERROR_SUCCESS && seen.givesProcess &&
                              DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(),
                                              GetCurrentProcess(), &own, 0, FALSE,
                                              DUPLICATE_SAME_ACCESS)) {
                              // From here the run owns the handle. The value noted next only lets
                              // a test see that the watcher was handed this very process.
                              process.reset(own);
                              seen.processesGiven.push_back(own);
                          }
                          return seen.startError;
                      },
                      [](HANDLE process, const std::wstring& archiveName) {
                          seen.watched.push_back(process);
                          seen.watchedNames.push_back(archiveName);
                          return seen.watcherError;
                      },
                      &RecordShown, &RecordEvent};
}

// A real event standing for the folder's claim, so that a test can see when it is given up.
constexpr wchar_t kClaimName[] = L"stashrun.run-test.claim";

// The good facts with a real claim in them. The event exists for as long as some handle to it is
// open, so its name shows from outside whether the run still holds the claim. The facts returned
// own the only handle made here.
RunFacts ClaimedFacts() {
    RunFacts facts = GoodFacts();
    // If this fails the event stays null and ClaimExists() would say nothing of use, which is why
    // the first test over these facts asserts the handle before it goes on.
    facts.claim.event.reset(CreateEventW(nullptr, TRUE, FALSE, kClaimName));
    return facts;
}

bool ClaimExists() {
    // Tries to open the event by its name. The handle is held by a temporary that is gone at the
    // end of the statement, so the question itself does not keep the claim alive for the next one.
    return UniqueHandle{OpenEventW(SYNCHRONIZE, FALSE, kClaimName)} != nullptr;
}

TEST(RunBackup, StartsTheDecidedLineOnceHandingOnTheClaimAndShowsNothing) {
    const RunActions actions = Recording();
    RunFacts facts = ClaimedFacts();
    ASSERT_TRUE(facts.claim.event);
    EXPECT_EQ(RunBackup(facts, actions), ExitStatus::ArchiverStarted);
    EXPECT_EQ(seen.started, std::vector<std::wstring>{kExpectedLine});
    // Compared after the run, so this also shows that the run left the event in the facts: had it
    // been given up, get() would be null here.
    EXPECT_EQ(seen.inherited, std::vector<HANDLE>{facts.claim.event.get()});
    EXPECT_TRUE(seen.shown.empty());
    // The facts are still in scope, so the claim could only be missing because the run dropped it.
    // After a successful start it has to stay, or a second run could claim the folder before the
    // archiver is done.
    EXPECT_TRUE(ClaimExists()) << "the run keeps its claim until the process ends";
    ASSERT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(seen.events[0].status, ExitStatus::ArchiverStarted);
    const std::vector<std::wstring> strings{
        kWorkDir, L"backup_2002_07_23 @ 08h by OFFICE1", kArchiver, kExpectedLine,
        L"Its end will be reported in another event of stashrun once WinRAR has ended."};
    EXPECT_EQ(seen.events[0].strings, strings)
        << "the folder, archive, archiver, line and the watcher's promise";
}

TEST(RunBackup, HandsTheStartedArchiverToAWatcherAndSaysWhetherItsEndWillBeReported) {
    const struct {
        const char* name;
        bool givesProcess;
        DWORD watcherError;
        // How many starts of a watcher are expected: none where there is no process to hand over,
        // one where the start was tried, even if it failed.
        size_t watchers;
        std::wstring promise;
    } cases[] = {
        {"the watcher starts", true, ERROR_SUCCESS, 1,
         L"Its end will be reported in another event of stashrun once WinRAR has ended."},
        {"the watcher cannot be started", true, ERROR_NOT_ENOUGH_MEMORY, 1,
         L"Its end will not be reported: the watcher could not be started (" +
             SystemErrorText(ERROR_NOT_ENOUGH_MEMORY) + L")."},
        {"no handle to the archiver's process", false, ERROR_SUCCESS, 0,
         L"Its end will not be reported: Windows gave no handle to WinRAR's process."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunActions actions = Recording();
        // The answers go in after Recording(), which has just reset them, and before the run,
        // which asks for them.
        seen.givesProcess = c.givesProcess;
        seen.watcherError = c.watcherError;
        RunFacts facts = ClaimedFacts();
        // A missing watcher costs only the later report of the archiver's end, so the status is
        // the same in all three cases.
        EXPECT_EQ(RunBackup(facts, actions), ExitStatus::ArchiverStarted)
            << "the backup runs, watched or not";
        EXPECT_EQ(seen.started.size(), 1u);
        EXPECT_TRUE(seen.shown.empty());
        EXPECT_TRUE(ClaimExists());
        ASSERT_EQ(seen.watched.size(), c.watchers);
        if (c.watchers == 1) {
            // Equal handle values mean that the watcher got the handle from the start action and
            // not one made or opened elsewhere.
            EXPECT_EQ(seen.watched, seen.processesGiven) << "the started archiver's process";
            EXPECT_EQ(seen.watchedNames,
                      std::vector<std::wstring>{L"backup_2002_07_23 @ 08h by OFFICE1"});
        }
        ASSERT_EQ(seen.events.size(), 1u);
        // Asserted because the check below reads the fifth text by its index.
        ASSERT_EQ(seen.events[0].strings.size(), 5u);
        // The event has to tell the truth about the future: a reader of the log who was promised a
        // second event would otherwise wait for one that never comes.
        EXPECT_EQ(seen.events[0].strings[4], c.promise);
    }
}

TEST(RunBackup, ReportsOneEventWithTheReportsWordsBeforeAnyBox) {
    const struct {
        const char* name;
        Change change;
        DWORD startError;
        ExitStatus status;
        size_t boxes;
        // Only the beginning is compared, as the rest of the failed start's report holds Windows'
        // own words; the refusals' whole texts are checked in the tables above.
        const wchar_t* reportBegins;
    } cases[] = {
        {"refused, with a box", [](RunFacts& f) { f.listFile = ReadAs(ListFile::Missing); },
         ERROR_SUCCESS, ExitStatus::NoExclusionList, 1,
         L"No backup was made: there is no exl.log in\nD:\\My Data\\\n"},
        {"refused where nobody can see a box",
         [](RunFacts& f) {
             f.listFile = ReadAs(ListFile::Missing);
             // Takes the visible flag away, so no box may come; the event with its full report is
             // then all that remains of the run.
             f.windowStationFlags = ReadAs<DWORD>(0);
         },
         ERROR_SUCCESS, ExitStatus::NoExclusionList, 0,
         L"No backup was made: there is no exl.log in\nD:\\My Data\\\n"},
        {"a backup still being made",
         [](RunFacts& f) { f.claim.state = ReadAs(Claim::HeldElsewhere); }, ERROR_SUCCESS,
         ExitStatus::BackupUnderWay, 1, L"No backup was made: a backup of\nD:\\My Data\\\n"},
        {"the start failed", [](RunFacts&) {}, ERROR_FILE_NOT_FOUND, ExitStatus::ArchiverNotStarted,
         1, L"No backup was made: the archiver could not be started."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunActions actions = Recording();
        seen.startError = c.startError;
        RunFacts facts = GoodFacts();
        c.change(facts);
        EXPECT_EQ(RunBackup(facts, actions), c.status);
        ASSERT_EQ(seen.events.size(), 1u);
        EXPECT_EQ(seen.events[0].status, c.status);
        // One text, against five for a started backup: whoever reads these events can rely on the
        // number of texts that belongs to a status.
        ASSERT_EQ(seen.events[0].strings.size(), 1u);
        const std::wstring& report = seen.events[0].strings[0];
        // rfind with position 0 looks only at the very start, so a result of 0 means that the
        // report begins with these words.
        EXPECT_EQ(report.rfind(c.reportBegins, 0), 0u) << Narrow(report);
        ASSERT_EQ(seen.shown.size(), c.boxes);
        // The order of event and box can be checked only where there was a box. The event has to
        // come first, since a box may stand unanswered for hours or until the process is stopped.
        if (c.boxes == 1) {
            EXPECT_EQ(seen.shown[0], report) << "the box's words";
            EXPECT_EQ(seen.eventsWhenShown, 1u) << "reported before the box came";
        }
    }
}

// A run whose report to the log fails in either of its calls, as a run over the real
// report makes them.
HANDLE WINAPI RegisterNothing(LPCWSTR, LPCWSTR) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}
// Takes the place of ReportEventW and fails as a full log does, with FALSE and the code set, after
// the source itself was registered.
BOOL WINAPI ReportNothing(HANDLE, WORD, WORD, DWORD, PSID, WORD, DWORD, LPCWSTR*, LPVOID) {
    SetLastError(ERROR_LOG_FILE_FULL);
    return FALSE;
}
struct FailingCall {
    const char* name;
    // In the order register, report, deregister. Each entry below replaces one of the first two
    // and keeps the real functions for the rest.
    EventLogCalls calls;
};
const FailingCall kFailingCalls[] = {
    {"the source cannot be registered", {&RegisterNothing, &ReportEventW, &DeregisterEventSource}},
    {"the event cannot be reported",
     {&RegisterEventSourceW, &ReportNothing, &DeregisterEventSource}},
};
// Which set of calls the substitute LogEvent is to use. It is a global because that lambda
// captures nothing, and it must be set before a run, as the lambda follows it without a check.
const EventLogCalls* failingCalls = nullptr;
int reportsMade = 0; // the reports that the substitute LogEvent made through failingCalls

// Runs each of three outcomes against each of two failing calls, six runs in all. A log that does
// not take the event may not change the status, add a box to explain itself or keep the archiver
// from starting.
TEST(RunBackup, AReportThatFailsKeepsTheStatusAndAddsNoBox) {
    const struct {
        const char* name;
        Change change;
        ExitStatus status;
        size_t boxes;
    } runs[] = {
        {"a started backup", [](RunFacts&) {}, ExitStatus::ArchiverStarted, 0},
        {"a refusal with its box", [](RunFacts& f) { f.listFile = ReadAs(ListFile::Missing); },
         ExitStatus::NoExclusionList, 1},
        {"a refusal that nobody sees",
         [](RunFacts& f) {
             f.listFile = ReadAs(ListFile::Missing);
             f.windowStationFlags = ReadAs<DWORD>(0);
         },
         ExitStatus::NoExclusionList, 0},
    };
    for (const FailingCall& failing : kFailingCalls) {
        SCOPED_TRACE(failing.name);
        failingCalls = &failing.calls;
        for (const auto& run : runs) {
            SCOPED_TRACE(run.name);
            RunActions actions = Recording();
            // Replaces RecordEvent, so seen.events stays empty in this test and the calls are
            // counted in reportsMade.
            actions.LogEvent = [](ExitStatus status,
                                  std::initializer_list<const wchar_t*> strings) noexcept {
                ++reportsMade;
                // Makes sure that the report did fail. Without this check the test could pass over
                // a log that took the event, and would then show nothing about failures.
                EXPECT_FALSE(ReportToApplicationLog(status, strings, *failingCalls));
            };
            RunFacts facts = GoodFacts();
            run.change(facts);
            // Set back for each run, so that the count of 1 below belongs to this run alone and a
            // second try after the failure would show up as 2.
            reportsMade = 0;
            EXPECT_EQ(RunBackup(facts, actions), run.status);
            EXPECT_EQ(reportsMade, 1) << "the run's one report, made and failed";
            EXPECT_EQ(seen.shown.size(), run.boxes);
            // One start for the started backup and none for a refusal: the failed report leads
            // neither to a second start nor to a start that was refused.
            EXPECT_EQ(seen.started.size(), run.status == ExitStatus::ArchiverStarted ? 1u : 0u);
        }
    }
}

// A box can stay open for a long time. If the claim were held behind it, later runs for the folder
// would be refused with BackupUnderWay although no backup is being made.
TEST(RunBackup, GivesTheClaimUpBeforeItShowsAReport) {
    // Static, so that the lambda can reach it without a capture, which it may not have.
    static bool claimedWhileShown = true;
    RunActions actions = Recording();
    actions.ShowReport = [](const wchar_t* text) {
        seen.shown.emplace_back(text);
        // Asked from inside the box, the one moment that matters: after the run has returned,
        // nobody could tell whether the claim went before the box or after it.
        claimedWhileShown = ClaimExists();
    };
    // The code also chooses the path: ERROR_SUCCESS stands for a refusal before any start, made by
    // the missing list, and ERROR_FILE_NOT_FOUND for a start that is tried and fails. Both paths
    // end in a box and must give up the claim first.
    for (const DWORD startError : {DWORD{ERROR_SUCCESS}, DWORD{ERROR_FILE_NOT_FOUND}}) {
        SCOPED_TRACE(startError == ERROR_SUCCESS ? "refused" : "start failed");
        // These facts live until the end of the round, beyond the box, so their own end cannot be
        // what removes the claim; only the run can.
        RunFacts facts = ClaimedFacts();
        if (startError == ERROR_SUCCESS)
            facts.listFile = ReadAs(ListFile::Missing);
        seen.startError = startError;
        // Recording() was called once before the loop, so the boxes of the first round are cleared
        // by hand; otherwise the second round would count two.
        seen.shown.clear();
        // Back to true, so that the false of the first round cannot make the second one pass.
        claimedWhileShown = true;
        EXPECT_NE(RunBackup(facts, actions), ExitStatus::ArchiverStarted);
        ASSERT_EQ(seen.shown.size(), 1u);
        EXPECT_FALSE(claimedWhileShown);
    }
}

TEST(RunBackup, AStartThatFailsIsReportedWithTheSystemsReason) {
    const RunActions actions = Recording();
    seen.startError = ERROR_FILE_NOT_FOUND;
    RunFacts facts = GoodFacts();
    EXPECT_EQ(RunBackup(facts, actions), ExitStatus::ArchiverNotStarted);
    // Tried exactly once: a start that failed is reported and not repeated.
    EXPECT_EQ(seen.started.size(), 1u);
    ASSERT_EQ(seen.shown.size(), 1u);
    // The three parts that do not depend on the system's language: which path was tried, the code
    // behind Windows' words (ERROR_FILE_NOT_FOUND is 2) and the key where the path can be
    // corrected.
    for (const std::wstring& part : {std::wstring(kArchiver), std::wstring(L"(error 2)"), kKey})
        EXPECT_NE(seen.shown[0].find(part), std::wstring::npos) << Narrow(part);
}

TEST(RunBackup, AFailureStartsNothingAndShowsABoxOnlyOnAVisibleWindowStation) {
    const struct {
        const char* name;
        // A whole reading and not just the flags, because a failed read is a case of its own: when
        // in doubt no box is shown, as one on an unseen station would keep the process waiting
        // without end.
        Reading<DWORD> flags;
        size_t boxes;
    } cases[] = {
        {"visible station", ReadAs<DWORD>(WSF_VISIBLE), 1},
        {"station without WSF_VISIBLE, as under an unattended task", ReadAs<DWORD>(0), 0},
        {"flags that cannot be read", FailedWith<DWORD>(ERROR_ACCESS_DENIED), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunActions actions = Recording();
        RunFacts facts = GoodFacts();
        facts.listFile = ReadAs(ListFile::Missing);
        facts.windowStationFlags = c.flags;
        // The status is the same whether or not a box is shown, so a scheduler that looks at the
        // exit status learns of the failure in all three cases.
        EXPECT_EQ(RunBackup(facts, actions), ExitStatus::NoExclusionList);
        EXPECT_TRUE(seen.started.empty());
        EXPECT_EQ(seen.shown.size(), c.boxes);
    }
}

// The report of an exception that ended the run, called as WinMain calls it: in the handler.
void ReportThrown(const RunActions& actions, const Reading<DWORD>& flags) {
    // ReportUnexpectedFailure is handed no exception: it has to take the text from the one being
    // handled, so it must be called inside a catch block. The station's flags are passed on their
    // own, since no facts are at hand here.
    try {
        throw std::runtime_error("the disk caught fire");
    } catch (...) {
        EXPECT_EQ(ReportUnexpectedFailure(actions, flags), ExitStatus::FactNotRead);
    }
}

TEST(ReportUnexpectedFailure, ShowsWhatTheExceptionSays) {
    const RunActions actions = Recording();
    ReportThrown(actions, ReadAs<DWORD>(WSF_VISIBLE));
    ASSERT_EQ(seen.shown.size(), 1u);
    // The exception's narrow text has to arrive in the wide report; the words that no backup was
    // made must stand with it, as the exception itself does not say so.
    EXPECT_NE(seen.shown[0].find(L"the disk caught fire"), std::wstring::npos);
    EXPECT_NE(seen.shown[0].find(L"No backup was made"), std::wstring::npos);
    ASSERT_EQ(seen.events.size(), 1u);
    EXPECT_EQ(seen.events[0].status, ExitStatus::FactNotRead);
    // The log gets the same words as the box, as one text, just as for an ordinary refusal.
    EXPECT_EQ(seen.events[0].strings, std::vector<std::wstring>{seen.shown[0]});
    EXPECT_EQ(seen.eventsWhenShown, 1u) << "reported before the box came";
}

TEST(ReportUnexpectedFailure, ShowsTheFixedTextWhenTheReportCannotBeMade) {
    // The first report runs out of memory, as building or showing a text can.
    RunActions actions = Recording();
    actions.ShowReport = [](const wchar_t* text) {
        // Noted before the throw, so the box that failed is counted too and two entries are
        // expected below.
        seen.shown.emplace_back(text);
        // Every text but the fixed one fails. The fallback therefore has to be that text itself,
        // with nothing added to it; anything built from it would throw again.
        if (text != kFixedFailureText)
            throw std::bad_alloc();
    };
    ReportThrown(actions, ReadAs<DWORD>(WSF_VISIBLE));
    ASSERT_EQ(seen.shown.size(), 2u);
    EXPECT_EQ(seen.shown[1], kFixedFailureText);
    // The event was written before the first box was tried, and the fallback must not write it
    // again.
    EXPECT_EQ(seen.events.size(), 1u) << "one event, however many boxes";
}

TEST(ReportUnexpectedFailure, ShowsNothingWhereNobodyCanSeeItButReportsTheEvent) {
    const RunActions actions = Recording();
    ReportThrown(actions, ReadAs<DWORD>(0));
    // The second report goes into the same record, as Recording() was called once: hence two
    // events below, one for flags without WSF_VISIBLE and one for flags that could not be read.
    ReportThrown(actions, FailedWith<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(seen.shown.empty());
    ASSERT_EQ(seen.events.size(), 2u);
    for (const Event& event : seen.events) {
        EXPECT_EQ(event.status, ExitStatus::FactNotRead);
        ASSERT_EQ(event.strings.size(), 1u);
        EXPECT_NE(event.strings[0].find(L"the disk caught fire"), std::wstring::npos);
    }
}

TEST(SystemErrorText, GivesTheSystemsTextWithTheCode) {
    const std::wstring text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    // Written out by hand: ERROR_FILE_NOT_FOUND is 2. The code is checked because the words before
    // it change with the system's language and cannot be compared.
    const std::wstring code = L" (error 2)";
    // Longer than the code alone, so there must be some words of the system in front of it. It
    // also keeps the subtraction below from going under zero, which an unsigned size would turn
    // into a huge position.
    ASSERT_GT(text.size(), code.size());
    EXPECT_EQ(text.substr(text.size() - code.size()), code);
    EXPECT_NE(text.back(), L'\n');
}

} // namespace
