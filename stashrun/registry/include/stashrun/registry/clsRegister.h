#pragma once
// clsRegister: registry keys and values through the ANSI advapi32 functions.
// Stateless: every operation opens the key it needs and closes it before returning. No
// operation throws or reports an error; a failure shows only in its result.
//
// Text at the ANSI boundary. Paths and value names must reach the registry exactly as given:
// a path or name that the process code page cannot represent exactly, or that holds a NUL,
// makes the operation do nothing and give its failure result (false, empty text, 0, an
// absent count or listing). A look-alike is never put in its place (U+FF3C is not taken as
// a backslash) and a name is never cut short at a NUL. Data converts without best fit: a
// character that the code page cannot represent is stored as its default character ('?').
// What the class reads back, value data and the names that the enumerations give, the "A"
// functions convert themselves, with best fit: under code page 1252 U+FF3C comes back as
// '\' and fullwidth letters as ASCII, and a character without a look-alike as '?'. Such a
// name may name another key or value than the one it was read from. Under a UTF-8 code page
// everything converts, both ways.
//
// The caller's hKey is never closed. For an empty path RegOpenKeyA and RegCreateKeyA hand
// back hKey itself without looking at it, so the class takes it as the opened key only when
// it is a live key; a closed, made-up or deleted one counts as a key that cannot be opened.
// The class closes only handles that its own open and create calls returned and that are
// not the hKey it was given.
//
// The enumerations walk a key position by position and, after every step that does not
// end the walk, hand control to the window event loop: they dispatch the window messages
// that were waiting for the thread when that hand-over began (each message's own time stamp
// is compared with the message clock at its start; one posted in that same clock tick still
// counts as waiting). Messages posted during a hand-over wait for the next one, so a handler
// that keeps posting cannot hold a walk. Windows hands out input only after every posted
// message; when newer posted messages are left, the hand-over therefore dispatches the
// waiting keyboard and mouse input as well. A WM_QUIT is left for the program's own loop.
//
// Re-entry: a handler of a dispatched message may call the class again. A walk started from
// within a hand-over walks but does not hand over itself, so dispatch never nests and the
// stack holds at most two walks, however many messages are waiting.
//
// Every walk sees the whole key: no data size and no name that the registry allows ends it.
// The value walks never ask for the data (the enumeration reports the type without it). A
// name is read first into a 255-byte buffer; one that does not fit (ERROR_MORE_DATA) is read
// again at the same position with room for the longest name of its kind in the process code
// page (key names of 255 UTF-16 units, value names of 16,383; up to three bytes each in
// UTF-8), and taken whole. Only a call that fails otherwise (past the end, the key deleted
// meanwhile, access denied) ends a walk. This mends the original rule, under which a name of
// 255 bytes or more or a value with more than 4,000 bytes of data ended every walk there.
//
// LoadFromReg asks for the type and size, then reads the data with a buffer of that size. A
// value that changes in between gives what the last read found under its own type (text
// only for REG_SZ); one that grew in between is read again with its new size, a few times
// at most, then gives empty text.
//
// For a whole key use SubKeyNames or SubValueEntries: one walk. Listing a key by position
// (SubKeyCount, then SubKeyName(1..n)) walks again from position 1 for every name.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RegistryPlatform;

// A value of a key as SubValueEntries lists it: its name and its SubValueType code.
struct RegValueEntry {
    std::wstring Name;
    std::wstring Type;
};

class clsRegister {
  public:
    // Over the real platform (RealRegistryPlatform).
    clsRegister() noexcept;
    // Over a substitute table (RegistryPlatform.h), which must outlive the instance.
    explicit clsRegister(const RegistryPlatform& platform) noexcept;

    bool CreateRegKey(HKEY hKey, const std::wstring& StrPath) const noexcept;
    [[nodiscard]] std::wstring LoadFromReg(HKEY hKey, const std::wstring& StrPath,
                                           const std::wstring& strValue) const noexcept;
    void SaveToReg(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValue,
                   const std::wstring& strdata) const noexcept;
    [[nodiscard]] int32_t ReadRegWord(HKEY hKey, const std::wstring& StrPath,
                                      const std::wstring& strValueName) const noexcept;
    void SaveRegWord(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValueName,
                     int32_t lData) const noexcept;
    void DeleteRegKey(HKEY hKey, const std::wstring& strKey) const noexcept;
    void DeleteRegValue(HKEY hKey, const std::wstring& StrPath,
                        const std::wstring& strValue) const noexcept;

    // std::nullopt when the key cannot be opened; otherwise the number of subkeys (maybe 0).
    [[nodiscard]] std::optional<int32_t> SubKeyCount(HKEY hKey,
                                                     const std::wstring& StrPath) const noexcept;
    [[nodiscard]] std::wstring SubKeyName(HKEY hKey, const std::wstring& StrPath,
                                          int32_t Index) const noexcept;
    [[nodiscard]] int32_t SubValueCount(HKEY hKey, const std::wstring& StrPath) const noexcept;
    [[nodiscard]] std::wstring SubValueName(HKEY hKey, const std::wstring& StrPath,
                                            int32_t Index) const noexcept;
    // "UNI" for REG_SZ, "BIN" for REG_BINARY, "WRD" for REG_DWORD, empty text otherwise.
    [[nodiscard]] std::wstring SubValueType(HKEY hKey, const std::wstring& StrPath,
                                            int32_t Index) const noexcept;

    // Whole-key listings in one walk, with the name reads, the end and the hand-overs of the
    // walks above: every subkey name, or every value's name and type code, in the platform's
    // order up to the first position that cannot be read (see above). std::nullopt when the
    // key cannot be opened.
    [[nodiscard]] std::optional<std::vector<std::wstring>>
    SubKeyNames(HKEY hKey, const std::wstring& StrPath) const noexcept;
    [[nodiscard]] std::optional<std::vector<RegValueEntry>>
    SubValueEntries(HKEY hKey, const std::wstring& StrPath) const noexcept;

  private:
    const RegistryPlatform* platform_;
};

// The three-letter code of a registry value type, as SubValueType gives it.
[[nodiscard]] std::wstring RegTypeCode(DWORD type);
