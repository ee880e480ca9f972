#include "RegistryTestSupport.h"

#include "stashrun/mdlAnsi.h"

#include <winternl.h>

#include <cstdint>

namespace {

template <typename Fn> Fn NtdllFunction(const char* name) {
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

} // namespace

// --- scratch key ----------------------------------------------------------------------------

void ScratchKey::SetUp() {
    scratchPath = L"Software\\stashrun_test_" + std::to_wstring(GetCurrentProcessId());
    const std::string path = ToAnsi(scratchPath);
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()); // left over from a crashed run
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &scratch, nullptr),
              ERROR_SUCCESS);
}

void ScratchKey::TearDown() {
    if (scratch != nullptr)
        RegCloseKey(scratch);
    RegDeleteTreeA(HKEY_CURRENT_USER, ToAnsi(scratchPath).c_str());
}

std::wstring ScratchKey::Below(const std::wstring& child) const {
    return scratchPath + L"\\" + child;
}

void ScratchKey::MakeKey(HKEY parent, const std::string& name) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS)
        << "name of " << name.size() << " characters";
    RegCloseKey(key);
}

// --- raw values -----------------------------------------------------------------------------

void SetRawValue(HKEY key, const std::wstring& name, DWORD type, const void* data, ULONG bytes) {
    using SetValueFn = NTSTATUS(NTAPI*)(HANDLE, PUNICODE_STRING, ULONG, ULONG, PVOID, ULONG);
    static const auto setValue = NtdllFunction<SetValueFn>("NtSetValueKey");
    ASSERT_NE(setValue, nullptr);
    std::wstring nameCopy = name;
    UNICODE_STRING unicodeName;
    unicodeName.Buffer = nameCopy.data();
    unicodeName.Length = static_cast<USHORT>(nameCopy.size() * sizeof(wchar_t));
    unicodeName.MaximumLength = unicodeName.Length;
    ASSERT_EQ(setValue(key, &unicodeName, 0, type, const_cast<void*>(data), bytes), 0)
        << "NtSetValueKey of type " << type;
}

void SetRawText(HKEY key, const std::wstring& name, DWORD type, const std::wstring& utf16) {
    SetRawValue(key, name, type, utf16.data(), static_cast<ULONG>(utf16.size() * sizeof(wchar_t)));
}

RawValue ReadRawValue(HKEY key, const std::string& name) {
    RawValue value;
    DWORD size = 0;
    value.status = RegQueryValueExA(key, name.c_str(), nullptr, &value.type, nullptr, &size);
    if (value.status != ERROR_SUCCESS)
        return value;
    value.bytes.assign(size, '\0');
    value.status = RegQueryValueExA(key, name.c_str(), nullptr, &value.type,
                                    reinterpret_cast<BYTE*>(value.bytes.data()), &size);
    value.bytes.resize(size);
    return value;
}

// --- handle count ---------------------------------------------------------------------------

size_t HandlesHeld() {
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
    while ((status = query(16, buffer.data(), static_cast<ULONG>(buffer.size()), nullptr)) ==
           kLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0)
        return 0;
    ULONG count = 0;
    memcpy(&count, buffer.data(), sizeof count);
    const auto* entries = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(ULONG));
    size_t mine = 0;
    for (ULONG i = 0; i < count; ++i)
        mine += entries[i].ownerPid == GetCurrentProcessId() ? 1 : 0;
    return mine;
}

// --- recording platform ---------------------------------------------------------------------

namespace {

RecordingPlatform* active = nullptr;
const clsRegister::Platform real = clsRegister::RealPlatform();

LONG Obtained(LONG status, PHKEY handle) {
    if (status == ERROR_SUCCESS)
        active->obtained.push_back(*handle);
    return status;
}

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
    ++active->queries;
    if (active->query)
        return active->query(real.RegQueryValueExA, key, name, type, data, size);
    return real.RegQueryValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI Set(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    ++active->sets;
    if (active->failSet)
        return ERROR_ACCESS_DENIED;
    return real.RegSetValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI Close(HKEY key) {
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

void Dispatch() {
    ++active->dispatches;
    real.DispatchWaitingMessages();
}

} // namespace

RecordingPlatform::RecordingPlatform() {
    active = this;
}

RecordingPlatform::~RecordingPlatform() {
    active = nullptr;
}

clsRegister::Platform RecordingPlatform::Table() const {
    clsRegister::Platform table = real;
    table.RegOpenKeyA = Open;
    table.RegCreateKeyA = Create;
    table.RegQueryValueExA = Query;
    table.RegSetValueExA = Set;
    table.RegCloseKey = Close;
    table.RegEnumKeyA = EnumKey;
    table.RegEnumValueA = EnumValue;
    table.DispatchWaitingMessages = Dispatch;
    return table;
}
