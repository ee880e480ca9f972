// Starts a program on a window station and desktop of its own, as the Task Scheduler runs
// a task "whether the user is logged on or not": a station made with CreateWindowStation
// has no WSF_VISIBLE, and a message box there is seen by nobody.
//
//   hidden_desktop_runner.exe PROGRAM WORKING_DIRECTORY
//
// Waits for the program and ends with its exit status. A program that has not ended after
// 20 s (one waiting on a box nobody can dismiss) is stopped; the runner then ends with 99,
// which no run of stashrun gives (98: the runner itself failed).

#include "tests/Handles.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

constexpr DWORD kPatienceMilliseconds = 20000;
constexpr UINT kStillRunning = 99;
constexpr UINT kRunnerFailed = 98;

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    const UniqueLocal<LPWSTR> arguments{CommandLineToArgvW(GetCommandLineW(), &count)};
    if (!arguments || count != 3)
        return kRunnerFailed;
    const std::wstring program = arguments.get()[1];
    const std::wstring directory = arguments.get()[2];

    const std::wstring stationName = L"stashrun-test-" + std::to_wstring(GetCurrentProcessId());
    const UniqueWindowStation station{
        CreateWindowStationW(stationName.c_str(), 0, WINSTA_ALL_ACCESS, nullptr)};
    if (!station)
        return kRunnerFailed;
    // A desktop is made on the calling process's station: switch there for the one call.
    const HWINSTA ownStation = GetProcessWindowStation();
    if (!SetProcessWindowStation(station.get()))
        return kRunnerFailed;
    const UniqueDesktop desktop{
        CreateDesktopW(L"hidden", nullptr, nullptr, 0, GENERIC_ALL, nullptr)};
    SetProcessWindowStation(ownStation);
    if (!desktop)
        return kRunnerFailed;

    std::wstring desktopPath = stationName + L"\\hidden";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktopPath.data();
    std::wstring commandLine = L"\"" + program + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.c_str(), &startup, &started))
        return kRunnerFailed;
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};

    if (WaitForSingleObject(process.get(), kPatienceMilliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), kStillRunning);
        WaitForSingleObject(process.get(), INFINITE);
        return kStillRunning;
    }
    DWORD status = kRunnerFailed;
    GetExitCodeProcess(process.get(), &status);
    return static_cast<int>(status);
}
