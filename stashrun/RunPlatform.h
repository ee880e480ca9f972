#pragma once
// What the backup run needs from the platform, one function per need. A default-constructed
// RunPlatform uses the real functions below; a test replaces single members to force a
// fault or to see what the run hands on.

#include "stashrun/mdlAllerlei.h"
#include "stashrun/mdlFailureReport.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// The archiver's path as the registry holds it (clsRegister::LoadFromReg of the default
// value of the application-path key); empty when it is not registered.
[[nodiscard]] std::wstring RegisteredArchiverPath();

// One reading of the local clock (GetLocalTime).
[[nodiscard]] SYSTEMTIME LocalTimeNow() noexcept;

// The computer's name from a new clsSystemInfo; nullopt when that object cannot be
// created (the shell library or its version export is missing).
[[nodiscard]] std::optional<std::wstring> SystemComputerName();

// Starts the command line as a new process, minimised without taking the focus, with this
// process's working directory and environment and no inherited handles; does not wait.
// ERROR_SUCCESS, or the system's error code when the start failed.
[[nodiscard]] DWORD StartMinimisedWithoutFocus(const std::wstring& commandLine);

// The system's own text for an error code, with the code.
[[nodiscard]] std::wstring SystemErrorText(DWORD error);

struct RunPlatform {
    std::function<std::wstring()> ArchiverPath = RegisteredArchiverPath;
    std::function<std::wstring()> CurrentDir = GetCurrentDir;
    std::function<SYSTEMTIME()> LocalTime = LocalTimeNow;
    std::function<std::optional<std::wstring>()> ComputerName = SystemComputerName;
    std::function<DWORD(const std::wstring&)> Start = StartMinimisedWithoutFocus;
    std::function<void(const std::wstring&)> ReportFailure = ShowFailureBox;
};
