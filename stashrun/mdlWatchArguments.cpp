#include "stashrun/mdlWatchArguments.h"

#include "stashrun/mdlCommandLine.h"

namespace {

// The line after the program's name and the blanks that follow it, the name taken as Windows
// takes a program's name: up to the closing double quote when it begins with one, else up to
// the first blank.
std::wstring_view AfterProgramName(std::wstring_view line) {
    size_t end = 0;
    if (!line.empty() && line.front() == L'"') {
        end = line.find(L'"', 1);
        end = end == std::wstring_view::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(L" \t");
        end = end == std::wstring_view::npos ? line.size() : end;
    }
    line.remove_prefix(end);
    const size_t rest = line.find_first_not_of(L" \t");
    return rest == std::wstring_view::npos ? std::wstring_view{} : line.substr(rest);
}

// Takes `prefix` off the front of `text`, when it is there.
bool Take(std::wstring_view& text, std::wstring_view prefix) {
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Takes a handle value off the front of `text`: 1 to 4294967295, in decimal, without a
// leading zero.
std::optional<DWORD> TakeHandle(std::wstring_view& text) {
    size_t digits = 0;
    unsigned long long value = 0;
    while (digits < text.size() && text[digits] >= L'0' && text[digits] <= L'9') {
        value = value * 10 + static_cast<unsigned>(text[digits] - L'0');
        if (++digits > 10)
            return std::nullopt;
    }
    if (digits == 0 || text[0] == L'0' || value > 0xFFFFFFFFull)
        return std::nullopt;
    text.remove_prefix(digits);
    return static_cast<DWORD>(value);
}

} // namespace

std::wstring WatchCommandLine(const std::wstring& program, const WatchArguments& arguments) {
    return L"\"" + program + L"\" " + kWatchSwitch + L" " +
           std::to_wstring(arguments.archiverHandle) + L" " + std::to_wstring(arguments.runHandle) +
           L" \"" + arguments.archiveName + L"\"";
}

bool SelectsWatchingRole(std::wstring_view commandLine) {
    std::wstring_view rest = AfterProgramName(commandLine);
    return Take(rest, kWatchSwitch) &&
           (rest.empty() || rest.front() == L' ' || rest.front() == L'\t');
}

std::optional<WatchArguments> ParseWatchCommandLine(std::wstring_view commandLine) {
    std::wstring_view rest = AfterProgramName(commandLine);
    WatchArguments arguments;
    if (!Take(rest, kWatchSwitch) || !Take(rest, L" "))
        return std::nullopt;
    const std::optional<DWORD> archiver = TakeHandle(rest);
    if (!archiver || !Take(rest, L" "))
        return std::nullopt;
    const std::optional<DWORD> run = TakeHandle(rest);
    if (!run || !Take(rest, L" \""))
        return std::nullopt;
    const size_t close = rest.find(L'"');
    if (close == std::wstring_view::npos || close + 1 != rest.size())
        return std::nullopt;
    const std::wstring name{rest.substr(0, close)};
    // A file name of the working folder: not empty, nothing that names a folder or another
    // drive, and not "." or "..".
    if (name.empty() || !IsFileNamePart(name) || name.find_first_not_of(L'.') == std::wstring::npos)
        return std::nullopt;
    arguments.archiverHandle = *archiver;
    arguments.runHandle = *run;
    arguments.archiveName = name;
    return arguments;
}
