#pragma once
// The slot panel: ten toggle buttons, the slots "1" to "9" and "0" for bits 0 to 9, and below
// them a text box with the decimal value of the mask of the slots that are on. Clicks and the
// digit keys toggle the slots; Esc or Alt+Q closes the panel. The window has no border and
// no task-bar entry, stays above ordinary windows and sits at the top-left of the screen.

#include "bitpanel/forms/Controls.h"
#include "bitpanel/forms/Form.h"

#include <cstdint>

class Form1 : public forms::Form {
  public:
    // Creates the window and its controls as designed, and loads the form; Show puts it on
    // the screen.
    Form1();

    // The slot rules, each in one place: a slot is on exactly while its BackColor is red, and
    // then counts 2 to the power of its index in the mask; the digits "1" to "9" toggle the
    // slots 0 to 8, "0" the slot 9 (SlotOfKey: -1 for any other character).
    [[nodiscard]] static constexpr bool SlotIsOn(forms::OleColor color) noexcept {
        return color == forms::vbRed;
    }
    [[nodiscard]] static constexpr int SlotValue(int Index) noexcept { return 1 << Index; }
    [[nodiscard]] static constexpr int SlotOfKey(int KeyAscii) noexcept {
        if (KeyAscii >= '1' && KeyAscii <= '9')
            return KeyAscii - '1';
        return KeyAscii == '0' ? 9 : -1;
    }
    // The digit that toggles slot Index: the key rule read backwards.
    [[nodiscard]] static constexpr wchar_t SlotDigit(int Index) noexcept {
        for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
            if (SlotOfKey(digit) == Index)
                return digit;
        }
        return L'\0';
    }

    // Created in this order, which is the start of the tab order (see the constructor).
    forms::CommandButtonArray cmdSlot;
    forms::TextBox txtResult;
    forms::CommandButton cmdCancel;

  private:
    void Form_Load();
    void Form_KeyPress(std::int16_t& KeyAscii);
    void cmdSlot_Click(std::int16_t Index);
    void cmdCancel_Click();
    void UpdateResult();
};
