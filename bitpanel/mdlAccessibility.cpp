/*
 * Turns the facts of a control into what a screen reader is told, filling a fresh set of answers
 * on each call and keeping nothing between calls. Fields a function does not set keep their
 * defaults. A slot's value, on state and digit come from mdlSlotRules, and the focus bits of slots
 * and text box from one shared helper.
 */
#include "bitpanel/mdlAccessibility.h"

#include "bitpanel/forms/Keys.h"
#include "bitpanel/mdlSlotRules.h"

namespace mdlAccessibility {

namespace {

[[nodiscard]] long FocusState(bool focusable, bool focused) noexcept {
    return (focusable ? STATE_SYSTEM_FOCUSABLE : 0) | (focused ? STATE_SYSTEM_FOCUSED : 0);
}

} // namespace

forms::AccessibleAnswers SlotAnswers(const SlotFacts& slot) {
    forms::AccessibleAnswers answers;
    answers.name = slot.caption;
    // Slot 9, for example, reads "bit 9, value 512", while its shortcut is the digit 0.
    answers.description = L"bit " + std::to_wstring(slot.index) + L", value " +
                          std::to_wstring(mdlSlotRules::SlotValue(slot.index));
    answers.role = ROLE_SYSTEM_CHECKBUTTON;
    answers.state = FocusState(slot.focusable, slot.focused) |
                    (mdlSlotRules::SlotIsOn(slot.backColor) ? STATE_SYSTEM_CHECKED : 0);
    answers.defaultAction = L"Toggle";
    answers.keyboardShortcut = std::wstring(1, mdlSlotRules::SlotDigit(slot.index));
    return answers;
}

forms::AccessibleAnswers MaskBoxAnswers(const MaskBoxFacts& box) {
    forms::AccessibleAnswers answers;
    answers.name = L"Mask";
    answers.value = box.text;
    answers.role = ROLE_SYSTEM_TEXT;
    answers.state = FocusState(box.focusable, box.focused);
    return answers;
}

forms::AccessibleAnswers QuitButtonAnswers(const QuitButtonFacts& button) {
    forms::AccessibleAnswers answers;
    // The increment inside the condition steps over the marker, so the next character is appended
    // unexamined: "A&&B" gives "A&B", and a lone "&" at the end is dropped.
    for (std::size_t i = 0; i < button.caption.size(); ++i) {
        // "&" marks the access key; "&&" stands for one ampersand.
        if (button.caption[i] == L'&' && ++i == button.caption.size())
            break;
        answers.name += button.caption[i];
    }
    answers.role = ROLE_SYSTEM_PUSHBUTTON;
    answers.state = STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    if (const wchar_t key = forms::AccessKey(button.caption))
        answers.keyboardShortcut = std::wstring(L"Alt+") + key;
    return answers;
}

} // namespace mdlAccessibility
