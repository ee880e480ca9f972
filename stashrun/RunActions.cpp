#include "stashrun/RunActions.h"

#include "stashrun/ApplicationLog.h"
#include "stashrun/GatherRunFacts.h"
#include "stashrun/mdlWatchArguments.h"
#include "win32_boundary/Ansi.h"
#include "win32_boundary/Handles.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// The start's attribute list, holding one attribute: the list of handles that the new
// process inherits (PROC_THREAD_ATTRIBUTE_HANDLE_LIST). Without such a list a start that
// inherits handles would hand on every inheritable handle of the process.
class InheritOnly {
  public:
    explicit InheritOnly(std::initializer_list<HANDLE> handles) : handles_(handles) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size); // fails, giving the size
        storage_.resize(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            error_ = GetLastError();
            return;
        }
        list_ = list;
        // The attribute keeps a pointer to handles_, which lives as long as this object.
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                       handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            error_ = GetLastError();
            return;
        }
        for (const HANDLE handle : handles_)
            if (!SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
                error_ = GetLastError();
                return;
            }
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;
    ~InheritOnly() {
        if (list_)
            DeleteProcThreadAttributeList(list_);
    }

    // ERROR_SUCCESS when the list is ready.
    [[nodiscard]] DWORD Error() const noexcept { return error_; }
    [[nodiscard]] LPPROC_THREAD_ATTRIBUTE_LIST List() const noexcept { return list_; }

  private:
    std::vector<HANDLE> handles_;
    std::vector<char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
    DWORD error_ = ERROR_SUCCESS;
};

// The error of a call that failed, never ERROR_SUCCESS.
DWORD LastErrorOfFailure() {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

DWORD StartMinimisedWithoutFocus(const std::wstring& commandLine, HANDLE inherited,
                                 UniqueHandle& process) {
    // The one conversion of the line to the code page, at the boundary. A decided line is
    // made of names that the decision found the same in their A forms, so it converts
    // exactly; this action takes any line, though, and hands on none that would not.
    // CreateProcessA may write into its command line, so it gets a copy of its own.
    std::optional<std::string> line = ToAnsiName(commandLine);
    if (!line)
        return ERROR_NO_UNICODE_TRANSLATION;
    const InheritOnly inheritance{inherited};
    if (inheritance.Error() != ERROR_SUCCESS)
        return inheritance.Error();
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof startup;
    // Minimised, and the window that was active stays active (SW_MINIMIZE, 6, would hand
    // the activation on to another window); and no "application starting" cursor while the
    // archiver starts up, since nobody is meant to wait for it.
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;
    startup.StartupInfo.wShowWindow = SW_SHOWMINNOACTIVE;
    startup.lpAttributeList = inheritance.List();
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, line->data(), nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT,
                        nullptr, nullptr, &startup.StartupInfo, &started))
        return LastErrorOfFailure();
    // The process's handle goes to the caller, for the watcher; the thread's at once.
    process.reset(started.hProcess);
    const UniqueHandle thread{started.hThread};
    return ERROR_SUCCESS;
}

// A handle to a process for the watcher to inherit: good for waiting for the process and
// asking how it ended, and nothing more.
UniqueHandle ForWatching(HANDLE process) {
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &duplicate,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, TRUE, 0))
        return UniqueHandle{};
    return UniqueHandle{duplicate};
}

DWORD StartQuietWatcher(HANDLE process, const std::wstring& archiveName) {
    const Reading<std::wstring> program = ReadThisProgramPath();
    if (!program.WasRead())
        return program.error != ERROR_SUCCESS ? program.error : ERROR_GEN_FAILURE;
    const UniqueHandle archiver = ForWatching(process);
    if (!archiver)
        return LastErrorOfFailure();
    const UniqueHandle run = ForWatching(GetCurrentProcess());
    if (!run)
        return LastErrorOfFailure();
    const InheritOnly inheritance{archiver.get(), run.get()};
    if (inheritance.Error() != ERROR_SUCCESS)
        return inheritance.Error();
    // Handle values are small numbers, whatever the pointer's width.
    std::wstring line = WatchCommandLine(
        *program.value, {static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(archiver.get())),
                         static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(run.get())), archiveName});
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    // It never shows a window; should it, hidden; and no busy cursor while it starts.
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEOFFFEEDBACK;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.lpAttributeList = inheritance.List();
    PROCESS_INFORMATION started{};
    // By its full path, so that no search is made; the W call, since the program's path
    // need not fit the code page (the watcher reads its line with GetCommandLineW).
    // Suspended, so that it runs no instruction before it has its below-normal priority:
    // Wine 8 ignores the priority flag of CreateProcess (measured: the child's class stays
    // NORMAL), but not SetPriorityClass on the child's handle.
    if (!CreateProcessW(program.value->c_str(), line.data(), nullptr, nullptr, TRUE,
                        EXTENDED_STARTUPINFO_PRESENT | BELOW_NORMAL_PRIORITY_CLASS |
                            CREATE_NO_WINDOW | CREATE_SUSPENDED,
                        nullptr, nullptr, &startup.StartupInfo, &started))
        return LastErrorOfFailure();
    const UniqueHandle watcher{started.hProcess};
    const UniqueHandle thread{started.hThread};
    if (!SetPriorityClass(watcher.get(), BELOW_NORMAL_PRIORITY_CLASS) ||
        ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        // A watcher that cannot run as it should does not run at all: its end is then
        // reported as unreported, and the backup goes on.
        const DWORD error = LastErrorOfFailure();
        TerminateProcess(watcher.get(), ERROR_GEN_FAILURE);
        return error;
    }
    return ERROR_SUCCESS;
}

void ErrorMessageBox(const wchar_t* text) {
    // The W form, so that the report shows every name as the system holds it, whatever
    // the code page.
    MessageBoxW(nullptr, text, L"stashrun", MB_ICONERROR | MB_OK | MB_SETFOREGROUND);
}

void ReportToTheApplicationLog(ExitStatus status,
                               std::initializer_list<const wchar_t*> strings) noexcept {
    ReportToApplicationLog(status, strings, RealEventLogCalls()); // unreported: nothing to do
}

} // namespace

const RunActions& RealRunActions() noexcept {
    static const RunActions actions{&StartMinimisedWithoutFocus, &StartQuietWatcher,
                                    &ErrorMessageBox, &ReportToTheApplicationLog};
    return actions;
}
