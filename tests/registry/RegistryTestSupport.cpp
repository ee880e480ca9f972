#include "RegistryTestSupport.h"

#include "win32_boundary/Ansi.h"
#include "tests/UnderWine.h"

#include <winternl.h>

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

// Yields null when ntdll does not export the name, so the result has to be checked before it is
// called, as SetRawValue does.
template <typename Fn> Fn NtdllFunction(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

} // namespace

// --- scratch key ----------------------------------------------------------------------------

void ScratchKey::SetUp() {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's keys.
    scratchPath = L"Software\\stashrun_test_" + std::to_wstring(GetCurrentProcessId());
    const std::string path = ToAnsi(scratchPath);
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()); // left over from a crashed run
    // The handle goes into held_ even when creation failed; it is then null, and the assertion
    // below ends SetUp.
    held_.push_back(CreateRawKey(HKEY_CURRENT_USER, path));
    scratch = held_.back().get();
    ASSERT_NE(scratch, nullptr) << "cannot create HKEY_CURRENT_USER\\" << path;
}

// Closes every handle in held_ before it deletes the tree, so raw handles taken from scratch or
// Held are dead from here on.
void ScratchKey::TearDown() {
    held_.clear();
    scratch = nullptr;
    if (!scratchPath.empty()) // an empty path would name HKEY_CURRENT_USER itself
        RegDeleteTreeA(HKEY_CURRENT_USER, ToAnsi(scratchPath).c_str());
}

std::wstring ScratchKey::Below(const std::wstring& child) const {
    return scratchPath + L"\\" + child;
}

// The temporary handle is closed at the end of the statement, but the key itself stays in the
// registry. Missing parents are created too: "work\\a" makes work first and then a.
void ScratchKey::MakeKey(HKEY parent, const std::string& name) const {
    EXPECT_TRUE(CreateRawKey(parent, name)) << "name of " << name.size() << " characters";
}

// The returned handle still belongs to held_, which closes it in TearDown; a caller that closed it
// as well would close it twice. On failure the test is marked as failed but goes on with a null
// handle.
HKEY ScratchKey::Held(const std::string& child) {
    held_.push_back(CreateRawKey(scratch, child));
    EXPECT_TRUE(held_.back()) << "cannot create " << child;
    return held_.back().get();
}

// Failure gives an empty UniqueKey and reports nothing to the test, so the caller has to check it.
// The error code is not kept.
UniqueKey OpenRawKey(HKEY parent, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return nullptr;
    return UniqueKey(key);
}

UniqueKey CreateRawKey(HKEY parent, const std::string& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return UniqueKey(key);
}

// --- raw values -----------------------------------------------------------------------------

void SetRawValue(HKEY key, const std::wstring& name, DWORD type, const void* data, ULONG bytes) {
    using SetValueFn = NTSTATUS(NTAPI*)(HANDLE, PUNICODE_STRING, ULONG, ULONG, PVOID, ULONG);
    // The native call stores the name and the data by their given lengths, with no conversion and
    // no terminator added. This allows names with a NUL inside and text values that do not end in
    // one.
    static const auto setValue = NtdllFunction<SetValueFn>("NtSetValueKey");
    ASSERT_NE(setValue, nullptr);
    // UNICODE_STRING wants a writable buffer, so it points into this copy, which has to live until
    // the call returns.
    std::wstring nameCopy = name;
    UNICODE_STRING unicodeName;
    unicodeName.Buffer = nameCopy.data();
    // The length is in bytes and leaves out the terminator: the name "v" gives 2.
    unicodeName.Length = static_cast<USHORT>(nameCopy.size() * sizeof(wchar_t));
    unicodeName.MaximumLength = unicodeName.Length;
    ASSERT_EQ(setValue(key, &unicodeName, 0, type, const_cast<void*>(data), bytes), 0)
        << "NtSetValueKey of type " << type;
}

// Writes exactly the code units given: L"ab" is stored as 4 bytes. A caller that wants a
// terminated value has to put the NUL into the text.
void SetRawText(HKEY key, const std::wstring& name, DWORD type, const std::wstring& utf16) {
    SetRawValue(key, name, type, utf16.data(), static_cast<ULONG>(utf16.size() * sizeof(wchar_t)));
}

RawValue ReadRawValue(HKEY key, const std::string& name) {
    RawValue value;
    DWORD size = 0;
    // Without a buffer the call reports only the type and the size needed. A missing value ends
    // here, with its status set and no bytes.
    value.status = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, nullptr, &size);
    if (value.status != ERROR_SUCCESS)
        return value;
    value.bytes.assign(size, '\0');
    value.status = RegQueryValueExA(key, name.c_str(), nullptr, &value.type,
                                    reinterpret_cast<BYTE*>(value.bytes.data()), &size);
    // The ANSI call can report a larger size at first than the converted text fills, so the buffer
    // is cut to what the second call wrote.
    value.bytes.resize(size);
    return value;
}

// --- a whole subtree -------------------------------------------------------------------------

namespace {

// Flattens a key into map entries: each key under its path, and each value under path|name as its
// type number and its bytes in hex. A REG_DWORD of 1 named probe under work becomes "work|probe"
// with "4:01000000". The map is sorted, so two snapshots compare equal whatever order the platform
// lists things in.
void AddTree(HKEY key, const std::wstring& path, std::map<std::wstring, std::string>& tree) {
    tree[path] = "key";
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        // Both sizes are input and output: each call replaces them with the lengths it found, so
        // they have to be reset to the full capacity every time round.
        DWORD nameSize = 16384;
        DWORD type = 0;
        BYTE data[8192];
        DWORD dataSize = sizeof data;
        if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
        std::string shown = std::to_string(type) + ":";
        for (DWORD b = 0; b < dataSize; ++b) {
            // Two digits and the NUL need three characters. BYTE is unsigned, so 0xff prints as ff
            // without sign extension.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", data[b]);
            shown += hex;
        }
        tree[path + L"|" + std::wstring(name, nameSize)] = shown;
    }
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = 16384;
        if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::wstring child(name, nameSize);
        HKEY opened = nullptr;
        if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
            tree[path + L"\\" + child] = "cannot be opened";
            continue;
        }
        // Owns the handle during the recursion and closes it before the next sibling is opened.
        const UniqueKey sub(opened);
        AddTree(sub.get(), path.empty() ? child : path + L"\\" + child, tree);
    }
}

} // namespace

// The root has the empty path, so its own values appear as "|name" and its subkeys without a
// leading backslash.
std::map<std::wstring, std::string> TreeBelow(HKEY key) {
    std::map<std::wstring, std::string> tree;
    AddTree(key, L"", tree);
    return tree;
}

// --- the platform's own order -----------------------------------------------------------------

std::vector<std::wstring> PlatformKeyOrder(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256]; // the longest key name and its NUL
    for (DWORD i = 0;; ++i) {
        DWORD size = 256;
        if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.emplace_back(name, size);
    }
}

namespace {

// The code that the class gives for a value type, written out: the three types it names,
// and nothing for any other.
std::wstring TypeCodeOf(DWORD type) {
    const std::pair<DWORD, const wchar_t*> codes[] = {
        {REG_SZ, L"UNI"}, {REG_BINARY, L"BIN"}, {REG_DWORD, L"WRD"}};
    for (const auto& [named, code] : codes)
        if (named == type)
            return code;
    return {};
}

} // namespace

std::vector<NameAndType> PlatformValueOrder(HKEY key) {
    std::vector<NameAndType> values;
    std::vector<wchar_t> name(16384); // the longest value name and its NUL
    for (DWORD i = 0;; ++i) {
        DWORD size = 16384;
        DWORD type = 0;
        if (RegEnumValueW(key, i, name.data(), &size, nullptr, &type, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return values;
        values.emplace_back(std::wstring(name.data(), size), TypeCodeOf(type));
    }
}

std::vector<NameAndType> Pairs(const std::vector<RegValueEntry>& entries) {
    std::vector<NameAndType> pairs;
    for (const RegValueEntry& entry : entries)
        pairs.emplace_back(entry.Name, entry.Type);
    return pairs;
}

// --- handle count ---------------------------------------------------------------------------

size_t HandlesHeld() {
    if (!UnderWine()) {
        DWORD count = 0;
        return GetProcessHandleCount(GetCurrentProcess(), &count) ? count : 0;
    }
    // SystemHandleInformation (16): a count, then one entry per handle in the system.
    struct HandleEntry {
        ULONG ownerPid;
        BYTE objectType;
        BYTE flags;
        USHORT handle;
        PVOID object;
        ACCESS_MASK access;
    };
    using QueryFn = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
    static const auto query = NtdllFunction<QueryFn>("NtQuerySystemInformation");
    constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
    std::vector<uint8_t> buffer(64 * 1024);
    NTSTATUS status;
    // The size of the list is not known beforehand and can change between calls, so the buffer
    // doubles, from 64 KB to 128 KB and on, until the call stops reporting a length mismatch.
    while ((status = query(16, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr)) ==
           kLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    ULONG count = 0;
    memcpy(&count, buffer.data(), sizeof count);
    const auto* entries = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(ULONG));
    // The list covers all processes, so only entries with this process's id count.
    size_t mine = 0;
    for (ULONG i = 0; i < count; ++i)
        mine += entries[i].ownerPid == GetCurrentProcessId() ? 1 : 0;
    return mine;
}

// --- a window of this thread ---------------------------------------------------------------

MessageWindow::MessageWindow(std::function<void()> onMessage, Kind kind)
    : onMessage_(std::move(onMessage)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RegistryTestWindow";
    // The class stays registered after the first window, so later registrations fail harmlessly
    // and CreateWindowExA finds the existing class.
    RegisterClassA(&wc);
    if (kind == Kind::MessageOnly) {
        window_.reset(CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, this));
        return;
    }
    window_.reset(CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "registry test",
                                  WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr,
                                  wc.hInstance, this));
    // Windows may refuse the foreground to a program, so this does not guarantee the focus; the
    // input test asks HasFocus and skips itself without it.
    SetForegroundWindow(window_.get());
    SetFocus(window_.get());
    MSG msg; // activation and painting, before the test posts anything
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

MessageWindow::~MessageWindow() {
    // With the handler gone, a message that still reaches the window can no longer call into the
    // test's local variables.
    onMessage_ = nullptr;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Only queues the message. The handler runs later, when this thread takes the message out and
// dispatches it, which in these tests happens during a walk.
void MessageWindow::Post() const {
    ASSERT_TRUE(PostMessageA(window_.get(), WM_APP, 0, 0));
}

LRESULT CALLBACK MessageWindow::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The object pointer passed to CreateWindowExA is stored with the window here. The message
    // then goes on to DefWindowProcA, whose result lets the creation continue.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrA(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    // Null for messages that arrive before WM_NCCREATE, so every use below checks it first.
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self != nullptr && msg == WM_APP) {
        // Counted before the handler runs, so the handler already sees its own message in the
        // total, even if it posts again or starts a walk.
        ++self->received;
        if (self->onMessage_)
            self->onMessage_();
        return 0;
    }
    if (self != nullptr && msg == WM_KEYDOWN)
        ++self->keysDown;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// --- recording platform ---------------------------------------------------------------------

namespace {

// Set by the constructor and cleared by the destructor, and used below without a null check. Only
// one RecordingPlatform may exist at a time, and its table must not be called after it is gone.
RecordingPlatform* active = nullptr;
const RegistryPlatform& real = RealRegistryPlatform();

// Records successful handles only. An empty path can yield the caller's own key, which is recorded
// as well; the handle test filters it out before comparing with closed.
LONG Obtained(LONG status, PHKEY handle) {
    if (status == ERROR_SUCCESS)
        active->obtained.push_back(*handle);
    return status;
}

// A forced failure returns before the platform is called, so it leaves the handle untouched and
// records nothing.
LONG WINAPI Open(HKEY key, LPCSTR path, PHKEY handle) {
    if (active->failOpen)
        return ERROR_ACCESS_DENIED;
    return Obtained(real.RegOpenKeyA(key, path, handle), handle);
}

LONG WINAPI Create(HKEY key, LPCSTR path, PHKEY handle) {
    if (active->failCreate)
        return ERROR_ACCESS_DENIED;
    return Obtained(real.RegCreateKeyA(key, path, handle), handle);
}

LONG WINAPI Query(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                  LPDWORD size) {
    // Counted before the hook, so calls that the hook answers are included. The hook also receives
    // the real function and can pass the call on, change its result or replace it.
    ++active->queries;
    if (active->query)
        return active->query(real.RegQueryValueExA, key, name, type, data, size);
    return real.RegQueryValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI Set(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    // Refused writes count too, so sets is the number of attempts.
    ++active->sets;
    if (active->failSet)
        return ERROR_ACCESS_DENIED;
    return real.RegSetValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI Close(HKEY key) {
    // Noted whatever RegCloseKey returns, so a double close or the close of a foreign handle shows
    // up in the list.
    active->closed.push_back(key);
    return real.RegCloseKey(key);
}

LONG WINAPI EnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
    ++active->enumerations;
    return real.RegEnumKeyA(key, index, name, size);
}

LONG WINAPI EnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                      LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    ++active->enumerations;
    return real.RegEnumValueA(key, index, name, nameSize, reserved, type, data, dataSize);
}

void HandOver() {
    ++active->handOvers;
    real.DispatchWaitingMessages();
}

} // namespace

RecordingPlatform::RecordingPlatform() : table_(real) {
    table_.RegOpenKeyA = Open;
    table_.RegCreateKeyA = Create;
    table_.RegQueryValueExA = Query;
    table_.RegSetValueExA = Set;
    table_.RegCloseKey = Close;
    table_.RegEnumKeyA = EnumKey;
    table_.RegEnumValueA = EnumValue;
    table_.DispatchWaitingMessages = HandOver;
    active = this;
}

RecordingPlatform::~RecordingPlatform() {
    active = nullptr;
}

// --- every operation ------------------------------------------------------------------------

namespace {

std::string Shown(bool result) {
    return result ? "true" : "false";
}
std::string Shown(const std::wstring& text) {
    return "\"" + ToAnsi(text) + "\"";
}
std::string Shown(int32_t number) {
    return std::to_string(number);
}
std::string Shown(const std::optional<int32_t>& count) {
    return count ? std::to_string(*count) : "absent";
}
// Shows only the number of items, so an empty listing, "[0]", stays distinct from a failed one,
// "absent".
template <typename Item> std::string Shown(const std::optional<std::vector<Item>>& listing) {
    return listing ? "[" + std::to_string(listing->size()) + "]" : "absent";
}

using Reg = const clsRegister&;
using Text = const std::wstring&;

} // namespace

// The first flag marks operations that use the value name, the second those that list subkeys or
// values. The text after them is the result expected for a key that cannot be opened. Operations
// shown as "-" give the same text on success, so only the state of the registry tells whether they
// did anything.
const std::vector<Operation> kOperations = {
    {"CreateRegKey", false, false, "false",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.CreateRegKey(k, p)); }},
    {"LoadFromReg", true, false, "\"\"",
     [](Reg r, HKEY k, Text p, Text v) { return Shown(r.LoadFromReg(k, p, v)); }},
    {"SaveToReg", true, false, "-",
     [](Reg r, HKEY k, Text p, Text v) {
         r.SaveToReg(k, p, v, L"written");
         return std::string("-");
     }},
    {"ReadRegWord", true, false, "0",
     [](Reg r, HKEY k, Text p, Text v) { return Shown(r.ReadRegWord(k, p, v)); }},
    {"SaveRegWord", true, false, "-",
     [](Reg r, HKEY k, Text p, Text v) {
         r.SaveRegWord(k, p, v, 9);
         return std::string("-");
     }},
    {"DeleteRegKey", false, false, "-",
     [](Reg r, HKEY k, Text p, Text) {
         r.DeleteRegKey(k, p);
         return std::string("-");
     }},
    {"DeleteRegValue", true, false, "-",
     [](Reg r, HKEY k, Text p, Text v) {
         r.DeleteRegValue(k, p, v);
         return std::string("-");
     }},
    {"SubKeyCount", false, true, "absent",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.SubKeyCount(k, p)); }},
    {"SubKeyName", false, true, "\"\"",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.SubKeyName(k, p, 1)); }},
    {"SubValueCount", false, true, "0",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.SubValueCount(k, p)); }},
    {"SubValueName", false, true, "\"\"",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.SubValueName(k, p, 1)); }},
    {"SubValueType", false, true, "\"\"",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.SubValueType(k, p, 1)); }},
    {"SubKeyNames", false, true, "absent",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.SubKeyNames(k, p)); }},
    {"SubValueEntries", false, true, "absent",
     [](Reg r, HKEY k, Text p, Text) { return Shown(r.SubValueEntries(k, p)); }},
};
