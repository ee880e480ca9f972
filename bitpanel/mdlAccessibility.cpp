#include "bitpanel/mdlAccessibility.h"

#include "bitpanel/Form1.h"

namespace mdlAccessibility {

namespace {

[[nodiscard]] long FocusState(bool focusable, bool focused) noexcept {
    return (focusable ? STATE_SYSTEM_FOCUSABLE : 0) | (focused ? STATE_SYSTEM_FOCUSED : 0);
}

} // namespace

forms::AccessibleAnswers SlotAnswers(const SlotFacts& slot) {
    forms::AccessibleAnswers answers;
    answers.name = slot.caption;
    answers.description = L"bit " + std::to_wstring(slot.index) + L", value " +
                          std::to_wstring(Form1::SlotValue(slot.index));
    answers.role = ROLE_SYSTEM_CHECKBUTTON;
    answers.state = FocusState(slot.focusable, slot.focused) |
                    (Form1::SlotIsOn(slot.backColor) ? STATE_SYSTEM_CHECKED : 0);
    answers.defaultAction = L"Toggle";
    answers.keyboardShortcut = std::wstring(1, Form1::SlotDigit(slot.index));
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

} // namespace mdlAccessibility
