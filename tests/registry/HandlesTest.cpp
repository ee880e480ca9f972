// Every operation, on success and failure paths, closes what it opened and nothing else: the
// process holds no more handles afterwards, every handle obtained is closed once, and the
// caller's own key, which RegOpenKeyA hands back for an empty path, is never closed.
#include "RegistryTestSupport.h"

#include "stashrun/mdlAnsi.h"

#include <algorithm>

namespace {

struct Operation {
    const char* name;
    std::function<void(const clsRegister&, HKEY, const std::wstring&)> call;
};

// The twelve operations, each aimed at `path` below `key`.
const Operation kOperations[] = {
    {"CreateRegKey", [](auto& r, HKEY k, auto& p) { r.CreateRegKey(k, p); }},
    {"LoadFromReg", [](auto& r, HKEY k, auto& p) { (void)r.LoadFromReg(k, p, L"text"); }},
    {"SaveToReg", [](auto& r, HKEY k, auto& p) { r.SaveToReg(k, p, L"text", L"written"); }},
    {"ReadRegWord", [](auto& r, HKEY k, auto& p) { (void)r.ReadRegWord(k, p, L"word"); }},
    {"SaveRegWord", [](auto& r, HKEY k, auto& p) { r.SaveRegWord(k, p, L"word", 9); }},
    {"DeleteRegValue", [](auto& r, HKEY k, auto& p) { r.DeleteRegValue(k, p, L"text"); }},
    {"SubKeyCount", [](auto& r, HKEY k, auto& p) { (void)r.SubKeyCount(k, p); }},
    {"SubKeyName", [](auto& r, HKEY k, auto& p) { (void)r.SubKeyName(k, p, 2); }},
    {"SubValueCount", [](auto& r, HKEY k, auto& p) { (void)r.SubValueCount(k, p); }},
    {"SubValueName", [](auto& r, HKEY k, auto& p) { (void)r.SubValueName(k, p, 2); }},
    {"SubValueType", [](auto& r, HKEY k, auto& p) { (void)r.SubValueType(k, p, 9); }},
    // Opens no key; with an empty path it would delete the key the test works in.
    {"DeleteRegKey", [](auto& r, HKEY k, auto& p) { r.DeleteRegKey(k, p.empty() ? L"x" : p); }},
};

// An existing key, a missing one, the key itself, and a path no platform call accepts.
const std::wstring kPaths[] = {L"work", L"missing\\deeper", L"", std::wstring(100000, L'p')};

class Handles : public ScratchKey {
  protected:
    // scratch\work with two subkeys and two values, made afresh for each case; `work` is
    // the caller's own open handle to it.
    void SetUp() override {
        ScratchKey::SetUp();
        MakeKey(scratch, "work\\a");
        MakeKey(scratch, "work\\b");
        reg.SaveToReg(HKEY_CURRENT_USER, Below(L"work"), L"text", L"t");
        reg.SaveRegWord(HKEY_CURRENT_USER, Below(L"work"), L"word", 1);
        ASSERT_EQ(RegOpenKeyExA(scratch, "work", 0, KEY_ALL_ACCESS, &work), ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(work);
        ScratchKey::TearDown();
    }
    // A path below the scratch key for the operations that get HKEY_CURRENT_USER.
    std::wstring Target(const std::wstring& path) const {
        return path.empty() ? scratchPath : Below(path);
    }
    // The caller's handle still reads and writes.
    static bool Works(HKEY key) {
        const DWORD probe = 1;
        return RegSetValueExA(key, "probe", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&probe),
                              sizeof probe) == ERROR_SUCCESS &&
               ReadRawValue(key, "probe").status == ERROR_SUCCESS;
    }
    HKEY work = nullptr;
};

TEST_F(Handles, NoOperationLeavesAHandleOpen) {
    for (const auto& path : kPaths) {
        for (const auto& op : kOperations) {
            for (const HKEY key : {HKEY_CURRENT_USER, work}) {
                const std::wstring target = key == work ? path : Target(path);
                op.call(reg, key, target); // first use may set up what Wine keeps for good
                const size_t before = HandlesHeld();
                op.call(reg, key, target);
                EXPECT_EQ(HandlesHeld(), before)
                    << op.name << " on a path of " << path.size() << " characters";
            }
        }
    }
    EXPECT_GT(HandlesHeld(), 0u) << "the handle count cannot be read";
}

TEST_F(Handles, EveryHandleObtainedIsClosedOnceAndNoOtherHandle) {
    for (const auto& path : kPaths) {
        for (const auto& op : kOperations) {
            RecordingPlatform platform;
            op.call(clsRegister(platform.Table()), work, path);
            std::vector<HKEY> expected;
            std::copy_if(platform.obtained.begin(), platform.obtained.end(),
                         std::back_inserter(expected), [&](HKEY h) { return h != work; });
            EXPECT_EQ(platform.closed, expected)
                << op.name << " on a path of " << path.size() << " characters";
        }
    }
}

TEST_F(Handles, CallersOwnKeyStillWorksAfterAnEmptyPath) {
    ASSERT_TRUE(Works(work));
    for (const auto& op : kOperations) {
        op.call(reg, work, L"");
        EXPECT_TRUE(Works(work)) << op.name << " closed the caller's key";
    }
    HKEY handedBack = nullptr;
    ASSERT_EQ(RegOpenKeyA(work, "", &handedBack), ERROR_SUCCESS);
    EXPECT_EQ(handedBack, work) << "the platform now opens a new handle for an empty path";
}

} // namespace
