#pragma once
// The slot panel: ten toggle buttons, the slots "1" to "9" and "0" for bits 0 to 9, and below
// them a text box with the decimal value of the mask of the slots that are on. Clicks and the
// digit keys toggle the slots; Esc or Alt+Q closes the panel. The window has no border and
// no task-bar entry, stays above ordinary windows and sits at the top-left of the screen. A slot
// that is on is drawn pressed in; Tab and Shift+Tab cycle through the slots and the text box.

#include "bitpanel/forms/Controls.h"
#include "bitpanel/forms/Form.h"

#include <cstdint>

class Form1 : public forms::Form {
  public:
    // Creates the window and its controls as designed, and loads the form; Show puts it on
    // the screen. display says whether high contrast is on (a test may substitute it).
    explicit Form1(const forms::DisplaySettings& display = forms::RealDisplaySettings());

    // Created in this order, the Z-order, which the tab order follows (see the constructor).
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
