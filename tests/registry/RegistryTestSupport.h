#pragma once
// Helpers for the registry tests: a scratch key per test, raw access to values (what the
// class stored, byte for byte), the process's handle count, and a substitute platform table
// that passes every call to the real registry while it records them and forces faults.

#include "stashrun/registry/clsRegister.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// HKEY_CURRENT_USER\Software\stashrun_test_<pid>: made empty by SetUp, removed with all that
// is below it by TearDown. `scratch` is an open handle to it, `scratchPath` its path below
// HKEY_CURRENT_USER.
class ScratchKey : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The path below HKEY_CURRENT_USER of `child` below the scratch key.
    [[nodiscard]] std::wstring Below(const std::wstring& child) const;
    // Creates a subkey of `parent` (relative to the open parent, so long names work).
    void MakeKey(HKEY parent, const std::string& name) const;

    HKEY scratch = nullptr;
    std::wstring scratchPath;
    clsRegister reg;
};

// Stores a value exactly as given, through NtSetValueKey: string types take UTF-16 bytes and
// get no terminator added (RegSetValueExA would append a NUL to REG_SZ data).
void SetRawValue(HKEY key, const std::wstring& name, DWORD type, const void* data, ULONG bytes);
void SetRawText(HKEY key, const std::wstring& name, DWORD type, const std::wstring& utf16);

// A value as RegQueryValueExA reports it (strings in the ANSI code page).
struct RawValue {
    LONG status = -1;
    DWORD type = 0;
    std::string bytes;
};
[[nodiscard]] RawValue ReadRawValue(HKEY key, const std::string& name);

// The number of handles this process holds, from NtQuerySystemInformation
// (GetProcessHandleCount gives 0 under Wine).
[[nodiscard]] size_t HandlesHeld();

// A substitute platform that passes every call on to the real one and records it. Its
// functions are plain function pointers, so one instance at a time is active (the one last
// constructed, until it is destroyed).
struct RecordingPlatform {
    RecordingPlatform();
    ~RecordingPlatform();
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;

    [[nodiscard]] clsRegister::Platform Table() const;

    // Forced faults.
    bool failOpen = false;
    bool failCreate = false;
    bool failSet = false;
    // Replaces RegQueryValueExA when set (the real one is passed in, to call through).
    using QueryFn = LONG(WINAPI*)(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
    std::function<LONG(QueryFn real, HKEY, LPCSTR, LPDWORD, LPBYTE, LPDWORD)> query;

    // What happened.
    std::vector<HKEY> obtained; // handles that open and create calls returned with 0
    std::vector<HKEY> closed;   // handles handed to RegCloseKey
    int queries = 0;
    int sets = 0;
    int enumerations = 0;
    int dispatches = 0;
};
