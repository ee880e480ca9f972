// Keys shaped like those that real registries hold (large data, long value names such as
// full program paths, key names of the registry's maximum length, names in Cyrillic) read
// through every walk of the class, by count, by position and by listing, against the W
// functions' own enumeration. Built into two programs: one in the test program's own code
// page (1252 under Wine) and one whose manifest sets UTF-8, as stashrun.exe's does; there a
// Cyrillic letter takes two bytes, so names that fit 255 bytes in 1252 do not.
#include "RegistryTestSupport.h"

#include "win32_boundary/Ansi.h"
#include "tests/UnderWine.h"

#include <string>
#include <vector>

namespace {

// `count` letters: a, b, ..., z, a, b, ...
std::wstring Letters(size_t count) {
    std::wstring text;
    for (size_t i = 0; i < count; ++i)
        text += static_cast<wchar_t>(L'a' + i % 26);
    return text;
}

// `count` Cyrillic small letters: U+0430 to U+044F, and again.
std::wstring Cyrillic(size_t count) {
    std::wstring text;
    for (size_t i = 0; i < count; ++i)
        text += static_cast<wchar_t>(0x0430 + i % 32);
    return text;
}

// A full program path of 335 characters, as value names of well-known keys hold them.
std::wstring ProgramPath() {
    std::wstring path = L"C:\\Program Files\\Vendor\\";
    while (path.size() < 320)
        path += Letters(20) + L"\\";
    path += L"program.exe";
    path.resize(331);
    return path + L".exe";
}

struct ValueShape {
    std::wstring name;
    DWORD type;
    size_t bytes;
};

struct KeyShape {
    const char* what; // also the key's name below the scratch key
    std::vector<ValueShape> values;
    std::vector<std::wstring> subkeys;
};

const std::vector<KeyShape>& Shapes() {
    static const std::vector<KeyShape> shapes = {
        {"data sizes",
         {{L"first", REG_SZ, 4},
          {L"four", REG_BINARY, 4},
          {L"4000", REG_BINARY, 4000},
          {L"4001", REG_BINARY, 4001},
          {L"long text", REG_SZ, 8000},
          {L"64 KiB", REG_BINARY, 64 * 1024},
          {L"1 MiB", REG_BINARY, 1024 * 1024},
          {L"after", REG_DWORD, 4},
          {L"last", REG_SZ, 4}},
         {}},
        {"value names",
         {{L"first", REG_SZ, 4},
          {Letters(254), REG_DWORD, 4},
          {Letters(255), REG_SZ, 4},
          {ProgramPath(), REG_SZ, 4},
          {Cyrillic(200), REG_BINARY, 4},
          {Letters(2000), REG_DWORD, 4},
          {L"last", REG_SZ, 4}},
         {}},
        {"key names",
         {},
         {L"first", Letters(254), Letters(255), Cyrillic(128), Cyrillic(255), L"last"}},
    };
    return shapes;
}

// A name as the "A" functions give it in the process code page: they convert themselves,
// with best fit (a character that code page 1252 lacks comes back as '?'). Converted here
// with the platform's own calls, both ways.
std::wstring AsTheCodePageCarriesIt(const std::wstring& name) {
    const int length = static_cast<int>(name.size());
    const int needed =
        WideCharToMultiByte(CP_ACP, 0, name.data(), length, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, name.data(), length, ansi.data(), needed, nullptr, nullptr);
    const int wide = MultiByteToWideChar(CP_ACP, 0, ansi.data(), needed, nullptr, 0);
    std::wstring back(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), needed, back.data(), wide);
    return back;
}

// A name of plain ASCII letters, as wide text.
std::wstring Widened(const char* ascii) {
    const std::string text(ascii);
    return std::wstring(text.begin(), text.end());
}

// Every shape as a key below the scratch key, and what the W functions enumerate of it, in
// the code page's characters.
class WholeKeys : public ScratchKey {
  protected:
    struct Expected {
        std::wstring path; // below the scratch key
        std::vector<std::wstring> keys;
        std::vector<NameAndType> values;
    };

    void SetUp() override {
        ScratchKey::SetUp();
        for (const KeyShape& shape : Shapes()) {
            const HKEY key = Held(shape.what);
            for (const ValueShape& value : shape.values) {
                const std::vector<BYTE> data(value.bytes, 'q');
                SetRawValue(key, value.name, value.type, data.data(),
                            static_cast<ULONG>(data.size()));
            }
            for (const std::wstring& name : shape.subkeys) {
                // Relative to the open parent: a long name, not a long path.
                HKEY made = nullptr;
                ASSERT_EQ(RegCreateKeyExW(key, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                          &made, nullptr),
                          ERROR_SUCCESS)
                    << "subkey of " << name.size() << " characters";
                const UniqueKey owned(made);
            }
            Expected expected{Widened(shape.what), PlatformKeyOrder(key), PlatformValueOrder(key)};
            ASSERT_EQ(expected.keys.size(), shape.subkeys.size()) << shape.what;
            ASSERT_EQ(expected.values.size(), shape.values.size()) << shape.what;
            for (std::wstring& name : expected.keys)
                name = AsTheCodePageCarriesIt(name);
            for (NameAndType& value : expected.values)
                value.first = AsTheCodePageCarriesIt(value.first);
            expected_.push_back(std::move(expected));
        }
    }

    std::vector<Expected> expected_;
};

TEST_F(WholeKeys, CountsAreTheRegistrysCounts) {
    for (const Expected& key : expected_) {
        EXPECT_EQ(reg.SubKeyCount(scratch, key.path),
                  std::optional<int32_t>(static_cast<int32_t>(key.keys.size())))
            << ToAnsi(key.path);
        EXPECT_EQ(reg.SubValueCount(scratch, key.path), static_cast<int32_t>(key.values.size()))
            << ToAnsi(key.path);
    }
}

TEST_F(WholeKeys, EveryPositionGivesItsNameAndType) {
    for (const Expected& key : expected_) {
        const auto keys = static_cast<int32_t>(key.keys.size());
        for (int32_t i = 1; i <= keys + 1; ++i) {
            EXPECT_EQ(reg.SubKeyName(scratch, key.path, i), i <= keys ? key.keys[i - 1] : L"")
                << ToAnsi(key.path) << " key " << i;
        }
        const auto values = static_cast<int32_t>(key.values.size());
        for (int32_t i = 1; i <= values + 1; ++i) {
            const NameAndType expected = i <= values ? key.values[i - 1] : NameAndType();
            EXPECT_EQ(reg.SubValueName(scratch, key.path, i), expected.first)
                << ToAnsi(key.path) << " value " << i;
            EXPECT_EQ(reg.SubValueType(scratch, key.path, i), expected.second)
                << ToAnsi(key.path) << " value " << i;
        }
    }
}

TEST_F(WholeKeys, ListingsGiveEveryEntry) {
    for (const Expected& key : expected_) {
        EXPECT_EQ(reg.SubKeyNames(scratch, key.path), key.keys) << ToAnsi(key.path);
        const auto values = reg.SubValueEntries(scratch, key.path);
        ASSERT_TRUE(values.has_value()) << ToAnsi(key.path);
        EXPECT_EQ(Pairs(*values), key.values) << ToAnsi(key.path);
    }
}

// The program runs in the code page it was built for (EXPECTED_CODE_PAGE), so that the
// cases above test what they claim. Windows older than 10 version 1903 ignores the
// manifest's code page; Wine honours it.
TEST(WholeKeyCodePage, IsTheOneThisProgramIsBuiltFor) {
    if (GetACP() != EXPECTED_CODE_PAGE && !UnderWine())
        GTEST_SKIP() << "this Windows ignores the manifest's activeCodePage";
    EXPECT_EQ(GetACP(), static_cast<UINT>(EXPECTED_CODE_PAGE));
}

} // namespace
