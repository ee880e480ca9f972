#pragma once
// The archiver's command line and the texts it is made of. Pure rules: nothing here asks the
// system anything (IsBatchFile compares names with SameName, mdlFolderRules.h, which borrows
// the system's ordinal comparison), so every piece can be checked against a table.

#include <windows.h>

#include <string>

// The archiver's exclusion list: a file of this name in the working folder, which the
// command line hands to the archiver and which the run looks for before it starts one.
inline constexpr wchar_t kExclusionList[] = L"exl.log";

// The archiver's error log, which the command line names (-ilogerr.log) and which the run looks
// at in the working folder before it starts one.
inline constexpr wchar_t kErrorLog[] = L"err.log";

// "yyyy_mm_dd" of a clock reading, each part with leading zeros (2002_07_23).
[[nodiscard]] std::wstring DateText(const SYSTEMTIME& time);

// "hh" of a clock reading: the hour of the 24-hour clock, 00 to 23.
[[nodiscard]] std::wstring HourText(const SYSTEMTIME& time);

// "backup_2002_07_23 @ 08h by OFFICE1", from a clock reading (DateText, HourText) and the
// computer's name: no folder, no extension.
[[nodiscard]] std::wstring ArchiveName(const SYSTEMTIME& time, const std::wstring& computerName);

// The name of the file that the archiver makes of an archive's name: it adds ".rar" to a name
// without an extension, and takes a name with one (a computer's name may hold a dot) as it is.
[[nodiscard]] std::wstring ArchiveFileName(const std::wstring& archiveName);

// The registered value as a path to put between quotes: blanks (spaces, tabs) around it go
// first, then one pair of surrounding double quotes ("C:\Program Files\WinRAR\WinRAR.exe",
// as installers often write it), so that the command line never holds doubled quotes.
// Anything else is used as stored.
[[nodiscard]] std::wstring UnquotedPath(const std::wstring& registered);

// Whether the path names its drive (C:\ or C:/) or network share (\\server\...) itself.
// Any other path is relative: CreateProcess looks for it in stashrun's own folder and in
// the working directory first, which is the folder being backed up.
[[nodiscard]] bool IsFullPath(const std::wstring& path);

// The file that CreateProcess starts for a full path: Windows drops the dots and blanks at the
// end of the last name ("WinRAR.cmd. " is WinRAR.cmd) and a stream suffix after a colon
// ("WinRAR.cmd::$DATA"), and appends ".exe" to a name without an extension, unless the
// name ended in a dot.
[[nodiscard]] std::wstring StartedProgramPath(const std::wstring& path);

// Whether CreateProcess would run the path as a batch file (.bat or .cmd, in any case):
// through cmd.exe, which parses the command line once more and expands %...% in it, so a
// folder named %PATH% would put the search path into the archiver's arguments.
[[nodiscard]] bool IsBatchFile(const std::wstring& path);

// Whether the computer's name can stand in the archive's file name as it is: none of
// \ / : * ? " < > | and no control character. A backslash would also escape the quote
// that closes the archive name on the command line.
[[nodiscard]] bool IsFileNamePart(const std::wstring& name);

// The whole command line: the quoted archiver path, the fixed switches, the exclusion list
// in the working directory, the archive's name (ArchiveName) and the file mask. workDir ends
// in a backslash (as ReadCurrentDirWide gives it). No piece may hold a double quote of its
// own, which would end its argument early: the decision refuses such names before it composes
// the line (a stray quote in the path or the folder, a computer's name that is no file
// name), and the clock's texts are digits.
[[nodiscard]] std::wstring ComposeCommandLine(const std::wstring& archiverPath,
                                              const std::wstring& workDir,
                                              const std::wstring& archiveName);
