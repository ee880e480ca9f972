// Text that the code page cannot carry, and text with a NUL inside: as a path or a value
// name it makes every operation do nothing and give its failure result. The key or value
// that a look-alike (best fit) or a name cut at the NUL would reach exists beforehand and is
// unchanged afterwards. Data converts without best fit.
#include "RegistryTestSupport.h"

#include "win32_boundary/Ansi.h"

namespace {

struct Hostile {
    const char* what;
    std::wstring text;
    std::wstring victim; // what best fit or cutting would make of the text
};

// Best fit in code page 1252 would turn each of these into ASCII.
const std::vector<Hostile> kNotInTheCodePage = {
    {"fullwidth reverse solidus", L"p\uFF3Cq", L"p\\q"},
    {"fullwidth solidus", L"p\uFF0Fq", L"p/q"},
    {"fullwidth quotation mark", L"p\uFF02q", L"p\"q"},
    {"A with macron", L"\u0100", L"A"},
    {"infinity", L"\u221E", L"8"},
};

const std::vector<Hostile> kWithANul = {
    {"a NUL at the start", std::wstring(L"\0x", 2), L""},
    {"a NUL in the middle", std::wstring(L"victim\0tail", 11), L"victim"},
    {"a NUL before a backslash", std::wstring(L"victim\0\\temp", 12), L"victim"},
};

// scratch\work, the caller's open key `work`, holds every victim twice: as a subkey (a leaf,
// so that DeleteRegKey would take it) with the value "v", and as a value of its own. The
// empty victim is `work` itself and its unnamed value.
class HostileText : public ScratchKey {
  protected:
    void SetUp() override {
        ScratchKey::SetUp();
        work = Held("work");
        for (const auto* table : {&kNotInTheCodePage, &kWithANul}) {
            for (const Hostile& c : *table) {
                Store(work, c.victim);
                if (c.victim.empty()) {
                    Store(work, L"v");
                    continue;
                }
                HKEY created = nullptr;
                ASSERT_EQ(RegCreateKeyExW(work, c.victim.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                          nullptr, &created, nullptr),
                          ERROR_SUCCESS);
                const UniqueKey key(created);
                Store(key.get(), L"v");
            }
        }
    }
    static void Store(HKEY key, const std::wstring& name) {
        const std::wstring data = L"victim data";
        ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(data.c_str()),
                                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    // Every operation with the text as its path, and every operation that takes a value name
    // with the text as that name: each gives its failure result and changes nothing.
    void ExpectRefused(const Hostile& c) {
        const auto before = TreeBelow(work);
        ASSERT_EQ(before.count(c.victim), 1u) << c.what << ": the victim key is missing";
        ASSERT_EQ(before.count(L"|" + c.victim), 1u) << c.what << ": the victim value is missing";
        ASSERT_EQ(reg.LoadFromReg(work, c.victim, L"v"), L"victim data") << c.what;
        ASSERT_EQ(reg.LoadFromReg(work, L"", c.victim), L"victim data") << c.what;
        for (const Operation& op : kOperations) {
            EXPECT_EQ(op.call(reg, work, c.text, L"v"), op.failure)
                << op.name << " on a path with " << c.what;
            if (op.takesValueName) {
                EXPECT_EQ(op.call(reg, work, L"", c.text), op.failure)
                    << op.name << " on a value name with " << c.what;
            }
        }
        EXPECT_EQ(TreeBelow(work), before) << c.what << " changed the registry";
    }

    HKEY work = nullptr;
};

// The characters of these cases are chosen for code page 1252, the code page of a test
// program without a manifest under Wine and of Western European Windows.
class CodePage1252 : public HostileText {
  protected:
    void SetUp() override {
        HostileText::SetUp();
        if (GetACP() != 1252)
            GTEST_SKIP() << "the characters are chosen for code page 1252; this is " << GetACP();
    }
};

TEST_F(HostileText, PathOrNameWithANulIsRefused) {
    for (const Hostile& c : kWithANul)
        ExpectRefused(c);
}

TEST_F(CodePage1252, PathOrNameTheCodePageCannotCarryIsRefused) {
    for (const Hostile& c : kNotInTheCodePage)
        ExpectRefused(c);
}

TEST_F(CodePage1252, TextTheCodePageCarriesIsHandedOverAsItIs) {
    // Both sides of the rule: the same operations reach a key and a value named in the code
    // page's own characters.
    const std::wstring name = L"Gr\u00fc\u00dfe \u00e0 Z\u00fcrich";
    EXPECT_TRUE(reg.CreateRegKey(work, name));
    reg.SaveToReg(work, name, name, L"data");
    EXPECT_EQ(reg.LoadFromReg(work, name, name), L"data");
    EXPECT_EQ(reg.SubValueName(work, name, 1), name);
    reg.DeleteRegValue(work, name, name);
    EXPECT_EQ(reg.SubValueCount(work, name), 0);
    reg.DeleteRegKey(work, name);
    EXPECT_EQ(reg.SubKeyCount(work, name), std::nullopt);
}

TEST_F(CodePage1252, DataTheCodePageCannotCarryIsStoredAsTheDefaultCharacter) {
    // Best fit would store "\"A8\\" and a text that means something else.
    reg.SaveToReg(work, L"", L"v", L"\uFF02\u0100\u221E\uFF3C");
    const RawValue stored = ReadRawValue(work, "v");
    EXPECT_EQ(stored.bytes, std::string("????") + '\0');
    EXPECT_EQ(reg.LoadFromReg(work, L"", L"v"), L"????");
}

} // namespace
