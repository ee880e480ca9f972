// A stand-in for the archiver that stashrun starts. It packs nothing: it appends to
// "archiver-record.txt", next to its own executable, what it was started with (the whole
// command line, each argument as CommandLineToArgvW splits it, the working directory and
// the start-up window state), lingers as a real archiver would while it works, and then
// records that it finished. Each line is name=value, in UTF-8; the tests read the record
// back.
//
// How long it lingers is the test's to say, with a signal rather than a time: while a file
// "archiver-hold" lies next to the executable, it goes on working; once the test removes
// that file, it finishes. Without one it finishes at once. How it ends is the test's too: with
// the exit code that a file "archiver-exit.txt" next to it holds (0 without one), or, where
// that file says "crash", by an unhandled exception (an access violation), as a crash ends.
//
// When it finishes, it also records each process of stashrun.exe that still runs then, with
// its priority class, as "running=NAME CLASS": a run that started it has ended by then,
// the run's watcher has not.
//
// Everything is read and written with the W functions, so that the record itself loses no
// character of a name.

#include "tests/Handles.h"

#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), needed, nullptr, nullptr);
    return result;
}

// The folder of the executable, with its trailing backslash.
std::wstring OwnFolder() {
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    return module.substr(0, module.find_last_of(L'\\') + 1);
}

std::wstring RecordPath() {
    return OwnFolder() + L"archiver-record.txt";
}

// Appends in one write, so that the lines of one step stay together. A stand-in beside it
// (two let go at once) holds the file while it writes its own lines: then it tries again,
// for up to ten seconds.
void Append(const std::string& text) {
    HANDLE opened = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 1000; ++tries) {
        opened = CreateFileW(RecordPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        Sleep(10);
    }
    if (opened == INVALID_HANDLE_VALUE)
        return;
    const UniqueHandle file{opened};
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Arguments() {
    int count = 0;
    const UniqueLocal<LPWSTR> arguments{CommandLineToArgvW(GetCommandLineW(), &count)};
    std::string lines = "argc=" + std::to_string(count) + "\n";
    for (int i = 0; arguments && i < count; ++i)
        lines += "arg" + std::to_string(i) + "=" + Utf8(arguments.get()[i]) + "\n";
    return lines;
}

// Waits while the hold file exists: woken by each change of a name in the folder, and
// looking again every second too, should a change notification go astray.
void LingerWhileHeld() {
    const std::wstring folder = OwnFolder();
    const std::wstring hold = folder + L"archiver-hold";
    const HANDLE opened =
        FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    const UniqueChangeNotification watch{opened == INVALID_HANDLE_VALUE ? nullptr : opened};
    while (GetFileAttributesW(hold.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (!watch) {
            Sleep(1000);
            continue;
        }
        WaitForSingleObject(watch.get(), 1000);
        FindNextChangeNotification(watch.get());
    }
}

// A "running=NAME CLASS" line for each process of stashrun.exe that runs now, from a
// snapshot of the processes: its file's name and its priority class (GetPriorityClass, in
// decimal: 32 normal, 16384 below normal; 0 when it cannot be asked).
std::string StartersStillRunning() {
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return {};
    const UniqueHandle snapshot{taken};
    std::string lines;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
        if (CompareStringOrdinal(entry.szExeFile, -1, L"stashrun.exe", -1, TRUE) == CSTR_EQUAL) {
            const UniqueHandle process{
                OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID)};
            lines += "running=" + Utf8(entry.szExeFile) + " " +
                     std::to_string(process ? GetPriorityClass(process.get()) : 0) + "\n";
        }
    return lines;
}

// The first line of archiver-exit.txt, without its line break; empty without the file.
std::string Ending() {
    const HANDLE opened =
        CreateFileW((OwnFolder() + L"archiver-exit.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return {};
    const UniqueHandle file{opened};
    char text[64]{};
    DWORD read = 0;
    ReadFile(file.get(), text, sizeof text - 1, &read, nullptr);
    std::string ending(text, read);
    return ending.substr(0, ending.find_first_of("\r\n"));
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    std::wstring currentDir(32768, L'\0');
    currentDir.resize(
        GetCurrentDirectoryW(static_cast<DWORD>(currentDir.size()), currentDir.data()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);

    Append("commandline=" + Utf8(GetCommandLineW()) + "\n" + Arguments() +
           "currentdir=" + Utf8(currentDir) + "\n" + "dwFlags=" + std::to_string(startup.dwFlags) +
           "\n" + "wShowWindow=" + std::to_string(startup.wShowWindow) + "\n");
    LingerWhileHeld();
    Append(StartersStillRunning() + "finished\n");
    const std::string ending = Ending();
    if (ending == "crash")
        RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return static_cast<int>(std::strtoul(ending.c_str(), nullptr, 10));
}
