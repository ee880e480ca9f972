#pragma once
// clsRegister: registry keys and values through the ANSI advapi32 functions. Stateless:
// every operation opens the key it needs and closes it before returning, none throws, and a
// failure shows only in its result; the caller's hKey is never closed. A path or name
// reaches the registry exactly or not at all. Every walk sees the whole key and hands control
// to the window event loop after each step. The README ("The reusable classes of stashrun")
// gives these rules in full.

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
    // order up to the first position that cannot be read. std::nullopt when the key cannot be
    // opened.
    [[nodiscard]] std::optional<std::vector<std::wstring>>
    SubKeyNames(HKEY hKey, const std::wstring& StrPath) const noexcept;
    [[nodiscard]] std::optional<std::vector<RegValueEntry>>
    SubValueEntries(HKEY hKey, const std::wstring& StrPath) const noexcept;

  private:
    const RegistryPlatform* platform_;
};

// The three-letter code of a registry value type, as SubValueType gives it.
[[nodiscard]] std::wstring RegTypeCode(DWORD type);
