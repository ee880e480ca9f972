// A stand-in for the archiver that stashrun starts. It packs nothing: it appends to
// "archiver-record.txt", next to its own executable, what it was started with (the whole
// command line, the working directory and the start-up window state), lingers a few
// seconds as a real archiver would, and then records that it finished. Each line is
// name=value; the tests read the record back.

#include <windows.h>

#include <memory>
#include <string>

namespace {

constexpr DWORD kLingerMilliseconds = 4000;

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

std::string RecordPath() {
    char module[MAX_PATH]{};
    const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
    std::string path(module, length);
    return path.substr(0, path.find_last_of('\\') + 1) + "archiver-record.txt";
}

// Appends in one write, so that the lines of one step stay together.
void Append(const std::string& text) {
    const HANDLE opened = CreateFileA(RecordPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return;
    const UniqueHandle file{opened};
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char currentDir[MAX_PATH]{};
    GetCurrentDirectoryA(MAX_PATH, currentDir);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);

    Append("commandline=" + std::string(GetCommandLineA()) + "\n" + "currentdir=" + currentDir +
           "\n" + "dwFlags=" + std::to_string(startup.dwFlags) + "\n" +
           "wShowWindow=" + std::to_string(startup.wShowWindow) + "\n");
    Sleep(kLingerMilliseconds);
    Append("finished\n");
    return 0;
}
