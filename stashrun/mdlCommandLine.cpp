#include "stashrun/mdlCommandLine.h"

#include "stashrun/mdlFolderRules.h"

#include <initializer_list>
#include <string_view>

namespace {

// What the archiver is asked to do: add (a) to a solid (-s) archive with best compression
// (-m5) and a 2048 KB dictionary (-md2048), recursing (-r), lower-case names (-cl), shared
// files too (-dh), no empty folders (-ed), in the background (-ibck), errors to err.log
// (-ilogerr.log, kErrorLog), symbolic links and junctions stored as links, never followed
// to what they point at (-ol), leaving out what the list after -x@ names. The list's path
// follows directly, so "-x@" and the path form one argument.
constexpr wchar_t kSwitches[] = L" a -cl -dh -ed -ibck -ilogerr.log -m5 -md2048 -ol -r -s -x@";
constexpr wchar_t kFileMask[] = L"*.*";

std::wstring Digits(unsigned value, size_t width) {
    std::wstring text(width, L'0');
    for (size_t i = width; i-- > 0; value /= 10)
        text[i] = static_cast<wchar_t>(L'0' + value % 10);
    return text;
}

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

} // namespace

std::wstring ArchiveName(const SYSTEMTIME& time, const std::wstring& computerName) {
    return L"backup_" + DateText(time) + L" @ " + HourText(time) + L"h by " + computerName;
}

std::wstring ArchiveFileName(const std::wstring& archiveName) {
    return archiveName.find(L'.') == std::wstring::npos ? archiveName + L".rar" : archiveName;
}

std::wstring DateText(const SYSTEMTIME& time) {
    return Digits(time.wYear, 4) + L"_" + Digits(time.wMonth, 2) + L"_" + Digits(time.wDay, 2);
}

std::wstring HourText(const SYSTEMTIME& time) {
    return Digits(time.wHour, 2);
}

std::wstring UnquotedPath(const std::wstring& registered) {
    constexpr wchar_t kBlanks[] = L" \t";
    const size_t first = registered.find_first_not_of(kBlanks);
    if (first == std::wstring::npos)
        return {};
    const std::wstring trimmed =
        registered.substr(first, registered.find_last_not_of(kBlanks) - first + 1);
    const bool onePairAround = trimmed.size() >= 2 && trimmed.front() == L'"' &&
                               trimmed.back() == L'"' &&
                               trimmed.find(L'"', 1) == trimmed.size() - 1;
    return onePairAround ? trimmed.substr(1, trimmed.size() - 2) : trimmed;
}

bool IsFullPath(const std::wstring& path) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    const auto letter = [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
    };
    const bool drive = path.size() > 3 && letter(path[0]) && path[1] == L':' && separator(path[2]);
    const bool share = path.size() > 2 && separator(path[0]) && separator(path[1]);
    return drive || share;
}

namespace {

// The last name of a path, after its last separator.
size_t LastNameStart(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

} // namespace

std::wstring StartedProgramPath(const std::wstring& path) {
    const size_t nameStart = LastNameStart(path);
    std::wstring started = path.substr(0, path.find(L':', nameStart));
    const bool endsInDot = !started.empty() && started.back() == L'.';
    while (started.size() > nameStart && (started.back() == L'.' || started.back() == L' '))
        started.pop_back();
    if (!endsInDot && started.find(L'.', nameStart) == std::wstring::npos)
        started += L".exe";
    return started;
}

bool IsBatchFile(const std::wstring& path) {
    const std::wstring started = StartedProgramPath(path);
    const size_t dot = started.rfind(L'.');
    if (dot == std::wstring::npos || dot < LastNameStart(started))
        return false;
    const std::wstring_view extension = std::wstring_view(started).substr(dot);
    for (const wchar_t* batch : {L".bat", L".cmd"})
        if (SameName(extension, batch))
            return true;
    return false;
}

bool IsFileNamePart(const std::wstring& name) {
    for (const wchar_t c : name)
        if (c < L' ' || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return false;
    return true;
}

std::wstring ComposeCommandLine(const std::wstring& archiverPath, const std::wstring& workDir,
                                const std::wstring& archiveName) {
    return Quoted(archiverPath) + kSwitches + Quoted(workDir + kExclusionList) + L" " +
           Quoted(archiveName) + L" " + kFileMask;
}
