#include "stashrun/RunActions.h"

#include "stashrun/Handles.h"
#include "stashrun/mdlAnsi.h"

#include <optional>
#include <string>

namespace {

DWORD StartMinimisedWithoutFocus(const std::wstring& commandLine) {
    // CreateProcessA may write into its command line, so it gets a copy of its own.
    std::optional<std::string> line = ToAnsiName(commandLine);
    if (!line)
        return ERROR_NO_UNICODE_TRANSLATION;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Minimised, and the window that was active stays active (SW_MINIMIZE, 6, would hand
    // the activation on to another window); and no "application starting" cursor while the
    // archiver starts up, since nobody is meant to wait for it.
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    }
    // Nobody waits for the archiver or asks how it ended: both handles go at once.
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
    return ERROR_SUCCESS;
}

void ShowFailureBox(const wchar_t* text) {
    // The W form, so that the report shows every name as the system holds it, whatever
    // the code page.
    MessageBoxW(nullptr, text, L"stashrun", MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}

} // namespace

const RunActions& RealRunActions() noexcept {
    static const RunActions actions{&StartMinimisedWithoutFocus, &ShowFailureBox};
    return actions;
}

std::optional<DWORD> WindowStationFlags() noexcept {
    // The station handle belongs to the process; it is not closed.
    USEROBJECTFLAGS flags{};
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   nullptr))
        return std::nullopt;
    return flags.dwFlags;
}
