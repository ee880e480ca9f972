#include "stashrun/RunPlatform.h"

#include "stashrun/mdlAnsi.h"
#include "stashrun/mdlCommandLine.h"
#include "stashrun/registry/clsRegister.h"
#include "stashrun/sysinfo/clsSystemInfo.h"

#include <memory>
#include <string>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

} // namespace

std::wstring RegisteredArchiverPath() {
    // An empty value name selects the key's default value.
    return clsRegister{}.LoadFromReg(HKEY_LOCAL_MACHINE, kArchiverKeyPath, L"");
}

SYSTEMTIME LocalTimeNow() noexcept {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

std::optional<std::wstring> SystemComputerName() {
    // Only the construction is guarded, and only against the failure it documents: Shlwapi.dll
    // or its DllGetVersion missing. Anything else is unexpected and ends the run as such.
    std::optional<clsSystemInfo> info;
    try {
        info.emplace();
    } catch (const ShellVersionUnavailable&) {
        return std::nullopt;
    }
    return info->ComputerName();
}

DWORD StartMinimisedWithoutFocus(const std::wstring& commandLine) {
    std::string line = ToAnsi(commandLine); // CreateProcessA may write into its command line
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // Minimised, and the window that was active stays active. SW_MINIMIZE (6) would hand
    // the activation on to another window.
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    }
    // Nobody waits for the archiver or asks how it ended: both handles go at once.
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
    return ERROR_SUCCESS;
}

std::wstring SystemErrorText(DWORD error) {
    char buffer[512]{};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    const std::wstring code = L"error " + std::to_wstring(error);
    return text.empty() ? code : FromAnsi(text) + L" (" + code + L")";
}
