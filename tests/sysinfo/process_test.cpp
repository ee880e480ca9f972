// clsSystemInfo in fresh processes of sysinfo_probe.exe: Windows versions that Wine reports
// to a new process, a shell library that really fails to load, and a planted DLL of the
// shell library's name in the folder the program runs in.
//
// Wine reads its per-program settings under HKCU\Software\Wine\AppDefaults\<exe name> when a
// process starts. The tests set them for sysinfo_probe.exe alone, so that other test
// programs sharing the prefix (and running at the same time) are not affected, and restore
// them when done, pass or fail. WINEDLLOVERRIDES in the environment of a child started with
// CreateProcessA has no effect under Wine 8; the per-program DllOverrides key does.
#include "tests/Handles.h"
#include "tests/UnderWine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string kProbe = "sysinfo_probe.exe";
const std::string kProbeSettings = "Software\\Wine\\AppDefaults\\" + kProbe;

std::string ExeDirectory() {
    char path[MAX_PATH] = {};
    const std::string exe(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    return exe.substr(0, exe.find_last_of('\\'));
}

std::string SystemDirectory() {
    char path[MAX_PATH] = {};
    return std::string(path, GetSystemDirectoryA(path, MAX_PATH));
}

// `path` below HKEY_CURRENT_USER with all access; an empty owner when it cannot be opened.
UniqueKey OpenKey(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return nullptr;
    return UniqueKey(key);
}

bool KeyExists(const std::string& path) {
    return static_cast<bool>(OpenKey(path));
}

// Sets one string value under the probe's Wine settings for the life of the object; puts
// back the old value, or removes the value and the keys it created.
class ScopedProbeSetting {
  public:
    ScopedProbeSetting(const std::string& subkey, const std::string& name, const std::string& data)
        : name_(name) {
        if (!KeyExists(kProbeSettings))
            created_.push_back(kProbeSettings);
        path_ = subkey.empty() ? kProbeSettings : kProbeSettings + "\\" + subkey;
        if (path_ != kProbeSettings && !KeyExists(path_))
            created_.push_back(path_);
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot create HKCU\\" + path_);
        const UniqueKey owned(key);
        char old[256] = {};
        DWORD size = sizeof(old) - 1;
        DWORD type = 0;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(old),
                             &size) == ERROR_SUCCESS)
            old_ = std::string(old);
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>(data.size() + 1));
    }
    ~ScopedProbeSetting() {
        if (const UniqueKey key = OpenKey(path_)) {
            if (old_)
                RegSetValueExA(key.get(), name_.c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(old_->c_str()),
                               static_cast<DWORD>(old_->size() + 1));
            else
                RegDeleteValueA(key.get(), name_.c_str());
        }
        for (auto it = created_.rbegin(); it != created_.rend(); ++it)
            RegDeleteKeyA(HKEY_CURRENT_USER, it->c_str());
    }
    ScopedProbeSetting(const ScopedProbeSetting&) = delete;
    ScopedProbeSetting& operator=(const ScopedProbeSetting&) = delete;

  private:
    std::string path_;
    std::string name_;
    std::optional<std::string> old_;
    std::vector<std::string> created_;
};

// A scratch folder under the temporary directory, removed with the files put into it.
class ScratchFolder {
  public:
    ScratchFolder() {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "sysinfo_scratch_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchFolder() {
        for (const std::string& file : files_)
            DeleteFileA(file.c_str());
        RemoveDirectoryA(path_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }
    bool CopyIn(const std::string& source, const std::string& name) {
        const std::string target = path_ + "\\" + name;
        files_.push_back(target);
        return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
    }

  private:
    std::string path_;
    std::vector<std::string> files_;
};

struct ProbeRun {
    DWORD exitCode = 0;
    std::map<std::string, std::string> values;

    // The value of a printed line; empty when the probe did not print it.
    std::string Value(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    }
};

// Starts the probe with its standard output on a pipe, in a job that ends it when the job's
// last handle goes (when this test program ends too, however it ends); waits for it to exit,
// at most kPatience, then reads what it wrote.
constexpr DWORD kPatience = 30000;

ProbeRun RunProbe(const std::string& exe, const std::string& arguments = "",
                  const std::string& directory = "") {
    const UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job || !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                         sizeof limits))
        throw std::runtime_error("cannot make a job for " + exe);

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    const UniqueHandle reader(readEnd);
    UniqueHandle writer(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, directory.empty() ? nullptr : directory.c_str(), &startup,
                        &process))
        throw std::runtime_error("cannot start " + exe);
    const UniqueHandle processHandle(process.hProcess);
    const UniqueHandle threadHandle(process.hThread);
    if (!AssignProcessToJobObject(job.get(), process.hProcess)) {
        TerminateProcess(process.hProcess, 1);
        throw std::runtime_error("cannot put " + exe + " into its job");
    }
    ResumeThread(process.hThread);
    writer.reset(); // the child holds the only write end now: reading ends when it exits
    if (WaitForSingleObject(process.hProcess, kPatience) != WAIT_OBJECT_0)
        throw std::runtime_error(exe + " did not end"); // the job ends it

    std::string output;
    char chunk[512];
    DWORD got = 0;
    while (ReadFile(readEnd, chunk, sizeof(chunk), &got, nullptr) && got > 0)
        output.append(chunk, got);

    ProbeRun run;
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            run.values[line.substr(0, equals)] = line.substr(equals + 1);
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return run;
}

std::string Lower(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

TEST(ProbeProcess, OsTableRowsThroughTheRealGetVersionEx) {
    if (!UnderWine())
        GTEST_SKIP() << "Wine only: sets Wine's per-program Windows version and expects Wine "
                        "8's build numbers";
    // The numbers are what Wine 8 reports for each setting.
    const struct {
        const char* setting;
        const char* winVersion;
        const char* winName;
        const char* winVer;
    } cases[] = {
        {"winxp", "5.1 (Build 2600)", "Windows XP ", "5"},
        {"win2k", "5.0 (Build 2195)", "Windows 2000 ", "4"},
        {"win2003", "5.2 (Build 3790)", "Windows 2000 ", "4"},
        {"nt40", "4.0 (Build 1381)", "Windows NT ", "3"},
        // Windows 95 is 4.0 as well: the platform id plays no part. The 9x builds carry
        // major and minor in their high half, and the whole field is written.
        {"win95", "4.0 (Build 67109814)", "Windows NT ", "3"},
        {"win98", "4.10 (Build 67766446)", "Windows ME ", "2"},
        {"winme", "4.90 (Build 73010104)", "Windows ME ", "2"},
        {"nt351", "3.51 (Build 1057)", "Windows ", "6"},
        {"vista", "6.0 (Build 6002)", "Windows Unknown Version", "7"},
        {"win7", "6.1 (Build 7601)", "Windows Unknown Version", "7"},
        // Windows 10 reports 6.2 to a program whose manifest does not declare it.
        {"win10", "6.2 (Build 9200)", "Windows Unknown Version", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const ScopedProbeSetting version("", "Version", c.setting);
        const ProbeRun run = RunProbe(ExeDirectory() + "\\" + kProbe);
        ASSERT_EQ(run.exitCode, 0u) << run.Value("Error");
        EXPECT_EQ(run.Value("WinVersion"), c.winVersion);
        EXPECT_EQ(run.Value("WinName"), c.winName);
        EXPECT_EQ(run.Value("WinVer"), c.winVer);
    }
}

TEST(ProbeProcess, ShellLibraryThatCannotLoadMakesConstructionFail) {
    if (!UnderWine())
        GTEST_SKIP() << "Wine only: disables the library with Wine's per-program DLL overrides";
    // An empty load order disables the DLL: loading it fails as if it were missing.
    const ScopedProbeSetting disabled("DllOverrides", "shlwapi", "");
    const ProbeRun run = RunProbe(ExeDirectory() + "\\" + kProbe);
    EXPECT_EQ(run.exitCode, 3u);
    const std::string error = run.Value("Error");
    EXPECT_NE(error.find("Shlwapi.dll"), std::string::npos) << error;
    EXPECT_NE(error.find("DllGetVersion"), std::string::npos) << error;
    EXPECT_EQ(run.values.count("IEVersion"), 0u); // no instance was produced
}

TEST(ProbeProcess, ShellLibraryIsBoundLateFromTheSystemDirectory) {
    // The probe and a planted Shlwapi.dll side by side, run from that folder: the planted
    // DLL is in the application directory and in the current directory.
    ScratchFolder folder;
    ASSERT_TRUE(folder.CopyIn(ExeDirectory() + "\\" + kProbe, kProbe));
    ASSERT_TRUE(folder.CopyIn(ExeDirectory() + "\\planted\\Shlwapi.dll", "Shlwapi.dll"));
    const std::string probe = folder.Path() + "\\" + kProbe;

    // What makes the planted DLL a danger: a bare name finds it before the system's. Under
    // Wine that holds for Shlwapi.dll itself. Windows maps Shlwapi.dll as a KnownDLL, which
    // no search order reaches, so there the same copy under a name that is not a KnownDLL
    // shows the search order at work.
    const std::string bareName = UnderWine() ? "Shlwapi.dll" : "planted_shell.dll";
    if (bareName != "Shlwapi.dll") {
        ASSERT_TRUE(folder.CopyIn(ExeDirectory() + "\\planted\\Shlwapi.dll", bareName));
    }
    const ProbeRun bare = RunProbe(probe, "bare-name " + bareName, folder.Path());
    ASSERT_EQ(Lower(bare.Value("BareNamePath")), Lower(folder.Path() + "\\" + bareName));

    const ProbeRun run = RunProbe(probe, "", folder.Path());
    ASSERT_EQ(run.exitCode, 0u) << run.Value("Error");
    EXPECT_EQ(run.Value("ShlwapiBefore"), "absent"); // not imported, not loaded at start
    EXPECT_EQ(Lower(run.Value("ShlwapiAfter")), Lower(SystemDirectory() + "\\Shlwapi.dll"));
    EXPECT_EQ(run.Value("IEVersion").rfind("Internet Explorer ", 0), 0u);
    EXPECT_NE(run.Value("IEVersion"), "Internet Explorer 99.99.99");
}

TEST(ProbeProcess, ShellLibrarysOwnDependenciesComeFromTheSystemDirectory) {
    // The probe, a host that leaves its own DLL search as it is (unlike the two programs),
    // run from a folder that holds a DLL under the name of one that the shell library loads
    // itself: the marker DLL as shcore.dll.
    ScratchFolder folder;
    ASSERT_TRUE(folder.CopyIn(ExeDirectory() + "\\" + kProbe, kProbe));
    ASSERT_TRUE(folder.CopyIn(ExeDirectory() + "\\planted\\shcore.dll", "shcore.dll"));
    const std::string probe = folder.Path() + "\\" + kProbe;
    // Under Wine a bare name finds the planted copy (on Windows shcore.dll is a KnownDLL).
    if (UnderWine()) {
        const ProbeRun bare = RunProbe(probe, "bare-name shcore.dll", folder.Path());
        ASSERT_EQ(Lower(bare.Value("BareNamePath")), Lower(folder.Path() + "\\shcore.dll"));
    }

    const ProbeRun run = RunProbe(probe, "", folder.Path());
    ASSERT_EQ(run.exitCode, 0u) << run.Value("Error");
    EXPECT_EQ(Lower(run.Value("ShlwapiAfter")), Lower(SystemDirectory() + "\\Shlwapi.dll"));
    EXPECT_EQ(Lower(run.Value("ShcoreAfter")), Lower(SystemDirectory() + "\\shcore.dll"));
}

} // namespace
