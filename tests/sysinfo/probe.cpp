// A separate process for tests of clsSystemInfo that need a fresh process: one that starts
// with another Windows version set for it, or with the shell library disabled, or inside a
// folder that holds a DLL of the shell library's name.
//
// Prints "Name=value" lines (ANSI) to standard output. Without arguments: whether the shell
// library was loaded before construction, every property, and the paths of the shell library
// that construction loaded and of shcore.dll, which the shell library loads itself; exit code 0, or
// 3 with an "Error=" line when construction threw. With the arguments "bare-name NAME": loads the
// DLL NAME by its bare name through the loader's search order and prints the path it got.
#include "win32_boundary/Ansi.h"
#include "stashrun/sysinfo/clsSystemInfo.h"

#include <cstring>
#include <exception>
#include <string>

namespace {

void Print(const std::string& name, const std::string& value) {
    const std::string line = name + "=" + value + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

void Print(const std::string& name, const std::wstring& value) {
    Print(name, ToAnsi(value));
}

std::string ModulePath(HMODULE module) {
    if (!module)
        return "absent";
    char path[MAX_PATH] = {};
    return std::string(path, GetModuleFileNameA(module, path, MAX_PATH));
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "bare-name") == 0) {
        Print("BareNamePath", ModulePath(LoadLibraryA(argv[2])));
        return 0;
    }
    Print("ShlwapiBefore", ModulePath(GetModuleHandleA("Shlwapi.dll")));
    try {
        clsSystemInfo info;
        Print("WinVer", std::to_string(info.WinVer));
        Print("WinVersion", info.WinVersion());
        Print("WinName", info.WinName());
        Print("CPUVersion", info.CPUVersion());
        Print("IEVersion", info.IEVersion());
        Print("ComputerName", info.ComputerName());
        Print("ShlwapiAfter", ModulePath(GetModuleHandleA("Shlwapi.dll")));
        Print("ShcoreAfter", ModulePath(GetModuleHandleA("shcore.dll")));
        return 0;
    } catch (const std::exception& e) {
        Print("Error", std::string(e.what()));
        return 3;
    }
}
