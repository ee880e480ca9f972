// The message table in the built stashrun.exe, read as Event Viewer reads it: the program
// loaded as data, each event number's message formatted with FormatMessageW and the strings
// that a run, or the watcher of its archiver, reports as its inserts. Built with the program's path
// as a definition.

#include "stashrun/ExitStatus.h"

#include "TestText.h"
#include "tests/Handles.h"
#include "tests/WindowsPath.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The program's message for an event number, with the inserts in place; empty when the
// program has none.
std::wstring Message(HMODULE program, DWORD number, const std::vector<const wchar_t*>& inserts) {
    std::vector<DWORD_PTR> arguments;
    for (const wchar_t* insert : inserts)
        arguments.push_back(reinterpret_cast<DWORD_PTR>(insert));
    wchar_t text[4096]{};
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, program, number, 0, text,
        static_cast<DWORD>(std::size(text)), reinterpret_cast<va_list*>(arguments.data()));
    return std::wstring(text, length);
}

// A refusal's one insert: its report, with a line break, a percent sign and a name that the
// ANSI code page lacks, which must come through as they are.
constexpr wchar_t kReport[] = L"No backup was made: there is no exl.log in\nD:\\Данные 100%\\"
                              L"\n\nWinRAR does not run without its exclusion list.";

struct MessageCase {
    DWORD number;
    std::vector<const wchar_t*> inserts;
    const wchar_t* text;
};

// An outcome's five inserts, as the watcher reports them.
const std::vector<const wchar_t*> kOutcome = {
    L"D:\\Данные 100%\\", L"backup_2002_07_23 @ 08h by OFFICE1", L"5 (write error)", L"3 min 05 s",
    L"the archive holds 1234 bytes"};
// The words that every outcome's message shares, after its verdict.
#define OUTCOME_TEXT(verdict)                                                                         \
    L"The backup of the folder\r\nD:\\Данные 100%\\\r\ninto the archive \"backup_2002_07_23 @ " \
    L"08h by OFFICE1\" " verdict L".\r\n\r\nWinRAR ended with exit code 5 (write error), after 3 "    \
    L"min 05 s. Afterwards, the archive holds 1234 bytes."

const MessageCase kCases[] = {
    {0,
     {L"D:\\My Data\\", L"backup_2002_07_23 @ 08h by OFFICE1", L"C:\\Tools\\WinRAR.exe",
      L"\"C:\\Tools\\WinRAR.exe\" a -r *.*", L"Its end will be reported."},
     L"A backup was started: the archiver packs the folder\r\nD:\\My Data\\\r\ninto the archive "
     L"\"backup_2002_07_23 @ 08h by OFFICE1\".\r\nIts end will be reported.\r\n\r\n"
     L"Archiver: C:\\Tools\\WinRAR.exe\r\nCommand line: \"C:\\Tools\\WinRAR.exe\" a -r *.*"},
    {1, {kReport}, kReport},
    {2, {kReport}, kReport},
    {3, {kReport}, kReport},
    {4, {kReport}, kReport},
    {5, {kReport}, kReport},
    {6, {kReport}, kReport},
    {7, {kReport}, kReport},
    {8, {kReport}, kReport},
    {9, {kReport}, kReport},
    {100, kOutcome, OUTCOME_TEXT(L"was made")},
    {101, kOutcome, OUTCOME_TEXT(L"was made, with warnings: some files may be missing from it")},
    {102, kOutcome, OUTCOME_TEXT(L"failed")},
    {103, kOutcome, OUTCOME_TEXT(L"failed")},
    {104, kOutcome, OUTCOME_TEXT(L"failed")},
    {105, kOutcome, OUTCOME_TEXT(L"failed")},
    {106, kOutcome, OUTCOME_TEXT(L"failed")},
    {107, kOutcome, OUTCOME_TEXT(L"failed")},
    {108, kOutcome, OUTCOME_TEXT(L"failed")},
    {109, kOutcome, OUTCOME_TEXT(L"failed")},
    {110, kOutcome, OUTCOME_TEXT(L"failed")},
    {111, kOutcome, OUTCOME_TEXT(L"failed")},
    {112, kOutcome, OUTCOME_TEXT(L"failed")},
    {113, kOutcome, OUTCOME_TEXT(L"failed")},
};

// The event numbers of the archiver's outcomes, from their table.
const DWORD kOutcomeEvents[] = {
#define ARCHIVER_EXIT_CODE(event, code, name, type, meaning) event,
#define ARCHIVER_OTHER_CODE(event, name, type, meaning) event,
#include "stashrun/ArchiverOutcomeTable.h"
#undef ARCHIVER_EXIT_CODE
#undef ARCHIVER_OTHER_CODE
};

TEST(EventMessages, EveryNumberThatARunReportsHasItsTextWithTheInsertsInPlace) {
    const std::wstring path = WindowsPath(STASHRUN_EXE);
    const UniqueModule program{LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)};
    ASSERT_TRUE(program) << Narrow(path) << ": error " << GetLastError();
    std::vector<DWORD> covered;
    for (const MessageCase& c : kCases) {
        SCOPED_TRACE(c.number);
        covered.push_back(c.number);
        EXPECT_EQ(Message(program.get(), c.number, c.inserts), c.text)
            << "error " << GetLastError();
    }
    std::vector<DWORD> reported;
    for (const ExitStatus status : kExitStatuses)
        reported.push_back(static_cast<DWORD>(status));
    reported.insert(reported.end(), std::begin(kOutcomeEvents), std::end(kOutcomeEvents));
    EXPECT_EQ(covered, reported) << "a case for every status and outcome, and none for another";
    for (const DWORD never : {DWORD{10}, DWORD{99}, DWORD{114}})
        EXPECT_EQ(Message(program.get(), never, {kReport}), L"")
            << never << ": no message for a number never reported";
}

} // namespace
