#pragma once
// The report with which a failed run ends: a message box captioned "stashrun" that says
// what failed and what the user can do about it. The texts, and the rule for when the box
// is shown, are plain functions so that tests can read them; the run shows the box.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// The system's own text for an error code, with the code ("error 5" alone where the
// system has no text for it).
[[nodiscard]] std::wstring SystemErrorText(DWORD error);

[[nodiscard]] std::wstring NotRegisteredText();
// The default value is there, but of another type than REG_SZ (say REG_EXPAND_SZ).
[[nodiscard]] std::wstring NotPlainPathText(DWORD type);
[[nodiscard]] std::wstring NotFullPathText(std::wstring_view archiverPath);
[[nodiscard]] std::wstring NotStartedText(std::wstring_view archiverPath,
                                          std::wstring_view systemErrorText);
[[nodiscard]] std::wstring SystemInfoUnavailableText();
// A name that the process's code page cannot carry: `what` says which ("folder to back
// up"), `name` is the name as the system holds it.
[[nodiscard]] std::wstring NameNotExactText(std::wstring_view what, std::wstring_view name);
// A double quote of its own in a name that the command line puts between quotes: `what`
// says which, `advice` where to remove it.
[[nodiscard]] std::wstring StrayQuoteText(std::wstring_view what, std::wstring_view name,
                                          std::wstring_view advice);
// The advice for a stray quote in the registered value.
[[nodiscard]] std::wstring RegisteredQuoteAdvice();
// The archiver's path names a batch file, which Windows runs through cmd.exe.
[[nodiscard]] std::wstring BatchFileText(std::wstring_view archiverPath);
// The archiver's path names stashrun.exe itself: each run would start the next.
[[nodiscard]] std::wstring ArchiverIsThisProgramText(std::wstring_view archiverPath);
// The computer's name holds a character that a file name cannot (IsFileNamePart).
[[nodiscard]] std::wstring NotAFileNameText(std::wstring_view computerName);

// A fact that could not be read: `what` names it ("computer's name"), `reason` is the
// system's text for the failure (SystemErrorText), `advice` says what to look at.
[[nodiscard]] std::wstring NotReadText(std::wstring_view what, std::wstring_view reason,
                                       std::wstring_view advice);
// A fact that the W call read and the ANSI call, which hands it to WinRAR, did not.
[[nodiscard]] std::wstring NotReadThroughAnsiText(std::wstring_view what,
                                                  std::wstring_view wideForm,
                                                  std::wstring_view advice);

// The working folder has no exl.log, or one that is a folder, or one that does not open
// for reading (`reason`: the system's text).
[[nodiscard]] std::wstring NoExclusionListText(std::wstring_view workDir);
[[nodiscard]] std::wstring ExclusionListIsFolderText(std::wstring_view workDir);
[[nodiscard]] std::wstring ExclusionListRefusedText(std::wstring_view workDir,
                                                    std::wstring_view reason);
// The working folder is the Windows folder or lies inside it.
[[nodiscard]] std::wstring WindowsFolderText(std::wstring_view workDir);
// An archiver that an earlier run started in the working folder still runs.
[[nodiscard]] std::wstring BackupUnderWayText(std::wstring_view workDir);

[[nodiscard]] std::wstring UnexpectedFailureText(std::wstring_view what);
// The report when not even the text of the report can be made (no memory left): fixed, so
// that showing it needs nothing more.
inline constexpr wchar_t kFixedFailureText[] =
    L"No backup was made: the run stopped on an unexpected error (out of memory).\n\nStart "
    L"stashrun again; if this comes back, tell whoever looks after this computer.";

// "REG_EXPAND_SZ" and so on; "type 42" for a number that names no type.
[[nodiscard]] std::wstring RegTypeName(DWORD type);

// Whether a failure is shown in a box, by the UOI_FLAGS of the process's window station
// (nullopt when they could not be read). Only a visible station (WSF_VISIBLE) gets one: on
// any other, as under a task that runs whether the user is logged on or not, nobody could
// dismiss the box, and the run would never end with its status.
[[nodiscard]] bool ShowsFailureBox(std::optional<DWORD> windowStationFlags) noexcept;
