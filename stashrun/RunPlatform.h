#pragma once
// What the backup run needs from the platform, as a table of plain function pointers, one
// per call, each named after the call it stands for. The program uses RealRunPlatform();
// a test copies it and replaces single entries to force a fault or to see what the run
// hands on.
//
// The names the run hands to the archiver come from ANSI calls. Each has a second entry,
// the W form of the same fact, that the run reads only to check that the ANSI form is the
// real name.

#include <windows.h>

#include <optional>
#include <string>

// The archiver's registry value as the W function reads it.
struct RegisteredValue {
    bool found = false;    // the key and its default value are there
    DWORD type = REG_NONE; // the value's type, when found
    std::wstring text;     // for REG_SZ: the text before its first NUL, as the registry holds it
};

struct RunPlatform {
    // clsRegister::LoadFromReg of the default value of the application-path key (through
    // RegQueryValueExA); empty when it is not registered or not a string.
    std::wstring (*LoadFromReg)();
    // The same value through RegQueryValueExW.
    RegisteredValue (*RegQueryValueExW)();
    // mdlAllerlei's GetCurrentDir (through GetCurrentDirectoryA).
    std::wstring (*GetCurrentDir)();
    // The same directory through GetCurrentDirectoryW, with one trailing backslash.
    std::wstring (*GetCurrentDirectoryW)();
    // One reading of the local clock.
    SYSTEMTIME (*GetLocalTime)();
    // ComputerName of a new clsSystemInfo (through GetComputerNameA); nullopt when that
    // object cannot be created (the shell library or its version export is missing).
    std::optional<std::wstring> (*ComputerName)();
    // The computer's name through GetComputerNameW.
    std::wstring (*GetComputerNameW)();
    // Starts the command line as a new process, minimised without taking the focus, with
    // this process's working directory and environment and no inherited handles; does not
    // wait. ERROR_SUCCESS, or the system's error code when the start failed (a line that
    // the code page cannot carry exactly is never handed on).
    DWORD (*CreateProcessA)(const std::wstring& commandLine);
    // UOI_FLAGS of the process's window station; nullopt when they cannot be read.
    std::optional<DWORD> (*GetUserObjectInformationW)();
    // An error box with the text, captioned "stashrun"; returns once it is dismissed.
    void (*MessageBoxW)(const std::wstring& text);
};

// The real functions.
[[nodiscard]] const RunPlatform& RealRunPlatform() noexcept;

// The system's own text for an error code, with the code.
[[nodiscard]] std::wstring SystemErrorText(DWORD error);
