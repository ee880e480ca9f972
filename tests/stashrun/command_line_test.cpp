// The pure rules of the backup run: clock texts, the unquoting of the registered path, the
// full-path and batch-file rules, the file that a start runs, the trailing backslash of the
// working directory, the comparison of folders, the composed command line, and the type
// names of the report.

#include "stashrun/mdlCommandLine.h"
#include "stashrun/mdlFolderRules.h"
#include "stashrun/mdlReportText.h"

#include "ClockReading.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

TEST(ClockTexts, DateAndHourCarryLeadingZerosAndTheTwentyFourHourClock) {
    struct Case {
        SYSTEMTIME time;
        const wchar_t* date;
        const wchar_t* hour;
    };
    const Case cases[] = {
        {At(2002, 7, 23, 8, 15), L"2002_07_23", L"08"},
        {At(2002, 7, 23, 17, 40), L"2002_07_23", L"17"},
        {At(2026, 12, 31, 23, 59), L"2026_12_31", L"23"},
        {At(2000, 1, 1, 0, 0), L"2000_01_01", L"00"},
        {At(2019, 10, 9, 12, 0), L"2019_10_09", L"12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.date) + " " + Narrow(c.hour));
        EXPECT_EQ(DateText(c.time), c.date);
        EXPECT_EQ(HourText(c.time), c.hour);
    }
}

// The archive's name from one clock reading: the date and the hour of the same moment, the
// moment before midnight and the one after it each whole.
TEST(ArchiveName, NamesTheArchiveAfterOneClockReadingAndTheComputer) {
    const struct {
        SYSTEMTIME reading;
        const wchar_t* computer;
        const wchar_t* archive;
    } cases[] = {
        {At(2002, 12, 31, 23, 59, 59, 999), L"OFFICE1", L"backup_2002_12_31 @ 23h by OFFICE1"},
        {At(2003, 1, 1, 0, 0, 0, 0), L"OFFICE1", L"backup_2003_01_01 @ 00h by OFFICE1"},
        {At(2002, 7, 23, 8, 0, 1), L"PC-7", L"backup_2002_07_23 @ 08h by PC-7"},
        {At(2002, 7, 23, 8, 59, 59), L"PC-7", L"backup_2002_07_23 @ 08h by PC-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveName(c.reading, c.computer), c.archive);
}

// A text rule against a table of what it is given and what it must give.
struct TextCase {
    const wchar_t* given;
    const wchar_t* expected;
};
template <typename Rule> void ExpectEach(std::initializer_list<TextCase> cases, Rule rule) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(Narrow(c.given));
        EXPECT_EQ(rule(c.given), c.expected);
    }
}

// The file that the archiver makes of an archive's name: ".rar" added, unless a dot in the
// computer's name already gave the name an extension of its own.
TEST(ArchiveFileName, AddsTheArchiversExtensionOnlyToANameWithoutOne) {
    ExpectEach({{L"backup_2002_07_23 @ 08h by OFFICE1", L"backup_2002_07_23 @ 08h by OFFICE1.rar"},
                {L"backup_2002_07_23 @ 08h by PC.LAN", L"backup_2002_07_23 @ 08h by PC.LAN"}},
               ArchiveFileName);
}

// A yes-or-no rule on paths against a table of paths and the answer each must get.
struct PathCase {
    const wchar_t* path;
    bool holds;
};
template <typename Rule> void ExpectAnswers(std::initializer_list<PathCase> cases, Rule rule) {
    for (const PathCase& c : cases)
        EXPECT_EQ(rule(c.path), c.holds) << Narrow(c.path);
}

TEST(UnquotedPath, TrimsBlanksThenRemovesOnlyOnePairOfSurroundingQuotes) {
    ExpectEach(
        {
            {L"C:\\Program Files\\WinRAR\\WinRAR.exe", L"C:\\Program Files\\WinRAR\\WinRAR.exe"},
            {L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\"",
             L"C:\\Program Files\\WinRAR\\WinRAR.exe"},
            {L"\"C:\\WinRAR\\WinRAR.exe", L"\"C:\\WinRAR\\WinRAR.exe"}, // opening quote only
            {L"C:\\WinRAR\\WinRAR.exe\"", L"C:\\WinRAR\\WinRAR.exe\""}, // closing quote only
            {L"\"C:\\a\" \"b\"", L"\"C:\\a\" \"b\""},                   // more than one pair
            {L"\"", L"\""},
            {L"\"\"", L""},
            {L"", L""},
            // blanks around the value go before the quotes do; blanks inside them stay
            {L"\"C:\\WinRAR\\WinRAR.exe\"  ", L"C:\\WinRAR\\WinRAR.exe"},
            {L" \t\"C:\\WinRAR\\WinRAR.exe\"\t", L"C:\\WinRAR\\WinRAR.exe"},
            {L"  C:\\Program Files\\WinRAR.exe  ", L"C:\\Program Files\\WinRAR.exe"},
            {L"\" C:\\WinRAR.exe \"", L" C:\\WinRAR.exe "},
            {L"   ", L""},
        },
        UnquotedPath);
}

TEST(IsFullPath, OnlyADriveOrAShareNamesItsOwnPlace) {
    ExpectAnswers(
        {
            {L"C:\\Program Files\\WinRAR\\WinRAR.exe", true},
            {L"c:/WinRAR/WinRAR.exe", true},
            {L"\\\\server\\tools\\WinRAR.exe", true},
            {L"WinRAR.exe", false},         // searched in stashrun's folder, then the work folder
            {L"WinRAR\\WinRAR.exe", false}, // relative to the working directory
            {L".\\WinRAR.exe", false},
            {L"..\\WinRAR\\WinRAR.exe", false},
            {L"C:WinRAR.exe", false},         // relative to the drive's current directory
            {L"\\WinRAR\\WinRAR.exe", false}, // on the working directory's drive
            {L"C:\\", false},
            {L"", false},
        },
        IsFullPath);
}

TEST(StartedProgramPath, IsTheFileThatCreateProcessRuns) {
    ExpectEach(
        {
            {L"C:\\WinRAR\\WinRAR.exe", L"C:\\WinRAR\\WinRAR.exe"},
            {L"C:\\WinRAR\\WinRAR", L"C:\\WinRAR\\WinRAR.exe"},   // no extension: .exe added
            {L"C:\\Win.RAR\\WinRAR", L"C:\\Win.RAR\\WinRAR.exe"}, // a dot in a folder is none
            {L"C:\\WinRAR\\WinRAR.", L"C:\\WinRAR\\WinRAR"},      // a final dot: nothing added
            {L"C:\\WinRAR\\WinRAR.cmd. . ", L"C:\\WinRAR\\WinRAR.cmd"},
            {L"C:\\WinRAR\\WinRAR.cmd::$DATA", L"C:\\WinRAR\\WinRAR.cmd"},
            {L"\\\\server\\tools\\rar.com", L"\\\\server\\tools\\rar.com"},
        },
        StartedProgramPath);
}

TEST(IsBatchFile, GoesByTheExtensionThatCreateProcessGoesBy) {
    ExpectAnswers(
        {
            {L"C:\\Tools\\WinRAR.cmd", true},
            {L"C:\\Tools\\WinRAR.bat", true},
            {L"C:\\Tools\\WinRAR.BaT", true},
            {L"C:\\Tools\\WinRAR.cmd.", true},
            {L"C:\\Tools\\WinRAR.bat  ", true},
            {L"C:\\Tools\\WinRAR.bat . .", true},
            {L"C:\\Tools\\WinRAR.cmd::$DATA", true},
            {L"C:\\Tools\\WinRAR.exe", false},
            {L"C:\\Tools\\WinRAR.com", false},
            {L"C:\\Tools\\WinRAR.cmdx", false},
            {L"C:\\Tools\\WinRAR.cmd.exe", false},
            {L"C:\\Tools\\WinRAR", false},     // runs WinRAR.exe
            {L"C:\\Tools.cmd\\WinRAR", false}, // the folder's extension is not the file's
            {L"C:\\Tools\\.bat", true},
        },
        IsBatchFile);
}

TEST(IsFileNamePart, RefusesWhatNoFileNameMayHold) {
    for (const wchar_t* fit : {L"OFFICE1", L"PC-7", L"my.pc", L"\x0410\x0420\x0425", L"a b"})
        EXPECT_TRUE(IsFileNamePart(fit)) << Narrow(fit);
    for (const wchar_t* unfit :
         {L"PC\\", L"A\\B", L"A/B", L"A:B", L"A*", L"A?", L"A\"B", L"A<B", L"A>B", L"A|B", L"A\tB"})
        EXPECT_FALSE(IsFileNamePart(unfit)) << Narrow(unfit);
}

TEST(IsSameOrInsideFolder, ComparesWholeComponentsIgnoringCase) {
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        bool inside;
    } cases[] = {
        {L"C:\\Windows\\", L"C:\\Windows", true},
        {L"C:\\Windows", L"C:\\Windows\\", true},
        {L"c:\\windows\\system32\\", L"C:\\WINDOWS", true},
        {L"C:\\Windows\\System32\\drivers\\etc\\", L"C:\\Windows", true},
        {L"C:\\Windows\\\\System32", L"C:\\Windows", true},
        {L"C:/Windows/Temp/", L"C:\\Windows", true},
        {L"C:\\\x00C4rger\\", L"C:\\\x00E4RGER", true}, // beyond ASCII, case too
        {L"C:\\Windows2\\", L"C:\\Windows", false},
        {L"C:\\Win\\", L"C:\\Windows", false},
        {L"C:\\", L"C:\\Windows", false},
        {L"D:\\Windows\\", L"C:\\Windows", false},
        {L"C:\\Data\\Windows\\", L"C:\\Windows", false},
        {L"C:\\Data\\", L"", false},
        // Final paths, as GetFinalPathNameByHandleW gives them.
        {L"\\\\?\\C:\\windows", L"\\\\?\\C:\\windows", true},
        {L"\\\\?\\C:\\windows\\system32", L"\\\\?\\C:\\WINDOWS", true},
        {L"\\\\?\\C:\\windows2", L"\\\\?\\C:\\windows", false},
        {L"\\\\?\\D:\\windows", L"\\\\?\\C:\\windows", false},
        {L"\\\\?\\UNC\\server\\share\\windows", L"\\\\?\\C:\\windows", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSameOrInsideFolder(c.path, c.folder), c.inside)
            << Narrow(c.path) << " in " << Narrow(c.folder);
}

TEST(WithTrailingBackslash, AppendsExactlyOneBackslash) {
    ExpectEach(
        {
            {L"C:\\", L"C:\\"},
            {L"C:\\Data", L"C:\\Data\\"},
            {L"C:\\Data\\", L"C:\\Data\\"},
            {L"D:\\My Documents\\Year 2002", L"D:\\My Documents\\Year 2002\\"},
            {L"\\\\server\\share", L"\\\\server\\share\\"},
        },
        WithTrailingBackslash);
}

// The pieces of one command line, and the line they must give.
struct LineCase {
    const wchar_t* archiver;
    const wchar_t* workDir;
    SYSTEMTIME clock;
    const wchar_t* computer;
    const wchar_t* line;
};

void ExpectLines(std::initializer_list<LineCase> cases) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(Narrow(c.archiver) + " | " + Narrow(c.workDir) + " | " + Narrow(c.computer));
        EXPECT_EQ(ComposeCommandLine(c.archiver, c.workDir, ArchiveName(c.clock, c.computer)),
                  c.line);
    }
}

TEST(ComposeCommandLine, QuotesEachPieceAndJoinsThemInOrder) {
    ExpectLines({
        // a drive root: the list file follows the root's own backslash directly
        {L"C:\\WinRAR\\WinRAR.exe", L"C:\\", At(2002, 7, 23, 8, 15), L"OFFICE1",
         L"\"C:\\WinRAR\\WinRAR.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -ol -r -s "
         L"-x@\"C:\\exl.log\" \"backup_2002_07_23 @ 08h by OFFICE1\" *.*"},
        // blanks in the archiver path and in the working directory
        {L"C:\\Program Files\\WinRAR\\WinRAR.exe", L"D:\\My Data\\Year 2002\\",
         At(2002, 7, 23, 17, 40), L"OFFICE1",
         L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 "
         L"-md2048 -ol -r -s -x@\"D:\\My Data\\Year 2002\\exl.log\" \"backup_2002_07_23 @ 17h "
         L"by OFFICE1\" *.*"},
        {L"E:\\rar.exe", L"E:\\b\\", At(2009, 1, 5, 0, 0), L"PC-7",
         L"\"E:\\rar.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -ol -r -s "
         L"-x@\"E:\\b\\exl.log\" \"backup_2009_01_05 @ 00h by PC-7\" *.*"},
        {L"E:\\rar.exe", L"E:\\b\\", At(2009, 12, 31, 23, 59), L"PC-7",
         L"\"E:\\rar.exe\" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -ol -r -s "
         L"-x@\"E:\\b\\exl.log\" \"backup_2009_12_31 @ 23h by PC-7\" *.*"},
    });
}

// The file that the archiver makes: ".rar" added to a name without an extension, as the
// engine does (measured: "backup_... by A.B" stays as it is).
TEST(ArchiveFileName, AddsTheExtensionOnlyToANameWithoutOne) {
    ExpectEach(
        {
            {L"backup_2002_07_23 @ 08h by OFFICE1", L"backup_2002_07_23 @ 08h by OFFICE1.rar"},
            {L"backup_2002_07_23 @ 08h by PC-7", L"backup_2002_07_23 @ 08h by PC-7.rar"},
            {L"backup_2002_07_23 @ 08h by OFFICE.LAN", L"backup_2002_07_23 @ 08h by OFFICE.LAN"},
        },
        ArchiveFileName);
}

// What a name that opened as itself is, by what GetFileInformationByHandle gives on Windows
// (where every link opens with the reparse attribute) and under Wine (a link to a file looks
// like its target there, and only a link to a folder shows the attribute).
TEST(OutputOf, ALinkIsALinkWhateverElseItIs) {
    const struct {
        const char* name;
        DWORD attributes;
        DWORD names;
        OutputKind kind;
    } cases[] = {
        {"a plain file", FILE_ATTRIBUTE_ARCHIVE, 1, OutputKind::PlainFile},
        {"a read-only, hidden plain file",
         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE, 1,
         OutputKind::PlainFile},
        {"a symbolic link to a file (Windows)",
         FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, 1, OutputKind::Link},
        {"a junction or a symbolic link to a folder",
         FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 1, OutputKind::Link},
        {"a symbolic link whose file has a second name",
         FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT, 2, OutputKind::Link},
        {"a folder", FILE_ATTRIBUTE_DIRECTORY, 1, OutputKind::Folder},
        {"a file with a second name (a hard link)", FILE_ATTRIBUTE_ARCHIVE, 2,
         OutputKind::HardLinked},
        {"a file without the archive bit, with 5 names", FILE_ATTRIBUTE_NORMAL, 5,
         OutputKind::HardLinked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OutputFile output = OutputOf(c.attributes, c.names);
        EXPECT_EQ(output.kind, c.kind);
        EXPECT_EQ(output.names, c.names);
    }
}

TEST(RegTypeName, NamesEachTypeOfTheRegistry) {
    const struct {
        DWORD type;
        const wchar_t* name;
    } cases[] = {
        {REG_NONE, L"REG_NONE"},     {REG_SZ, L"REG_SZ"},       {REG_EXPAND_SZ, L"REG_EXPAND_SZ"},
        {REG_BINARY, L"REG_BINARY"}, {REG_DWORD, L"REG_DWORD"}, {REG_MULTI_SZ, L"REG_MULTI_SZ"},
        {REG_QWORD, L"REG_QWORD"},   {12, L"type 12"},          {0xFFFFFFFF, L"type 4294967295"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegTypeName(c.type), c.name) << c.type;
}

} // namespace
