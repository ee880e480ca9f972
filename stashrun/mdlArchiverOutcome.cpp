/*
 * Puts into words how an archiver run ended: the meaning of its exit code, its running time, and
 * what stands at the archive's name afterwards. One table header is included twice under different
 * macros, giving the rows of the documented codes and the single outcome for the rest. The
 * functions share only these constants and need no order of calls.
 */
#include "stashrun/mdlArchiverOutcome.h"

#include "stashrun/mdlReportText.h"

#include <cwchar>

namespace {

struct OutcomeRow {
    DWORD exitCode;
    ArchiverOutcome outcome;
};

// The rows of the documented codes, then the outcome of any other code.
constexpr OutcomeRow kDocumentedCodes[] = {
#define ARCHIVER_EXIT_CODE(event, code, name, type, meaning)                                       \
    {code, {event, EventType::type, L"" meaning}},
#define ARCHIVER_OTHER_CODE(event, name, type, meaning)
#include "stashrun/ArchiverOutcomeTable.h"
#undef ARCHIVER_EXIT_CODE
#undef ARCHIVER_OTHER_CODE
};
// This second pass drops the coded rows and must meet exactly one ARCHIVER_OTHER_CODE line, which
// becomes the whole initializer. The header therefore has to allow repeated inclusion.
constexpr ArchiverOutcome kOtherCode =
#define ARCHIVER_EXIT_CODE(event, code, name, type, meaning)
#define ARCHIVER_OTHER_CODE(event, name, type, meaning)                                            \
    { event, EventType::type, L"" meaning }
#include "stashrun/ArchiverOutcomeTable.h"
#undef ARCHIVER_EXIT_CODE
#undef ARCHIVER_OTHER_CODE
    ;

std::wstring TwoDigits(std::uint64_t value) {
    return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}

} // namespace

ArchiverOutcome OutcomeOf(DWORD exitCode) noexcept {
    for (const OutcomeRow& row : kDocumentedCodes)
        if (row.exitCode == exitCode)
            return row.outcome;
    return kOtherCode;
}

std::wstring ExitCodeText(DWORD exitCode) {
    std::wstring code;
    // Large codes are easier to recognise in hexadecimal: 3221225477 becomes 0xC0000005, while 255
    // stays decimal.
    if (exitCode > 0xFFFF) {
        wchar_t hex[16]{};
        swprintf(hex, 16, L"0x%08lX", static_cast<unsigned long>(exitCode));
        code = hex;
    } else {
        code = std::to_wstring(exitCode);
    }
    return code + L" (" + OutcomeOf(exitCode).meaning + L")";
}

std::wstring RunningTimeText(std::uint64_t startTime, std::uint64_t endTime) {
    // Times count in steps of 100 ns, ten million to the second. The subtraction is unsigned, so
    // an end before the start would wrap to a huge number; the comparison turns it into 0.
    const std::uint64_t seconds = endTime > startTime ? (endTime - startTime) / 10'000'000 : 0;
    if (seconds == 0)
        return L"less than a second";
    const std::uint64_t hours = seconds / 3600;
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1 h 02 min 05 s".
    const std::uint64_t minutes = seconds / 60 % 60;
    if (hours > 0)
        return std::to_wstring(hours) + L" h " + TwoDigits(minutes) + L" min " +
               TwoDigits(seconds % 60) + L" s";
    if (minutes > 0)
        return std::to_wstring(minutes) + L" min " + TwoDigits(seconds % 60) + L" s";
    return std::to_wstring(seconds) + L" s";
}

std::wstring ArchiveAfterwardsText(const ArchiveAfterwards& archive) {
    switch (archive.kind) {
    case ArchiveKind::File:
        return L"the archive holds " + std::to_wstring(archive.size) +
               (archive.size == 1 ? L" byte" : L" bytes");
    case ArchiveKind::Missing:
        return L"there is no archive";
    case ArchiveKind::Folder:
        return L"there is no archive: a folder stands at its name";
    case ArchiveKind::Link:
        return L"there is no archive: a link stands at its name";
    case ArchiveKind::Unread:
        break;
    }
    // Only an archive that could not be looked at gets here, and only then is archive.error used.
    return L"the archive could not be looked at: " + SystemErrorText(archive.error);
}

std::wstring WatchPromiseText(Watch watch, DWORD error) {
    switch (watch) {
    case Watch::Started:
        return L"Its end will be reported in another event of stashrun once WinRAR has ended.";
    case Watch::NoProcessHandle:
        return L"Its end will not be reported: Windows gave no handle to WinRAR's process.";
    case Watch::NotStarted:
        break;
    }
    return L"Its end will not be reported: the watcher could not be started (" +
           SystemErrorText(error) + L").";
}
