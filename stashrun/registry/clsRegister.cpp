#include "stashrun/registry/clsRegister.h"

#include "win32_boundary/Ansi.h"
#include "win32_boundary/Handles.h"
#include "stashrun/registry/RegistryPlatform.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

using Platform = RegistryPlatform;

// The name buffer that every enumeration step is given first.
constexpr DWORD kNameBytes = 255;

// How often LoadFromReg reads a value that keeps growing between its calls before it gives
// empty text.
constexpr int kValueReads = 3;

// The key that an open or create call gave. A handle of its own is owned (UniqueKey, closed
// through the table once it goes out of scope); the caller's own hKey, which the platform
// hands back for an empty path, is used but never closed here.
class OpenedKey {
  public:
    OpenedKey(const Platform& platform, HKEY callerKey, HKEY handle) noexcept
        : owned_(handle != callerKey ? handle : nullptr, {platform.RegCloseKey}), key_(handle) {}

    [[nodiscard]] explicit operator bool() const noexcept { return key_ != nullptr; }
    [[nodiscard]] HKEY get() const noexcept { return key_; }

  private:
    UniqueKey owned_;
    HKEY key_;
};

// True when the handle is an open key of the registry (RegQueryInfoKeyA answers for it).
[[nodiscard]] bool IsLiveKey(const Platform& platform, HKEY handle) noexcept {
    return platform.RegQueryInfoKeyA(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// RegOpenKeyA or RegCreateKeyA (the latter creates every missing key on the path). The
// handle is owned only when the call returned 0; any other return means no handle. A path
// that cannot be handed over exactly (see ToAnsiName) calls nothing and gives no handle.
// The caller's own hKey, handed back unchecked for an empty path, is the opened key only
// when it is a live key.
using OpenCall = LONG(WINAPI*)(HKEY, LPCSTR, PHKEY);
[[nodiscard]] OpenedKey Obtain(const Platform& platform, OpenCall call, HKEY hKey,
                               const std::wstring& path) {
    const std::optional<std::string> ansiPath = ToAnsiName(path);
    HKEY handle = nullptr;
    if (!ansiPath || call(hKey, ansiPath->c_str(), &handle) != ERROR_SUCCESS)
        handle = nullptr;
    else if (handle == hKey && !IsLiveKey(platform, handle))
        handle = nullptr;
    return OpenedKey(platform, hKey, handle);
}

[[nodiscard]] OpenedKey OpenKey(const Platform& platform, HKEY hKey, const std::wstring& path) {
    return Obtain(platform, platform.RegOpenKeyA, hKey, path);
}

[[nodiscard]] OpenedKey CreateKey(const Platform& platform, HKEY hKey, const std::wstring& path) {
    return Obtain(platform, platform.RegCreateKeyA, hKey, path);
}

// The key that holds a value, and the value's name in the code page. The key is obtained
// only when the name can be handed over exactly; otherwise there is no key.
struct ValueInKey {
    OpenedKey key;
    std::string name;

    [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(key); }
};

[[nodiscard]] ValueInKey ObtainValue(const Platform& platform, OpenCall call, HKEY hKey,
                                     const std::wstring& path, const std::wstring& valueName) {
    std::optional<std::string> name = ToAnsiName(valueName);
    if (!name)
        return {OpenedKey(platform, hKey, nullptr), {}};
    return {Obtain(platform, call, hKey, path), std::move(*name)};
}

// Runs an operation's body and gives the operation's failure result (false, empty text, 0,
// an absent count, nothing) if it throws. Only memory can run out in there (a string buffer,
// a listing or a text conversion); the opened key is closed on the way out all the same.
template <typename Body, typename Result = std::invoke_result_t<Body>>
Result NoThrow(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return Result();
    }
}

// --- walks ---------------------------------------------------------------------------------

// The longest names the registry allows, in UTF-16 units, and the bytes they take in the
// process code page with the NUL: no ANSI code page takes more than three bytes for one
// UTF-16 unit (UTF-8: three for a character of the Basic Multilingual Plane, four for a
// surrogate pair; the double-byte code pages two).
constexpr DWORD kLongestKeyName = 255;
constexpr DWORD kLongestValueName = 16383;
constexpr DWORD LongestNameBytes(DWORD units) {
    return units * 3 + 1;
}

// Reads the name at one position into `name` through `call(buffer, size)`: first with a
// 255-byte buffer of spaces, and when the name did not fit (ERROR_MORE_DATA) once more at the
// same position with room for the longest name of its kind, so that every name the registry
// allows is taken whole. Any other return is the call's answer and ends the walk.
template <typename Call> LONG ReadName(std::string& name, DWORD longestUnits, Call&& call) {
    name.assign(kNameBytes, ' ');
    LONG status = call(name.data(), kNameBytes);
    if (status == ERROR_MORE_DATA) {
        const DWORD longest = LongestNameBytes(longestUnits);
        name.assign(longest, ' ');
        status = call(name.data(), longest);
    }
    return status;
}

// One step of a subkey walk: RegEnumKeyA.
struct KeyEntry {
    std::string name;

    LONG Read(const Platform& platform, HKEY key, DWORD index) {
        return ReadName(name, kLongestKeyName, [&](char* buffer, DWORD size) {
            return platform.RegEnumKeyA(key, index, buffer, size);
        });
    }
    [[nodiscard]] std::wstring Name() const { return FromAnsiUpToNul(name); }
};

// One step of a value walk: RegEnumValueA for the name and the type. No data buffer and no
// data size: the walks never use the data, and without a buffer no data size can make the
// call fail.
struct ValueEntry {
    std::string name;
    DWORD type = 0;

    LONG Read(const Platform& platform, HKEY key, DWORD index) {
        return ReadName(name, kLongestValueName, [&](char* buffer, DWORD size) {
            DWORD nameSize = size;
            type = 0;
            return platform.RegEnumValueA(key, index, buffer, &nameSize, nullptr, &type, nullptr,
                                          nullptr);
        });
    }
    [[nodiscard]] std::wstring Name() const { return FromAnsiUpToNul(name); }
};

constexpr int32_t kToTheEnd = 0;

// Walks the key from position 1 upward, one read (ReadName) per position, until a read does
// not return 0 or position `wanted` is reached (kToTheEnd: never). Each position read is
// handed to `visit`; after every step that does not end the walk, control goes to the window
// event loop once. Returns the number of positions read; `entry` holds what the platform
// reported for the last of them.
template <typename Entry, typename Visit>
int32_t Walk(const Platform& platform, HKEY key, Entry& entry, int32_t wanted, Visit&& visit) {
    int32_t read = 0;
    while (entry.Read(platform, key, static_cast<DWORD>(read)) == ERROR_SUCCESS) {
        ++read;
        visit(entry);
        if (read == wanted)
            break;
        platform.DispatchWaitingMessages();
    }
    return read;
}

template <typename Entry>
int32_t Walk(const Platform& platform, HKEY key, Entry& entry, int32_t wanted) {
    return Walk(platform, key, entry, wanted, [](const Entry&) {});
}

// Opens the key and counts its subkeys or values; nothing when it cannot be opened.
template <typename Entry>
std::optional<int32_t> CountEntries(const Platform& platform, HKEY hKey, const std::wstring& path) {
    const OpenedKey key = OpenKey(platform, hKey, path);
    if (!key)
        return std::nullopt;
    Entry entry;
    return Walk(platform, key.get(), entry, kToTheEnd);
}

// Opens the key and walks it to the end, taking `take(entry)` of every position; nothing
// when it cannot be opened.
template <typename Entry, typename Take, typename Item = std::invoke_result_t<Take, const Entry&>>
std::optional<std::vector<Item>> ListEntries(const Platform& platform, HKEY hKey,
                                             const std::wstring& path, Take take) {
    const OpenedKey key = OpenKey(platform, hKey, path);
    if (!key)
        return std::nullopt;
    std::vector<Item> items;
    Entry entry;
    Walk(platform, key.get(), entry, kToTheEnd,
         [&](const Entry& read) { items.push_back(take(read)); });
    return items;
}

// Opens the key and walks it to position `index`; true when that position was reached, with
// `entry` holding its name and type. An index below 1 touches nothing.
template <typename Entry>
bool ReadPosition(const Platform& platform, HKEY hKey, const std::wstring& path, int32_t index,
                  Entry& entry) {
    if (index < 1)
        return false;
    const OpenedKey key = OpenKey(platform, hKey, path);
    return key && Walk(platform, key.get(), entry, index) == index;
}

// The name at position `index`, or empty text.
template <typename Entry>
std::wstring NameAt(const Platform& platform, HKEY hKey, const std::wstring& path, int32_t index) {
    Entry entry;
    return ReadPosition(platform, hKey, path, index, entry) ? entry.Name() : std::wstring();
}

} // namespace

std::wstring RegTypeCode(DWORD type) {
    switch (type) {
    case REG_SZ:
        return L"UNI";
    case REG_BINARY:
        return L"BIN";
    case REG_DWORD:
        return L"WRD";
    default:
        return {};
    }
}

clsRegister::clsRegister() noexcept : platform_(&RealRegistryPlatform()) {}

clsRegister::clsRegister(const RegistryPlatform& platform) noexcept : platform_(&platform) {}

bool clsRegister::CreateRegKey(HKEY hKey, const std::wstring& StrPath) const noexcept {
    return NoThrow([&] { return static_cast<bool>(CreateKey(*platform_, hKey, StrPath)); });
}

std::wstring clsRegister::LoadFromReg(HKEY hKey, const std::wstring& StrPath,
                                      const std::wstring& strValue) const noexcept {
    return NoThrow([&] {
        std::wstring result;
        const ValueInKey value =
            ObtainValue(*platform_, platform_->RegOpenKeyA, hKey, StrPath, strValue);
        if (!value)
            return result;
        DWORD type = 0;
        DWORD size = 0;
        // Type and size only; the return is not looked at, the type decides.
        platform_->RegQueryValueExA(value.key.get(), value.name.c_str(), nullptr, &type, nullptr,
                                    &size);
        // Each read gets exactly the size last announced, so the registry never gets a smaller
        // buffer than it is told; a size that cannot be allocated throws and ends in the empty
        // result. The value may change between two calls: the last call's type decides, and a
        // value that grew (ERROR_MORE_DATA, with its new size) is read again, a few times at
        // most.
        for (int read = 0; read < kValueReads && type == REG_SZ; ++read) {
            std::string buffer(size, ' ');
            const LONG status =
                platform_->RegQueryValueExA(value.key.get(), value.name.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(buffer.data()), &size);
            if (status == ERROR_SUCCESS && type == REG_SZ) {
                // What this call wrote; without a NUL, all of it.
                buffer.resize(std::min<size_t>(size, buffer.size()));
                result = FromAnsiUpToNul(buffer);
            }
            if (status != ERROR_MORE_DATA)
                break;
        }
        return result;
    });
}

void clsRegister::SaveToReg(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValue,
                            const std::wstring& strdata) const noexcept {
    NoThrow([&] {
        const ValueInKey value =
            ObtainValue(*platform_, platform_->RegCreateKeyA, hKey, StrPath, strValue);
        if (!value)
            return;
        const std::string data = ToAnsi(strdata);
        // The text and its terminating NUL: n bytes store n + 1, empty text the NUL alone.
        platform_->RegSetValueExA(value.key.get(), value.name.c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>(data.size() + 1));
    });
}

int32_t clsRegister::ReadRegWord(HKEY hKey, const std::wstring& StrPath,
                                 const std::wstring& strValueName) const noexcept {
    return NoThrow([&] {
        const ValueInKey value =
            ObtainValue(*platform_, platform_->RegOpenKeyA, hKey, StrPath, strValueName);
        if (!value)
            return int32_t{0};
        DWORD type = 0;
        int32_t data = 0; // four bytes, little-endian like every Win32 platform
        DWORD size = sizeof data;
        // Data longer than four bytes makes the call fail: 0.
        const LONG status =
            platform_->RegQueryValueExA(value.key.get(), value.name.c_str(), nullptr, &type,
                                        reinterpret_cast<BYTE*>(&data), &size);
        return status == ERROR_SUCCESS && type == REG_DWORD ? data : 0;
    });
}

void clsRegister::SaveRegWord(HKEY hKey, const std::wstring& StrPath,
                              const std::wstring& strValueName, int32_t lData) const noexcept {
    NoThrow([&] {
        const ValueInKey value =
            ObtainValue(*platform_, platform_->RegCreateKeyA, hKey, StrPath, strValueName);
        if (!value)
            return;
        platform_->RegSetValueExA(value.key.get(), value.name.c_str(), 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&lData), sizeof lData);
    });
}

void clsRegister::DeleteRegKey(HKEY hKey, const std::wstring& strKey) const noexcept {
    // One call, no key opened, no subkeys removed first: whether a key with subkeys goes is
    // left to RegDeleteKeyA.
    NoThrow([&] {
        if (const std::optional<std::string> path = ToAnsiName(strKey))
            platform_->RegDeleteKeyA(hKey, path->c_str());
    });
}

void clsRegister::DeleteRegValue(HKEY hKey, const std::wstring& StrPath,
                                 const std::wstring& strValue) const noexcept {
    NoThrow([&] {
        const ValueInKey value =
            ObtainValue(*platform_, platform_->RegOpenKeyA, hKey, StrPath, strValue);
        if (value)
            platform_->RegDeleteValueA(value.key.get(), value.name.c_str());
    });
}

std::optional<int32_t> clsRegister::SubKeyCount(HKEY hKey,
                                                const std::wstring& StrPath) const noexcept {
    return NoThrow([&] { return CountEntries<KeyEntry>(*platform_, hKey, StrPath); });
}

std::wstring clsRegister::SubKeyName(HKEY hKey, const std::wstring& StrPath,
                                     int32_t Index) const noexcept {
    return NoThrow([&] { return NameAt<KeyEntry>(*platform_, hKey, StrPath, Index); });
}

int32_t clsRegister::SubValueCount(HKEY hKey, const std::wstring& StrPath) const noexcept {
    return NoThrow([&] { return CountEntries<ValueEntry>(*platform_, hKey, StrPath).value_or(0); });
}

std::wstring clsRegister::SubValueName(HKEY hKey, const std::wstring& StrPath,
                                       int32_t Index) const noexcept {
    return NoThrow([&] { return NameAt<ValueEntry>(*platform_, hKey, StrPath, Index); });
}

std::wstring clsRegister::SubValueType(HKEY hKey, const std::wstring& StrPath,
                                       int32_t Index) const noexcept {
    return NoThrow([&] {
        ValueEntry entry;
        return ReadPosition(*platform_, hKey, StrPath, Index, entry) ? RegTypeCode(entry.type)
                                                                     : std::wstring();
    });
}

std::optional<std::vector<std::wstring>>
clsRegister::SubKeyNames(HKEY hKey, const std::wstring& StrPath) const noexcept {
    return NoThrow([&] {
        return ListEntries<KeyEntry>(*platform_, hKey, StrPath,
                                     [](const KeyEntry& entry) { return entry.Name(); });
    });
}

std::optional<std::vector<RegValueEntry>>
clsRegister::SubValueEntries(HKEY hKey, const std::wstring& StrPath) const noexcept {
    return NoThrow([&] {
        return ListEntries<ValueEntry>(*platform_, hKey, StrPath, [](const ValueEntry& entry) {
            return RegValueEntry{entry.Name(), RegTypeCode(entry.type)};
        });
    });
}
