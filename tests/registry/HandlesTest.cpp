// Every operation, on success and failure paths, closes what it opened and nothing else: the
// process holds no more handles afterwards, every handle obtained is closed once, and the
// caller's own key, which RegOpenKeyA hands back for an empty path, is never closed.
#include "RegistryTestSupport.h"

#include "win32_boundary/Ansi.h"

#include <algorithm>

namespace {

// An existing key, a missing one, the key itself, a path no platform call accepts, and one
// that the class refuses to hand over. DeleteRegKey aims at the path itself; with the empty
// path that is a key with subkeys, which RegDeleteKeyA leaves alone.
const std::wstring kPaths[] = {L"work", L"missing\\deeper", L"", std::wstring(100000, L'p'),
                               std::wstring(L"work\0x", 6)};

class Handles : public ScratchKey {
  protected:
    // scratch\work with two subkeys and two values, made afresh for each case; `work` is
    // the caller's own open handle to it.
    void SetUp() override {
        ScratchKey::SetUp();
        MakeKey(scratch, "work\\a");
        MakeKey(scratch, "work\\b");
        reg.SaveToReg(HKEY_CURRENT_USER, Below(L"work"), L"v", L"t");
        work = Held("work");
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
                op.call(reg, key, target, L"v"); // first use may set up what Wine keeps for good
                const size_t before = HandlesHeld();
                op.call(reg, key, target, L"v");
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
            op.call(clsRegister(platform.Table()), work, path, L"v");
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
        op.call(reg, work, L"", L"v");
        EXPECT_TRUE(Works(work)) << op.name << " closed the caller's key";
    }
    HKEY handedBack = nullptr;
    ASSERT_EQ(RegOpenKeyA(work, "", &handedBack), ERROR_SUCCESS);
    EXPECT_EQ(handedBack, work) << "the platform now opens a new handle for an empty path";
}

TEST_F(Handles, DeadHandleWithAnEmptyPathIsAKeyThatCannotBeOpened) {
    // The platform hands any handle back for an empty path; none of these is a key.
    const UniqueKey deleted = CreateRawKey(scratch, "doomed");
    ASSERT_TRUE(deleted);
    ASSERT_EQ(RegDeleteKeyA(scratch, "doomed"), ERROR_SUCCESS);
    const auto before = TreeBelow(scratch);
    // Closed last, so that no key opened since can have been given the same handle.
    HKEY closed = nullptr;
    {
        const UniqueKey opened = OpenRawKey(scratch, "work");
        ASSERT_TRUE(opened);
        closed = opened.get();
    } // closed here
    const struct {
        const char* what;
        HKEY key;
    } cases[] = {
        {"a closed handle", closed},
        {"a made-up handle", reinterpret_cast<HKEY>(static_cast<uintptr_t>(0xDEADBEE0))},
        {"a handle to a deleted key", deleted.get()},
    };
    for (const auto& c : cases) {
        for (const auto& op : kOperations)
            EXPECT_EQ(op.call(reg, c.key, L"", L"v"), op.failure) << op.name << " on " << c.what;
    }
    EXPECT_EQ(TreeBelow(scratch), before);
}

} // namespace
