// The enumerations: counts, names and type codes position by position against Wine's real
// registry, where the buffers make a walk end early, and the hand-over to the window event
// loop after every step that does not end the walk.
#include "RegistryTestSupport.h"

#include "stashrun/mdlAnsi.h"

#include <map>

namespace {

using Walks = ScratchKey;

std::vector<std::wstring> PlatformKeyOrder(HKEY key) {
    std::vector<std::wstring> names;
    char name[512];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        names.push_back(FromAnsi(name));
    return names;
}

std::vector<std::wstring> PlatformValueOrder(HKEY key) {
    std::vector<std::wstring> names;
    char name[512];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.push_back(FromAnsi(name));
    }
}

TEST_F(Walks, EmptyKeyCountsZeroAndAMissingKeyHasNoCount) {
    MakeKey(scratch, "empty");
    EXPECT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, Below(L"empty")), std::optional<int32_t>(0));
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, Below(L"empty")), 0);
    EXPECT_EQ(reg.SubKeyCount(HKEY_CURRENT_USER, Below(L"missing")), std::nullopt);
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, Below(L"missing")), 0);
    EXPECT_EQ(reg.SubKeyName(HKEY_CURRENT_USER, Below(L"missing"), 1), L"");
    EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, Below(L"missing"), 1), L"");
    EXPECT_EQ(reg.SubValueType(HKEY_CURRENT_USER, Below(L"missing"), 1), L"");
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
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, i), values[i - 1]) << i;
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
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, i), order[i - 1]);
        EXPECT_EQ(reg.SubValueType(HKEY_CURRENT_USER, scratchPath, i),
                  cases.at(order[i - 1]).second)
            << "type " << cases.at(order[i - 1]).first;
    }
}

TEST_F(Walks, DataOver4000BytesEndsEveryValueWalkAtItsPosition) {
    for (const ULONG size : {4000ul, 4001ul}) {
        const std::vector<BYTE> data(size, 0xAB);
        reg.SaveToReg(HKEY_CURRENT_USER, scratchPath, L"a", L"before");
        SetRawValue(scratch, L"b", REG_BINARY, data.data(), size);
        reg.SaveRegWord(HKEY_CURRENT_USER, scratchPath, L"c", 1);
        const bool fits = size <= 4000;
        EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, scratchPath), fits ? 3 : 1) << size;
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, 1), L"a");
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, 2), fits ? L"b" : L"") << size;
        EXPECT_EQ(reg.SubValueType(HKEY_CURRENT_USER, scratchPath, 2), fits ? L"BIN" : L"") << size;
        EXPECT_EQ(reg.SubValueName(HKEY_CURRENT_USER, scratchPath, 3), fits ? L"c" : L"") << size;
        EXPECT_EQ(reg.SubValueType(HKEY_CURRENT_USER, scratchPath, 3), fits ? L"WRD" : L"") << size;
    }
}

TEST_F(Walks, NameThatDoesNotFitTheBufferEndsTheWalkThere) {
    // 254 characters and the NUL fill the 255-byte buffer; 255 characters do not fit.
    const std::string fits = "b" + std::string(253, 'x');
    const std::string tooLong = "c" + std::string(254, 'x');
    for (const std::string& name : {std::string("a"), fits, tooLong, std::string("d")}) {
        MakeKey(scratch, name);
        SetRawText(scratch, FromAnsi(name), REG_SZ, std::wstring(L"x\0", 2));
    }
    EXPECT_EQ(reg.SubKeyCount(scratch, L""), std::optional<int32_t>(2));
    EXPECT_EQ(reg.SubKeyName(scratch, L"", 2), FromAnsi(fits));
    EXPECT_EQ(reg.SubKeyName(scratch, L"", 3), L"");
    EXPECT_EQ(reg.SubKeyName(scratch, L"", 4), L"");
    EXPECT_EQ(reg.SubValueCount(scratch, L""), 2);
    EXPECT_EQ(reg.SubValueName(scratch, L"", 2), FromAnsi(fits));
    EXPECT_EQ(reg.SubValueName(scratch, L"", 4), L"");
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
    };
    for (const auto& c : cases) {
        RecordingPlatform platform;
        c.walk(clsRegister(platform.Table()), HKEY_CURRENT_USER, Below(c.key));
        EXPECT_EQ(platform.dispatches, c.handOvers) << c.what;
        EXPECT_EQ(platform.enumerations, c.enumerations) << c.what;
        if (c.enumerations == 0) {
            EXPECT_TRUE(platform.obtained.empty()) << c.what << ": the key was opened";
        }
    }
}

// A message-only window that runs `onMessage` for every WM_APP it receives.
class MessageWindow {
  public:
    explicit MessageWindow(std::function<void()> onMessage = {})
        : onMessage_(std::move(onMessage)) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RegistryWalkTestWindow";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, this);
    }
    ~MessageWindow() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        DestroyWindow(hwnd_);
    }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    void Post() const { ASSERT_TRUE(PostMessageA(hwnd_, WM_APP, 0, 0)); }
    int received = 0;

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE)
            SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (msg == WM_APP && self != nullptr) {
            ++self->received;
            if (self->onMessage_)
                self->onMessage_();
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    std::function<void()> onMessage_;
    HWND hwnd_ = nullptr;
};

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

} // namespace
