#pragma once
// Helpers for the registry tests: a scratch key per test, raw access to values (what the
// class stored, byte for byte), a whole subtree as text, the process's handle count, every
// operation of the class as one table, and a substitute platform table that passes every
// call to the real registry while it records them and forces faults.

#include "stashrun/registry/RegistryPlatform.h"
#include "stashrun/registry/clsRegister.h"
#include "tests/Handles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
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
    // An open handle to scratch\`child`, created if missing; the fixture closes it before the
    // scratch key goes.
    [[nodiscard]] HKEY Held(const std::string& child);

    HKEY scratch = nullptr; // held by the fixture
    std::wstring scratchPath;
    clsRegister reg;

  private:
    std::vector<UniqueKey> held_; // the scratch key first
};

// `path` below `parent` with all access, opened or (CreateRawKey) created with every missing
// level; an empty owner when the platform refuses.
[[nodiscard]] UniqueKey OpenRawKey(HKEY parent, const std::string& path);
[[nodiscard]] UniqueKey CreateRawKey(HKEY parent, const std::string& path);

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

// Everything below `key`, read with the W functions: one entry per key (its path below
// `key`, "" for the key itself) and per value (path and name, with its type and bytes).
[[nodiscard]] std::map<std::wstring, std::string> TreeBelow(HKEY key);

// A key's subkey names, and its values' names with their SubValueType codes, in the
// platform's own order, from the W functions (RegEnumKeyExW, RegEnumValueW).
[[nodiscard]] std::vector<std::wstring> PlatformKeyOrder(HKEY key);
using NameAndType = std::pair<std::wstring, std::wstring>;
[[nodiscard]] std::vector<NameAndType> PlatformValueOrder(HKEY key);
// SubValueEntries' listing as the same pairs.
[[nodiscard]] std::vector<NameAndType> Pairs(const std::vector<RegValueEntry>& entries);

// The number of handles this process holds: GetProcessHandleCount, or under Wine, where that
// always gives 0, the process's entries of the system handle table.
[[nodiscard]] size_t HandlesHeld();

// One operation of the class, called on `path` below `key` (and, where it takes one, on the
// value `valueName`), its result shown as text: "true"/"false", quoted text, a number,
// "absent", a listing as "[n]", and "-" for the operations that give nothing.
struct Operation {
    const char* name;
    bool takesValueName;
    bool walks;          // an enumeration: walks the key position by position
    std::string failure; // the result when the operation does nothing
    std::function<std::string(const clsRegister&, HKEY key, const std::wstring& path,
                              const std::wstring& valueName)>
        call;
};
// Every operation of the class. The readers of values read "v" of the key; the writers
// write "v"; DeleteRegKey deletes `path` itself.
extern const std::vector<Operation> kOperations;

// A window of this thread that counts the WM_APP messages it receives and runs `onMessage`
// for each, and counts the WM_KEYDOWN messages. Message-only, or, where keyboard input must
// reach it, a small visible top-level window that asks for the keyboard focus. Whatever is
// left in the thread's queue is removed, undispatched, when it goes.
//
// A walk's hand-overs show through such a window: a message waiting when the walk begins is
// dispatched by its first hand-over, and a handler that posts again is seen by the later ones.
class MessageWindow {
  public:
    enum class Kind { MessageOnly, Focused };
    explicit MessageWindow(std::function<void()> onMessage = {}, Kind kind = Kind::MessageOnly);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    void Post() const;
    [[nodiscard]] bool HasFocus() const { return GetFocus() == window_.get(); }

    int received = 0;
    int keysDown = 0;

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    std::function<void()> onMessage_;
    UniqueWindow window_;
};

// A substitute platform that passes every call on to the real one and records it. Its
// functions are plain function pointers, so one instance at a time is active (the one last
// constructed, until it is destroyed).
struct RecordingPlatform {
    RecordingPlatform();
    ~RecordingPlatform();
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;

    [[nodiscard]] const RegistryPlatform& Table() const { return table_; }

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
    int handOvers = 0; // calls of DispatchWaitingMessages, each passed on to the real one

  private:
    RegistryPlatform table_;
};
