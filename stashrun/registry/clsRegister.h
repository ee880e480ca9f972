#pragma once
// clsRegister: registry keys and values through the ANSI advapi32 functions.
// Stateless: every operation opens the key it needs and closes it before returning.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

class clsRegister {
public:
    clsRegister() noexcept;

    bool CreateRegKey(HKEY hKey, const std::wstring& StrPath) const;
    std::wstring LoadFromReg(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValue) const;
    void SaveToReg(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValue,
                   const std::wstring& strdata) const;
    int32_t ReadRegWord(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValueName) const;
    void SaveRegWord(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValueName,
                     int32_t lData) const;
    void DeleteRegKey(HKEY hKey, const std::wstring& strKey) const;
    void DeleteRegValue(HKEY hKey, const std::wstring& StrPath, const std::wstring& strValue) const;

    std::optional<int32_t> SubKeyCount(HKEY hKey, const std::wstring& StrPath) const;
    std::wstring SubKeyName(HKEY hKey, const std::wstring& StrPath, int32_t Index) const;
    int32_t SubValueCount(HKEY hKey, const std::wstring& StrPath) const;
    std::wstring SubValueName(HKEY hKey, const std::wstring& StrPath, int32_t Index) const;
    std::wstring SubValueType(HKEY hKey, const std::wstring& StrPath, int32_t Index) const;
};
