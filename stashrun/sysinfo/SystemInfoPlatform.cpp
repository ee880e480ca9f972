#include "stashrun/sysinfo/SystemInfoPlatform.h"

#include "stashrun/sysinfo/clsSystemInfo.h"

#include <string>

namespace {

// GetVersionExA stays although newer SDKs mark it deprecated (MSVC's C4996): the OS table
// works on the version numbers it reports, and the version-helper functions that replace
// it give no numbers, only answers to "at least this version?".
#ifdef _MSC_VER
#pragma warning(push)
#pragma warning(disable : 4996)
#endif
BOOL WINAPI GetVersionExAnsi(LPOSVERSIONINFOA info) {
    return ::GetVersionExA(info);
}
#ifdef _MSC_VER
#pragma warning(pop)
#endif

} // namespace

const SystemInfoPlatform& RealSystemInfoPlatform() noexcept {
    static const SystemInfoPlatform platform{
        &GetVersionExAnsi,   &::GetSystemInfo,        &::GlobalMemoryStatus,
        &::GetComputerNameA, &::GetWindowsDirectoryA, &::GetSystemDirectoryA,
        &::LoadLibraryExA,   &::GetProcAddress,       &::FreeLibrary};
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

// Loads the library at `path` so that the DLLs it loads by name (the system's Shlwapi.dll
// loads shcore.dll) come from the system directory too: the host program, which takes the
// class, may not have restricted its own search order, and its folder or working folder may
// hold a DLL of such a name. LOAD_LIBRARY_SEARCH_SYSTEM32 says so; a Windows 7 without its
// update KB2533623 refuses that flag, and there LOAD_WITH_ALTERED_SEARCH_PATH has the
// dependencies looked for in the library's own folder, the system directory, first.
HMODULE LoadWithSystemDependencies(const SystemInfoPlatform& platform, const std::string& path) {
    if (const HMODULE module =
            platform.LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    return platform.LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Once bound, the pointer stays in use for every later call, so the module is never freed;
// the system unloads it when the process ends. A module without the export goes back to the
// loader at once, through the table: nothing between the two calls can throw.
DllGetVersionProc Bind(const SystemInfoPlatform& platform) {
    const std::string path = LibraryPath(platform);
    const HMODULE module = LoadWithSystemDependencies(platform, path);
    if (!module)
        throw ShellVersionUnavailable("cannot load " + path + " for " + kExport);
    const FARPROC address = platform.GetProcAddress(module, kExport);
    if (!address) {
        platform.FreeLibrary(module);
        throw ShellVersionUnavailable(std::string(kLibrary) + " has no export " + kExport);
    }
    return reinterpret_cast<DllGetVersionProc>(reinterpret_cast<void*>(address));
}

} // namespace

HRESULT ShellVersionBinding::Call(ShellDllVersionInfo& info) {
    if (!bound_)
        bound_ = Bind(*platform_);
    return bound_(&info);
}

ShellVersionBinding& RealShellVersionBinding() noexcept {
    static ShellVersionBinding binding(RealSystemInfoPlatform());
    return binding;
}
