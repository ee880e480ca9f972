// What a screen reader hears of a slot and of the text box, from the facts alone: no window.

#include "bitpanel/mdlAccessibility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mdlAccessibility::MaskBoxAnswers;
using mdlAccessibility::QuitButtonAnswers;
using mdlAccessibility::SlotAnswers;

struct SlotCase {
    const wchar_t* caption;
    int index;
    const wchar_t* description;
    const wchar_t* shortcut;
};

// The slot table: caption, index, the bit's value, the digit that toggles it.
const SlotCase kSlots[] = {
    {L"1", 0, L"bit 0, value 1", L"1"},   {L"2", 1, L"bit 1, value 2", L"2"},
    {L"3", 2, L"bit 2, value 4", L"3"},   {L"4", 3, L"bit 3, value 8", L"4"},
    {L"5", 4, L"bit 4, value 16", L"5"},  {L"6", 5, L"bit 5, value 32", L"6"},
    {L"7", 6, L"bit 6, value 64", L"7"},  {L"8", 7, L"bit 7, value 128", L"8"},
    {L"9", 8, L"bit 8, value 256", L"9"}, {L"0", 9, L"bit 9, value 512", L"0"},
};

TEST(SlotAnswers, NameDescriptionRoleActionAndShortcutFollowTheSlotTable) {
    for (const SlotCase& slot : kSlots) {
        SCOPED_TRACE(slot.index);
        const forms::AccessibleAnswers answers =
            SlotAnswers({slot.caption, slot.index, forms::vbButtonFace, true, false});
        EXPECT_EQ(answers.name, slot.caption);
        EXPECT_EQ(answers.description, slot.description);
        EXPECT_EQ(answers.role, ROLE_SYSTEM_CHECKBUTTON);
        EXPECT_EQ(answers.defaultAction, L"Toggle");
        EXPECT_EQ(answers.keyboardShortcut, slot.shortcut);
        EXPECT_EQ(answers.value, L"") << "a toggle has no value";
    }
}

// Checked exactly when the colour is the one the mask counts, pure red; every other value,
// red-looking or not, is off, as the mask has it.
TEST(SlotAnswers, CheckedExactlyWhileTheColourIsPureRed) {
    const struct {
        forms::OleColor color;
        bool checked;
    } cases[] = {
        {0x000000FF, true},  // pure red: on
        {0x8000000F, false}, // the button face: off
        {0x00C0C0FF, false}, // the button "2"'s light-red design colour
        {0x000000FE, false}, // almost red
        {0x800000FF, false}, // red's bits with the system-colour flag
        {0x0000FFFF, false}, // yellow
        {0x00000000, false}, // black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        const long state = SlotAnswers({L"1", 0, c.color, true, false}).state;
        EXPECT_EQ((state & STATE_SYSTEM_CHECKED) != 0, c.checked);
        EXPECT_EQ(state & STATE_SYSTEM_PRESSED, 0) << "on is checked, never pressed";
    }
}

TEST(SlotAnswers, FocusableAndFocusedAsTheButtonIs) {
    const struct {
        bool focusable, focused;
        forms::OleColor color;
        long state;
    } cases[] = {
        {true, false, forms::vbButtonFace, STATE_SYSTEM_FOCUSABLE},
        {true, true, forms::vbButtonFace, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED},
        {true, true, forms::vbRed,
         STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_CHECKED},
        {false, false, forms::vbRed, STATE_SYSTEM_CHECKED},
        {false, false, forms::vbButtonFace, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlotAnswers({L"5", 4, c.color, c.focusable, c.focused}).state, c.state);
}

TEST(MaskBoxAnswers, NamedMaskWithTheTextAsItsValue) {
    const struct {
        const wchar_t* text;
        bool focusable, focused;
        long state;
    } cases[] = {
        {L"", true, false, STATE_SYSTEM_FOCUSABLE}, // before the first toggle
        {L"0", true, false, STATE_SYSTEM_FOCUSABLE},
        {L"1023", true, true, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED},
        {L"513", false, false, 0},
    };
    for (const auto& c : cases) {
        const forms::AccessibleAnswers answers = MaskBoxAnswers({c.text, c.focusable, c.focused});
        EXPECT_EQ(answers.name, L"Mask");
        EXPECT_EQ(answers.value, c.text);
        EXPECT_EQ(answers.role, ROLE_SYSTEM_TEXT);
        EXPECT_EQ(answers.state, c.state);
        EXPECT_EQ(answers.defaultAction, L"");
        EXPECT_EQ(answers.keyboardShortcut, L"");
    }
}

// The hidden quit button is no object to reach: invisible, off the screen, never focusable, and
// with no action that a reader could run; named and with its shortcut all the same.
TEST(QuitButtonAnswers, InvisibleUnfocusableAndWithoutAnAction) {
    const forms::AccessibleAnswers answers = QuitButtonAnswers({L"&Quit The Crap"});
    EXPECT_EQ(answers.name, L"Quit The Crap");
    EXPECT_EQ(answers.role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(answers.state, STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN);
    EXPECT_EQ(answers.defaultAction, L"");
    EXPECT_EQ(answers.keyboardShortcut, L"Alt+Q");
}

TEST(QuitButtonAnswers, TheNameLosesTheMarkersAndKeepsALiteralAmpersand) {
    const struct {
        const wchar_t* caption;
        const wchar_t* name;
        const wchar_t* shortcut;
    } cases[] = {
        {L"&Quit The Crap", L"Quit The Crap", L"Alt+Q"},
        {L"Save && &quit", L"Save & quit", L"Alt+q"},
        {L"No key", L"No key", L""},
        {L"Trailing &", L"Trailing ", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<const void*>(c.caption));
        const forms::AccessibleAnswers answers = QuitButtonAnswers({c.caption});
        EXPECT_EQ(answers.name, c.name);
        EXPECT_EQ(answers.keyboardShortcut, c.shortcut);
    }
}

} // namespace
