// Re-entry: the handlers of the messages that a walk dispatches walk again, while more
// messages are waiting. A walk started inside a hand-over does not hand over itself, so
// dispatch never nests: every waiting message is handled by the outer walk's hand-over, one
// handler at a time.
//
// Why a few dozen messages show this as well as thousands: if a walk inside a handler handed
// over, it would dispatch the next waiting message inside itself, whose handler's walk would
// dispatch the next, one level deeper for every message still waiting. The depth would reach
// the number of messages (and the stack would overflow for enough of them); flat dispatch keeps
// it at 1 for any number. Each inner walk has several steps that could hand over, so a guard
// that let a later step of an inner walk, or the walk of a later handler, hand over shows too.
// Each step is a round trip to the server, so the cost is messages x values round trips.
#include "RegistryTestSupport.h"

#include <algorithm>

namespace {

constexpr int kMessages = 100;
constexpr int32_t kValues = 10;

using Reentry = ScratchKey;

TEST_F(Reentry, WaitingMessagesWhoseHandlersWalkAgainDoNotNest) {
    const HKEY values = Held("values");
    for (DWORD i = 0; i < static_cast<DWORD>(kValues); ++i) {
        const std::string name = "value" + std::to_string(i);
        ASSERT_EQ(RegSetValueExA(values, name.c_str(), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&i), sizeof i),
                  ERROR_SUCCESS);
    }
    const std::wstring path = Below(L"values");
    int depth = 0;
    int deepest = 0;
    int rightCounts = 0;
    MessageWindow window([&] {
        deepest = std::max(deepest, ++depth);
        rightCounts += reg.SubValueCount(HKEY_CURRENT_USER, path) == kValues ? 1 : 0;
        --depth;
    });
    for (int i = 0; i < kMessages; ++i)
        window.Post();
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, path), kValues);
    EXPECT_EQ(window.received, kMessages);
    EXPECT_EQ(rightCounts, kMessages);
    EXPECT_EQ(deepest, 1) << "a walk inside a handler dispatched the next message";

    // Once the walk is over, a walk hands over again.
    window.Post();
    EXPECT_EQ(reg.SubValueCount(HKEY_CURRENT_USER, path), kValues);
    EXPECT_EQ(window.received, kMessages + 1);
}

} // namespace
