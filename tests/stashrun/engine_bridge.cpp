// The Windows face of the archiver's real engine, for the tests under Wine. Wine starts a Unix
// program (the engine, behind rar-archiver.sh) without a Windows process: no handle, no exit
// code that a Windows program can wait for. This program stands where the registry names the
// archiver instead: it starts rar-archiver.sh, which lies next to it, with its own arguments,
// waits until the script has appended the engine's "exit=N" to engine-runs.log next to it, and
// ends with N, so that the engine's own exit code reaches whoever waits for this process.
// Ends with 98 when it cannot start the script or read its result.

#include "tests/Handles.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr UINT kBridgeFailed = 98;

std::wstring OwnFolder() {
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    return module.substr(0, module.find_last_of(L'\\') + 1);
}

// The engine's results so far: engine-runs.log as text (empty when there is none).
std::string Results(const std::wstring& folder) {
    const HANDLE opened = CreateFileW((folder + L"engine-runs.log").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return {};
    const UniqueHandle file{opened};
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

size_t Count(const std::string& results) {
    size_t lines = 0;
    for (size_t at = results.find("exit="); at != std::string::npos;
         at = results.find("exit=", at + 1))
        ++lines;
    return lines;
}

// The arguments of this process's command line: what follows the program's name.
std::wstring OwnArguments() {
    const std::wstring line = GetCommandLineW();
    size_t end = line.empty() || line[0] != L'"' ? line.find(L' ') : line.find(L'"', 1) + 1;
    return end == std::wstring::npos || end == 0 ? std::wstring{} : line.substr(end);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::wstring folder = OwnFolder();
    const size_t before = Count(Results(folder));
    const std::wstring script = folder + L"rar-archiver.sh";
    std::wstring line = L"\"" + script + L"\"" + OwnArguments();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(script.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return kBridgeFailed;
    const UniqueHandle process{started.hProcess}; // none for a Unix program
    const UniqueHandle thread{started.hThread};

    // Woken by each change in the folder, and looking again every second too.
    const HANDLE opened = FindFirstChangeNotificationW(
        folder.c_str(), FALSE,
        FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME);
    const UniqueChangeNotification watch{opened == INVALID_HANDLE_VALUE ? nullptr : opened};
    const ULONGLONG giveUp = GetTickCount64() + 120'000;
    std::string results = Results(folder);
    for (; Count(results) <= before; results = Results(folder)) {
        if (GetTickCount64() > giveUp)
            return kBridgeFailed;
        if (watch) {
            WaitForSingleObject(watch.get(), 1000);
            FindNextChangeNotification(watch.get());
        } else {
            Sleep(1000);
        }
    }
    const size_t last = results.rfind("exit=");
    return static_cast<int>(std::strtoul(results.c_str() + last + 5, nullptr, 10));
}
