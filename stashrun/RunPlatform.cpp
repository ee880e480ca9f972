#include "stashrun/RunPlatform.h"

#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlAnsi.h"
#include "stashrun/mdlCommandLine.h"
#include "stashrun/registry/clsRegister.h"
#include "stashrun/sysinfo/clsSystemInfo.h"

#include <memory>
#include <string>
#include <type_traits>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct KeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

std::wstring RegisteredArchiverPath() {
    // An empty value name selects the key's default value.
    return clsRegister{}.LoadFromReg(HKEY_LOCAL_MACHINE, kArchiverKeyPath, L"");
}

RegisteredValue RegisteredArchiverValueW() {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kArchiverKeyPath, 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS)
        return {};
    const UniqueKey key{opened};
    RegisteredValue value;
    DWORD bytes = 0;
    if (RegQueryValueExW(key.get(), nullptr, nullptr, &value.type, nullptr, &bytes) !=
        ERROR_SUCCESS)
        return {};
    value.found = true;
    if (value.type != REG_SZ)
        return value;
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) == ERROR_SUCCESS) {
        buffer.resize(bytes / sizeof(wchar_t));
        value.text = buffer.substr(0, buffer.find(L'\0'));
    }
    return value;
}

SYSTEMTIME LocalTimeNow() {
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

std::wstring ComputerNameW() {
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD size = MAX_PATH;
    GetComputerNameW(buffer.data(), &size);
    return buffer.substr(0, buffer.find(L'\0'));
}

DWORD StartMinimisedWithoutFocus(const std::wstring& commandLine) {
    // CreateProcessA may write into its command line, so it gets a copy of its own.
    std::optional<std::string> line = ToAnsiName(commandLine);
    if (!line)
        return ERROR_NO_UNICODE_TRANSLATION;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    // Minimised, and the window that was active stays active. SW_MINIMIZE (6) would hand
    // the activation on to another window.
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

std::optional<DWORD> WindowStationFlags() {
    // The station handle belongs to the process; it is not closed.
    USEROBJECTFLAGS flags{};
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   nullptr))
        return std::nullopt;
    return flags.dwFlags;
}

void ShowFailureBox(const std::wstring& text) {
    // The W form, so that the report shows every name as the system holds it, whatever
    // the code page.
    MessageBoxW(nullptr, text.c_str(), L"stashrun", MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}

} // namespace

const RunPlatform& RealRunPlatform() noexcept {
    static const RunPlatform platform{&RegisteredArchiverPath, &RegisteredArchiverValueW,
                                      &GetCurrentDir,          &GetCurrentDirWide,
                                      &LocalTimeNow,           &SystemComputerName,
                                      &ComputerNameW,          &StartMinimisedWithoutFocus,
                                      &WindowStationFlags,     &ShowFailureBox};
    return platform;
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
