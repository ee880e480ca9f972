// The enumerations: counts, names and type codes position by position and whole-key
// listings against Wine's real registry and the W functions' own enumeration (keys of long
// names and large data: WholeKeyTest.cpp), and the hand-over to the window event loop after every
// step that does not end the walk: how often, what it dispatches, and that a walk in a handler
// leaves the walk that dispatched it intact. (ReentryTest.cpp: many handlers that walk.)
#include "RegistryTestSupport.h"

#include "win32_boundary/Ansi.h"

#include <map>
#include <utility>

namespace {

using Walks = ScratchKey;

TEST_F(Walks, EmptyKeyCountsZeroAndAMissingKeyHasNoCount) {
    MakeKey(scratch, "empty");
    EXPECT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, Below(L"empty")), std::optional<int32_t>(0));
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, Below(L"empty")), 0);
    EXPECT_EQ(reg.SubKeyNames(HKEY_CURRENT_USER, Below(L"empty")), std::vector<std::wstring>());
    const auto noValues = reg.SubValueEntries(HKEY_CURRENT_USER, Below(L"empty"));
    ASSERT_TRUE(noValues.has_value());
    EXPECT_TRUE(noValues->empty());
    // A key that cannot be opened: each walk's own failure result (an absent count or
    // listing, a count of 0, empty text).
    for (const Operation& op : kOperations) {
        if (op.walks) {
            EXPECT_EQ(op.call(reg, HKEY_CURRENT_USER, Below(L"missing"), L"v"), op.failure)
                << op.name;
        }
    }
}

TEST_F(Walks, PositionsFollowThePlatformsOrder) {
    for (const char* name : {"delta", "Alpha", "charlie", "Bravo"}) {
        MakeKey(scratch, name);
        reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, FromAnsi(name), L"x");
    }
    const auto keys = PlatformKeyOrder(scratch);
    const auto values = PlatformValueOrder(scratch);
    ASSERT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, scratchPath), std::optional<int32_t>(4));
    ASSERT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, scratchPath), 4);
    for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(reg.SubKeyName(HKEY_CURRENT_USER, scratchPath, i), keys[i - 1]) << i;
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, i), values[i - 1].first) << i;
        EXPECT_EQ(reg.SubValueType(HKEY_CURRENT_USER, scratchPath, i), L"UNI") << i;
    }
    for (const int32_t outside : {0, -1, INT32_MIN, 5}) {
        EXPECT_EQ(reg.SubKeyName(HKEY_CURRENT_USER, scratchPath, outside), L"") << outside;
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, outside), L"") << outside;
        EXPECT_EQ(reg.SubValueType(HKEY_CURRENT_USER, scratchPath, outside), L"") << outside;
    }
}

TEST_F(Walks, TypeCodesAndTheUnnamedValue) {
    const BYTE bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::map<std::wstring, std::pair<DWORD, std::wstring>> cases = {
        {L"", {REG_SZ, L"UNI"}}, // the unnamed value takes a position like any other
        {L"binary", {REG_BINARY, L"BIN"}},
        {L"word", {REG_DWORD, L"WRD"}},
        {L"expandable", {REG_EXPAND_SZ, L""}},
        {L"multi", {REG_MULTI_SZ, L""}},
        {L"big-endian word", {REG_DWORD_BIG_ENDIAN, L""}},
        {L"quad word", {REG_QWORD, L""}},
        {L"none", {REG_NONE, L""}},
        {L"link", {REG_LINK, L""}},
    };
    for (const auto& [name, c] : cases)
        SetRawValue(scratch, name, c.first, bytes, c.first == REG_QWORD ? 8 : 4);
    const auto order = PlatformValueOrder(scratch);
    ASSERT_EQ(order.size(), cases.size());
    for (int32_t i = 1; i <= static_cast<int32_t>(order.size()); ++i) {
        const std::wstring& name = order[i - 1].first;
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, i), name);
        EXPECT_EQ(reg.SubValueType(HKEY_CURRENT_USER, scratchPath, i), cases.at(name).second)
            << "type " << cases.at(name).first;
    }
}

TEST_F(Walks, ListingsGiveWhatTheWideFunctionsEnumerate) {
    const BYTE bytes[4] = {1, 2, 3, 4};
    const DWORD types[] = {REG_SZ, REG_BINARY, REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ};
    const std::wstring names[] = {L"delta", L"Alpha", L"", L"Z\u00fcrich", L"charlie"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (!names[i].empty())
            MakeKey(scratch, ToAnsi(names[i]));
        SetRawValue(scratch, names[i], types[i], bytes, sizeof bytes);
    }
    MakeKey(scratch, "Bravo");
    const auto keys = reg.SubKeyNames(HKEY_CURRENT_USER, scratchPath);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, PlatformKeyOrder(scratch));
    EXPECT_EQ(keys->size(), 5u);
    const auto values = reg.SubValueEntries(scratch, L"");
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(Pairs(*values), PlatformValueOrder(scratch));
    EXPECT_EQ(values->size(), 5u);
}

// --- the hand-over to the window event loop ---------------------------------------------------

class HandOver : public ScratchKey {
  protected:
    // scratch\three: three subkeys and three values; scratch\empty: nothing.
    void SetUp() override {
        ScratchKey::SetUp();
        for (const char* name : {"one", "two", "three"}) {
            MakeKey(scratch, std::string("three\\") + name);
            reg.SaveRegWord(HKEY_CURRENT_USER, Below(L"three"), FromAnsi(name), 1);
        }
        MakeKey(scratch, "empty");
    }
};

// Counts a walk's hand-overs through a real window: one message is waiting when the walk
// begins, and each message, once handled, posts the next in a later tick of the message clock.
// A hand-over dispatches only what was waiting when it began, and the next message is
// stamped after that, so each hand-over handles exactly one message of the chain.
class HandOverCounter {
  public:
    HandOverCounter() : window_([this] { PostInALaterTick(); }) { window_.Post(); }
    [[nodiscard]] int HandOvers() const { return window_.received; }

  private:
    void PostInALaterTick() const {
        const DWORD now = GetTickCount(); // the clock that stamps posted messages
        while (GetTickCount() == now)
            Sleep(1);
        window_.Post();
    }
    MessageWindow window_;
};

TEST_F(HandOver, OnceAfterEveryStepThatDoesNotEndTheWalk) {
    using Walk = std::function<void(const clsRegister&, HKEY, const std::wstring&)>;
    const Walk keyCount = [](auto& r, HKEY k, auto& p) { (void)r.SubKeyCount(k, p); };
    const Walk valueCount = [](auto& r, HKEY k, auto& p) { (void)r.SubValueCount(k, p); };
    const auto keyName = [](int32_t i) -> Walk {
        return [i](auto& r, HKEY k, auto& p) { (void)r.SubKeyName(k, p, i); };
    };
    const auto valueName = [](int32_t i) -> Walk {
        return [i](auto& r, HKEY k, auto& p) { (void)r.SubValueName(k, p, i); };
    };
    const auto valueType = [](int32_t i) -> Walk {
        return [i](auto& r, HKEY k, auto& p) { (void)r.SubValueType(k, p, i); };
    };
    const Walk keyNames = [](auto& r, HKEY k, auto& p) { (void)r.SubKeyNames(k, p); };
    const Walk valueEntries = [](auto& r, HKEY k, auto& p) { (void)r.SubValueEntries(k, p); };
    const struct {
        const char* what;
        const wchar_t* key;
        Walk walk;
        int handOvers;
        int enumerations;
    } cases[] = {
        {"count of 3 keys", L"three", keyCount, 3, 4},
        {"count of 3 values", L"three", valueCount, 3, 4},
        {"count of no keys", L"empty", keyCount, 0, 1},
        {"key 1", L"three", keyName(1), 0, 1},
        {"key 3", L"three", keyName(3), 2, 3},
        {"key 4 of 3", L"three", keyName(4), 3, 4},
        {"value 2", L"three", valueName(2), 1, 2},
        {"type 3", L"three", valueType(3), 2, 3},
        {"key 0", L"three", keyName(0), 0, 0},
        {"value -1", L"three", valueName(-1), 0, 0},
        {"type 0", L"three", valueType(0), 0, 0},
        {"names of 3 keys", L"three", keyNames, 3, 4},
        {"entries of 3 values", L"three", valueEntries, 3, 4},
        {"names of no keys", L"empty", keyNames, 0, 1},
        {"entries of no values", L"empty", valueEntries, 0, 1},
    };
    for (const auto& c : cases) {
        RecordingPlatform platform;
        const HandOverCounter counter;
        c.walk(clsRegister(platform.Table()), HKEY_CURRENT_USER, Below(c.key));
        EXPECT_EQ(platform.handOvers, c.handOvers) << c.what << ": through the platform table";
        EXPECT_EQ(counter.HandOvers(), c.handOvers) << c.what << ": messages dispatched";
        EXPECT_EQ(platform.enumerations, c.enumerations) << c.what;
        if (c.enumerations == 0) {
            EXPECT_TRUE(platform.obtained.empty()) << c.what << ": the key was opened";
        }
    }
}

TEST_F(HandOver, WaitingMessageIsDispatchedDuringAWalkOverEntries) {
    MessageWindow window;
    window.Post();
    EXPECT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, Below(L"empty")), std::optional<int32_t>(0));
    EXPECT_EQ(reg.SubKeyName(HKEY_CURRENT_USER, Below(L"three"), 1), L"one");
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, Below(L"empty")), 0);
    EXPECT_EQ(window.received, 0) << "a walk that ends at its first step hands over nothing";
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, Below(L"three")), 3);
    EXPECT_EQ(window.received, 1);
}

TEST_F(HandOver, QuitRequestStaysForTheProgramsOwnLoop) {
    MessageWindow window;
    PostQuitMessage(7);
    EXPECT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, Below(L"three")), std::optional<int32_t>(3));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(HandOver, NestedCallFromAHandlerLeavesTheOuterWalkIntact) {
    std::wstring nestedName;
    std::optional<int32_t> nestedCount;
    MessageWindow window([&] {
        nestedName = reg.SubKeyName(HKEY_CURRENT_USER, Below(L"three"), 1);
        nestedCount = reg.SubKeyCount(HKEY_CURRENT_USER, scratchPath);
    });
    window.Post();
    const auto names = PlatformKeyOrder(scratch);
    EXPECT_EQ(reg.SubKeyName(HKEY_CURRENT_USER, Below(L"three"), 3), L"two");
    window.Post();
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, Below(L"three")), 3);
    EXPECT_EQ(window.received, 2);
    EXPECT_EQ(nestedName, L"one");
    EXPECT_EQ(nestedCount, std::optional<int32_t>(static_cast<int32_t>(names.size())));
}

TEST_F(HandOver, KeyDeletedByAHandlerEndsTheWalkAtTheNextStep) {
    // The first hand-over deletes the key that the walk holds open: the next call fails for
    // that reason (not for a name or a size) and the walk ends there, after one position.
    using Walk = std::function<std::string(const clsRegister&, HKEY, const std::wstring&)>;
    const struct {
        const char* what;
        Walk walk;
        std::string result;
    } cases[] = {
        {"SubKeyCount",
         [](auto& r, HKEY k, auto& p) { return std::to_string(*r.SubKeyCount(k, p)); }, "1"},
        {"SubValueCount",
         [](auto& r, HKEY k, auto& p) { return std::to_string(r.SubValueCount(k, p)); }, "1"},
        {"SubKeyName 2", [](auto& r, HKEY k, auto& p) { return ToAnsi(r.SubKeyName(k, p, 2)); },
         ""},
        {"SubValueType 2", [](auto& r, HKEY k, auto& p) { return ToAnsi(r.SubValueType(k, p, 2)); },
         ""},
        {"SubKeyNames",
         [](auto& r, HKEY k, auto& p) { return std::to_string(r.SubKeyNames(k, p)->size()); }, "1"},
        {"SubValueEntries",
         [](auto& r, HKEY k, auto& p) { return std::to_string(r.SubValueEntries(k, p)->size()); },
         "1"},
    };
    for (const auto& c : cases) {
        for (const char* name : {"one", "two", "three"}) {
            MakeKey(scratch, std::string("doomed\\") + name);
            reg.SaveRegWord(HKEY_CURRENT_USER, Below(L"doomed"), FromAnsi(name), 1);
        }
        MessageWindow window([&] { RegDeleteTreeA(scratch, "doomed"); });
        window.Post();
        EXPECT_EQ(c.walk(reg, HKEY_CURRENT_USER, Below(L"doomed")), c.result) << c.what;
        EXPECT_EQ(window.received, 1) << c.what;
        EXPECT_FALSE(OpenRawKey(scratch, "doomed")) << c.what << ": the key is still there";
    }
}

// --- messages posted during a hand-over ----------------------------------------------------

TEST_F(HandOver, HandlerThatAlwaysPostsAnotherMessageDoesNotHoldTheWalk) {
    const MessageWindow* self = nullptr;
    MessageWindow window([&] { self->Post(); });
    self = &window;
    window.Post();
    EXPECT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, Below(L"three")), std::optional<int32_t>(3));
    // Each of the three hand-overs takes at least the message posted during the one before.
    EXPECT_GE(window.received, 3);
}

} // namespace
