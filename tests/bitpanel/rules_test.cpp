// The panel's pure rules and its form layer's, from tables of literal cases: which typed
// character toggles which slot, the slots' captions and values, a caption's access key, and the
// colours and edge that a button is drawn with.

#include "bitpanel/forms/ButtonPaint.h"
#include "bitpanel/forms/Keys.h"
#include "bitpanel/mdlSlotRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace mdlSlotRules;
using forms::OleColor;

// The slot table, written out: caption (the digit that toggles the slot), index, value.
const struct {
    wchar_t digit;
    int index;
    int value;
} kSlotTable[] = {
    {L'1', 0, 1},  {L'2', 1, 2},  {L'3', 2, 4},   {L'4', 3, 8},   {L'5', 4, 16},
    {L'6', 5, 32}, {L'7', 6, 64}, {L'8', 7, 128}, {L'9', 8, 256}, {L'0', 9, 512},
};

TEST(SlotRules, EachDigitTogglesItsSlotAndCaptionsIt) {
    for (const auto& slot : kSlotTable) {
        SCOPED_TRACE(slot.index);
        EXPECT_EQ(SlotOfKey(slot.digit), slot.index);
        EXPECT_EQ(SlotDigit(slot.index), slot.digit);
        EXPECT_EQ(SlotCaption(slot.index), std::wstring(1, slot.digit));
        EXPECT_EQ(SlotValue(slot.index), slot.value);
    }
}

TEST(SlotRules, NoOtherCharacterTogglesASlot) {
    // The neighbours of the digits in ASCII, letters, blanks, NUL, and characters that look
    // like digits: superscript one and the fullwidth digit one, as ANSI and as UTF-16 codes.
    const int others[] = {'/', ':', 'a', 'Q', ' ', '\t', 0, 0xB9, 0xFF11, '1' + 256, -1, '0' - 1};
    for (const int c : others)
        EXPECT_EQ(SlotOfKey(c), -1) << c;
    for (const int index : {-1, 10, 11})
        EXPECT_EQ(SlotDigit(index), L'\0') << index;
}

TEST(SlotRules, OnExactlyWhilePureRed) {
    EXPECT_TRUE(SlotIsOn(0x000000FF));
    for (const OleColor off : {0x8000000Fu, 0x00C0C0FFu, 0x000000FEu, 0x800000FFu, 0x00000000u})
        EXPECT_FALSE(SlotIsOn(off)) << off;
    EXPECT_EQ(kSlotOff, 0x8000000Fu);
    EXPECT_EQ(kSlotOn, 0x000000FFu);
}

TEST(AccessKey, TheCharacterAfterTheFirstSingleAmpersand) {
    const struct {
        const wchar_t* caption;
        wchar_t key;
    } cases[] = {
        {L"&Quit The Crap", L'Q'}, {L"Save && &quit", L'q'}, {L"&&&Both", L'B'}, {L"&&", L'\0'},
        {L"No key", L'\0'},        {L"end&", L'\0'},         {L"", L'\0'},       {L"a&b&c", L'b'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::AccessKey(c.caption), c.key) << static_cast<int>(c.key);
}

// Out of high contrast a button shows its own colour; in it, the system's colours, whatever
// its own: the button colours while up, the highlight colours while down.
TEST(ButtonLook, ItsOwnColourOrInHighContrastTheSystemsColours) {
    const struct {
        OleColor backColor;
        bool down, highContrast;
        OleColor face, text;
    } cases[] = {
        {forms::vbRed, true, false, forms::vbRed, forms::vbButtonText},
        {forms::vbButtonFace, false, false, forms::vbButtonFace, forms::vbButtonText},
        {0x00C0C0FF, false, false, 0x00C0C0FF, forms::vbButtonText},
        {forms::vbRed, true, true, forms::vbHighlight, forms::vbHighlightText},
        {forms::vbButtonFace, false, true, forms::vbButtonFace, forms::vbButtonText},
        {0x00C0C0FF, false, true, forms::vbButtonFace, forms::vbButtonText},
        {0x00C0C0FF, true, true, forms::vbHighlight, forms::vbHighlightText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.backColor << " down " << c.down
                                        << " high contrast " << c.highContrast);
        const forms::ButtonLook look = forms::LookOf(c.backColor, c.down, c.highContrast);
        EXPECT_EQ(look.face, c.face);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.down, c.down);
    }
    EXPECT_EQ(forms::vbHighlight, 0x8000000Du);
    EXPECT_EQ(forms::vbHighlightText, 0x8000000Eu);
    EXPECT_EQ(forms::vbButtonText, 0x80000012u);
}

} // namespace
