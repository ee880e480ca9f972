// Starts stashrun.exe in its watching role the way a run does, but from another program, to
// see that the role watches only what a run of stashrun hands it:
//
//   watch_caller.exe STASHRUN PROGRAM
//
// starts PROGRAM (a full path, with no arguments), then STASHRUN with the role's line, handing
// it by inheritance PROGRAM's process as the archiver's and this process as the run's, each
// as a run hands them (for waiting and asking only). Waits for STASHRUN and ends with its exit
// status: 99 when it has not ended after 20 s (it is stopped then), 98 when this program
// itself failed. PROGRAM is let run on.

#include "tests/Handles.h"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kPatienceMilliseconds = 20000;
constexpr UINT kStillRunning = 99;
constexpr UINT kCallerFailed = 98;

UniqueHandle ForWatching(HANDLE process) {
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &duplicate,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return UniqueHandle{};
    return UniqueHandle{duplicate};
}

std::wstring Number(HANDLE handle) {
    return std::to_wstring(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(handle)));
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    const UniqueLocal<LPWSTR> arguments{CommandLineToArgvW(GetCommandLineW(), &count)};
    if (!arguments || count != 3)
        return kCallerFailed;
    const std::wstring stashrun = arguments.get()[1];
    const std::wstring program = arguments.get()[2];

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring programLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), programLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started))
        return kCallerFailed;
    const UniqueHandle programProcess{started.hProcess};
    const UniqueHandle programThread{started.hThread};

    UniqueHandle handed[] = {ForWatching(programProcess.get()), ForWatching(GetCurrentProcess())};
    if (!handed[0] || !handed[1])
        return kCallerFailed;
    HANDLE list[] = {handed[0].get(), handed[1].get()};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    const auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
        return kCallerFailed;
    const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  list, sizeof list, nullptr, nullptr);
    std::wstring line = L"\"" + stashrun + L"\" /watch-archiver " + Number(list[0]) + L" " +
                        Number(list[1]) + L" \"backup by another program\"";
    STARTUPINFOEXW watcherStartup{};
    watcherStartup.StartupInfo.cb = sizeof watcherStartup;
    watcherStartup.lpAttributeList = attributes;
    PROCESS_INFORMATION watcher{};
    const bool startedWatcher =
        listed && CreateProcessW(stashrun.c_str(), line.data(), nullptr, nullptr, TRUE,
                                 EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                                 &watcherStartup.StartupInfo, &watcher);
    DeleteProcThreadAttributeList(attributes);
    if (!startedWatcher)
        return kCallerFailed;
    const UniqueHandle watcherProcess{watcher.hProcess};
    const UniqueHandle watcherThread{watcher.hThread};
    if (WaitForSingleObject(watcherProcess.get(), kPatienceMilliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(watcherProcess.get(), kStillRunning);
        WaitForSingleObject(watcherProcess.get(), INFINITE);
        return kStillRunning;
    }
    DWORD status = kCallerFailed;
    GetExitCodeProcess(watcherProcess.get(), &status);
    return static_cast<int>(status);
}
