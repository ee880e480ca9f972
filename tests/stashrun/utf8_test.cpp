// stashrun's code in a process whose manifest declares the activeCodePage UTF-8, as
// stashrun.exe's does: the "A" functions take and give UTF-8, and a consequence for the
// registry class's enumerations, whose name buffer is 255 bytes.

#include "stashrun/mdlAnsi.h"
#include "stashrun/registry/clsRegister.h"
#include "tests/UnderWine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Wine 8 honours the manifest's code page, as Windows 10 version 1903 and later do; older
// Windows ignore it, and there is nothing to test then.
class Utf8CodePage : public testing::Test {
  protected:
    void SetUp() override {
        if (GetACP() != CP_UTF8 && !UnderWine())
            GTEST_SKIP() << "this Windows ignores the manifest's activeCodePage (older than "
                            "Windows 10 version 1903)";
    }
};

TEST_F(Utf8CodePage, TheManifestsCodePageIsHonoured) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    // A name of every kind the run hands on converts exactly.
    const std::wstring name =
        L"C:\\\x0410\x0440\x0445\x0438\x0432\\\x03B1\x03C1\x03C7\x03B5\x03AF\x03BF"
        L"\\\x30C7\x30FC\x30BF\\\xD83D\xDCBE\\\xFF57\xFF4F\xFF52\xFF4B\\q\xFF02 -df "
        L"\xFF02q";
    const std::optional<std::string> ansi = ToAnsiName(name);
    ASSERT_TRUE(ansi);
    EXPECT_EQ(FromAnsi(*ansi), name);
}

// A scratch key under HKEY_CURRENT_USER with the given subkeys, removed again.
class ScratchKeyWithSubkeys {
  public:
    explicit ScratchKeyWithSubkeys(const std::vector<std::wstring>& subkeys)
        : path_(L"Software\\stashrun-utf8-test-" + std::to_wstring(GetCurrentProcessId())),
          subkeys_(subkeys) {
        for (const std::wstring& subkey : subkeys_) {
            HKEY key = nullptr;
            if (RegCreateKeyW(HKEY_CURRENT_USER, (path_ + L"\\" + subkey).c_str(), &key) ==
                ERROR_SUCCESS)
                RegCloseKey(key);
        }
    }
    ~ScratchKeyWithSubkeys() {
        for (const std::wstring& subkey : subkeys_)
            RegDeleteKeyW(HKEY_CURRENT_USER, (path_ + L"\\" + subkey).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    }
    ScratchKeyWithSubkeys(const ScratchKeyWithSubkeys&) = delete;
    ScratchKeyWithSubkeys& operator=(const ScratchKeyWithSubkeys&) = delete;

    const std::wstring& Path() const { return path_; }

  private:
    std::wstring path_;
    std::vector<std::wstring> subkeys_;
};

// In UTF-8 a Cyrillic letter takes two bytes: the 255-byte name buffer of an enumeration
// holds at most 254 bytes of name, 127 such letters, where a legacy code page holds 254.
// A longer name does not fit; its call does not return 0, and that ends the walk there.
TEST_F(Utf8CodePage, ANameThatDoesNotFitTheEnumerationBufferEndsTheWalk) {
    const std::wstring fits = L"a" + std::wstring(126, L'\x0416');    // 253 bytes
    const std::wstring tooLong = L"b" + std::wstring(127, L'\x0416'); // 255 bytes
    const ScratchKeyWithSubkeys scratch({fits, tooLong, L"c"});
    const clsRegister registry;
    ASSERT_EQ(registry.SubKeyName(HKEY_CURRENT_USER, scratch.Path(), 1), fits);
    EXPECT_EQ(registry.SubKeyName(HKEY_CURRENT_USER, scratch.Path(), 2), L"");
    EXPECT_EQ(registry.SubKeyName(HKEY_CURRENT_USER, scratch.Path(), 3), L""); // never reached
    EXPECT_EQ(registry.SubKeyCount(HKEY_CURRENT_USER, scratch.Path()), std::optional<int32_t>(1));
}

} // namespace
