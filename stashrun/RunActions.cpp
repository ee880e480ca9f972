#include "stashrun/RunActions.h"

#include "stashrun/ApplicationLog.h"
#include "win32_boundary/Ansi.h"
#include "win32_boundary/Handles.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The start's attribute list, holding one attribute: the list of handles that the new
// process inherits (PROC_THREAD_ATTRIBUTE_HANDLE_LIST), which holds just one. Without such a
// list a start that inherits handles would hand on every inheritable handle of the process.
class InheritOnly {
  public:
    explicit InheritOnly(HANDLE handle) : handle_(handle) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size); // fails, giving the size
        storage_.resize(size);
        const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            error_ = GetLastError();
            return;
        }
        list_ = list;
        // The attribute keeps a pointer to handle_, which lives as long as this object.
        if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &handle_,
                                       sizeof handle_, nullptr, nullptr) ||
            !SetHandleInformation(handle_, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
            error_ = GetLastError();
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
    HANDLE handle_;
    std::vector<char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
    DWORD error_ = ERROR_SUCCESS;
};

DWORD StartMinimisedWithoutFocus(const std::wstring& commandLine, HANDLE inherited) {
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
                        nullptr, nullptr, &startup.StartupInfo, &started)) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
    }
    // Nobody waits for the archiver or asks how it ended: both handles go at once.
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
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
    static const RunActions actions{&StartMinimisedWithoutFocus, &ErrorMessageBox,
                                    &ReportToTheApplicationLog};
    return actions;
}
