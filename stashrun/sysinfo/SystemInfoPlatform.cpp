#include "stashrun/sysinfo/SystemInfoPlatform.h"

#include <memory>
#include <type_traits>

SystemInfoPlatform& RealSystemInfoPlatform() noexcept {
    static SystemInfoPlatform platform{
        &::GetVersionExA,    &::GetSystemInfo,        &::GlobalMemoryStatus,
        &::GetComputerNameA, &::GetWindowsDirectoryA, &::GetSystemDirectoryA,
        &::LoadLibraryA,     &::GetProcAddress,       &::FreeLibrary};
    return platform;
}

namespace {

constexpr char kLibrary[] = "Shlwapi.dll";
constexpr char kExport[] = "DllGetVersion";

// The full path of the library in the system directory. The program runs inside the
// folder it backs up, which may hold any file, a DLL of this name too: a bare name would
// let the loader's search order pick that one (the application and current directories).
std::string LibraryPath(const SystemInfoPlatform& platform) {
    std::string directory(MAX_PATH, '\0');
    const UINT count = platform.GetSystemDirectoryA(directory.data(), MAX_PATH);
    if (count == 0 || count >= MAX_PATH)
        throw ShellVersionUnavailable(std::string("cannot load ") + kLibrary + " for " + kExport +
                                      ": the system directory is unknown");
    directory.resize(count);
    return directory + "\\" + kLibrary;
}

DllGetVersionProc Bind(SystemInfoPlatform& platform) {
    const std::string path = LibraryPath(platform);
    // Owns the module until the export is found; freed when binding fails.
    auto unload = [&platform](HMODULE module) { platform.FreeLibrary(module); };
    std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(unload)> module(
        platform.LoadLibraryA(path.c_str()), unload);
    if (!module)
        throw ShellVersionUnavailable("cannot load " + path + " for " + kExport);
    const FARPROC address = platform.GetProcAddress(module.get(), kExport);
    if (!address)
        throw ShellVersionUnavailable(std::string(kLibrary) + " has no export " + kExport);
    // Bound for the life of the process: the pointer stays in use for every later call,
    // so the module is never freed; the system unloads it when the process ends.
    module.release();
    return reinterpret_cast<DllGetVersionProc>(reinterpret_cast<void*>(address));
}

} // namespace

HRESULT CallDllGetVersion(SystemInfoPlatform& platform, ShellDllVersionInfo& info) {
    if (!platform.BoundDllGetVersion)
        platform.BoundDllGetVersion = Bind(platform);
    return platform.BoundDllGetVersion(&info);
}
