#pragma once
// clsRegister: registry keys and values through the ANSI advapi32 functions.
// Stateless: every operation opens the key it needs and closes it before returning. No
// operation throws or reports an error; a failure shows only in its result.
//
// The caller's hKey is never closed. For an empty path RegOpenKeyA hands back hKey itself;
// the class closes only handles that its own open and create calls returned and that are
// not the hKey it was given.
//
// The enumerations walk a key position by position and, after every step that does not
// end the walk, dispatch the window messages already waiting for the thread, so that other
// window events are handled in the middle of a long walk (and may call the class again).

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

class clsRegister {
  public:
    // The platform calls that the class makes: the advapi32 "A" registry functions and the
    // hand-over to the window event loop. The default instance uses the real ones; a test
    // builds an instance over a substitute table to force faults or count calls.
    struct Platform {
        LONG(WINAPI* RegOpenKeyA)(HKEY, LPCSTR, PHKEY);
        LONG(WINAPI* RegCreateKeyA)(HKEY, LPCSTR, PHKEY);
        LONG(WINAPI* RegQueryValueExA)(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
        LONG(WINAPI* RegSetValueExA)(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);
        LONG(WINAPI* RegDeleteKeyA)(HKEY, LPCSTR);
        LONG(WINAPI* RegDeleteValueA)(HKEY, LPCSTR);
        LONG(WINAPI* RegCloseKey)(HKEY);
        LONG(WINAPI* RegEnumKeyA)(HKEY, DWORD, LPSTR, DWORD);
        LONG(WINAPI* RegEnumValueA)(HKEY, DWORD, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
        // Dispatches every window message already waiting for the thread; never waits.
        void (*DispatchWaitingMessages)();
    };

    // The real advapi32 functions and the real message dispatch.
    [[nodiscard]] static Platform RealPlatform() noexcept;
    // The real message dispatch on its own (PeekMessageA, TranslateMessage, DispatchMessageA).
    static void DispatchWaitingMessages();

    clsRegister() noexcept;
    explicit clsRegister(const Platform& platform) noexcept;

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

  private:
    Platform platform_;
};

// The three-letter code of a registry value type, as SubValueType gives it.
[[nodiscard]] std::wstring RegTypeCode(DWORD type);
