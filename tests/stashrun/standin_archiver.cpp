// A stand-in for the archiver that stashrun starts. It packs nothing: it appends to
// "archiver-record.txt", next to its own executable, what it was started with (the whole
// command line, each argument as CommandLineToArgvW splits it, the working directory and
// the start-up window state), lingers a few seconds as a real archiver would, and then
// records that it finished. Each line is name=value, in UTF-8; the tests read the record
// back.
//
// Everything is read and written with the W functions, so that the record itself loses no
// character of a name. STANDIN_LINGER_MS in the environment (which stashrun hands on)
// shortens the linger for tests that need only the record.

#include "tests/Handles.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

constexpr DWORD kLingerMilliseconds = 4000;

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

std::wstring RecordPath() {
    std::wstring module(32768, L'\0');
    module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
    return module.substr(0, module.find_last_of(L'\\') + 1) + L"archiver-record.txt";
}

// Appends in one write, so that the lines of one step stay together.
void Append(const std::string& text) {
    const HANDLE opened = CreateFileW(RecordPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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

DWORD Linger() {
    wchar_t text[16]{};
    const DWORD length = GetEnvironmentVariableW(L"STANDIN_LINGER_MS", text, 16);
    return length > 0 && length < 16 ? static_cast<DWORD>(_wtoi(text)) : kLingerMilliseconds;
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
    Sleep(Linger());
    Append("finished\n");
    return 0;
}
