#include "bitpanel/Form1.h"

#include "bitpanel/mdlAccessibility.h"
#include "bitpanel/mdlOnTop.h"
#include "bitpanel/mdlSlotRules.h"

#include <windows.h>

#include <exception>
#include <string>

using mdlSlotRules::kSlotOff;
using mdlSlotRules::kSlotOn;
using mdlSlotRules::SlotCaption;
using mdlSlotRules::SlotIsOn;

namespace {

// The design: what the load event does not set itself.
constexpr int kDesignClientWidth = 5280;
constexpr int kDesignClientHeight = 1170;
constexpr int kSlotSize = 375;
// The cancel button keeps the toolkit's default size for a new button; it needs one, since a
// button of no size cannot be clicked, not even through its access key.
constexpr int kCancelWidth = 1215;
constexpr int kCancelHeight = 495;
// Light red; the load event sets every slot to the button face, so it never shows.
constexpr forms::OleColor kSlot2DesignColor = 0x00C0C0FF;

// MakeTopmost takes the insert-after handle as a number: HWND_TOPMOST is -1.
const auto kInsertTopmost = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(HWND_TOPMOST));
constexpr std::int32_t kKeepPlaceAndSize = SWP_NOSIZE | SWP_NOMOVE; // 3

[[nodiscard]] bool CanFocus(const forms::Control& control) noexcept {
    return control.Visible() && control.Enabled();
}

[[nodiscard]] bool HasFocus(const forms::Control& control) noexcept {
    return GetFocus() == control.hWnd();
}

} // namespace

// The controls are created in the design's order: the slots "1" to "9", the text box, the
// cancel button, and the slot "0" last. The cancel button lies outside the window, where the
// focus would not show: it is no tab stop, so Tab and Shift+Tab go round the slots "1" to "9",
// the text box and the slot "0", and Esc and Alt+Q click it without giving it the focus.
Form1::Form1(const forms::DisplaySettings& display)
    : Form(L"Form1", kDesignClientWidth, kDesignClientHeight, display),
      cmdSlot(*this, 9, SlotCaption), txtResult(*this, L""),
      cmdCancel(*this, L"&Quit The Crap", forms::ButtonRole::Cancel) {
    cmdSlot.Load(*this, SlotCaption(9));
    for (int i = 0; i < cmdSlot.Count(); ++i) {
        forms::CommandButton& slot = cmdSlot(i);
        slot.Width(kSlotSize);
        slot.Height(kSlotSize);
        slot.SetFont(L"MS Sans Serif", 9.75, true);
        // A slot that is on is drawn pressed in; the look, the mask and what a screen reader
        // hears all read the state from the button's colour.
        slot.DownWhile([&slot] { return SlotIsOn(slot.BackColor()); });
        slot.Accessible([&slot, i] {
            return mdlAccessibility::SlotAnswers(
                {slot.Text(), i, slot.BackColor(), CanFocus(slot), HasFocus(slot)});
        });
    }
    cmdSlot(1).BackColor(kSlot2DesignColor);
    txtResult.SetFont(L"MS Sans Serif", 13.5, false);
    txtResult.Accessible([this] {
        return mdlAccessibility::MaskBoxAnswers(
            {txtResult.Text(), CanFocus(txtResult), HasFocus(txtResult)});
    });
    cmdCancel.Width(kCancelWidth);
    cmdCancel.Height(kCancelHeight);
    cmdCancel.TabStop(false);
    cmdCancel.Accessible(
        [this] { return mdlAccessibility::QuitButtonAnswers({cmdCancel.Text()}); });

    cmdSlot.OnClick([this](std::int16_t Index) { cmdSlot_Click(Index); });
    cmdCancel.OnClick([this] { cmdCancel_Click(); });
    OnKeyPress([this](std::int16_t& KeyAscii) { Form_KeyPress(KeyAscii); });

    Form_Load();
}

// Each step reads the positions and sizes it builds on back from the window, so the
// rounding of twips to whole pixels carries forward from step to step.
void Form1::Form_Load() {
    mdlOnTop::MakeTopmost(*this, kInsertTopmost, kKeepPlaceAndSize);

    // From here on every step is guarded: a step that fails is skipped and the next one
    // runs; the failure stays pending until a slot takes the left margin for it.
    bool pendingFailure = false;
    const auto Step = [&pendingFailure](auto&& step) {
        try {
            step();
        } catch (const std::exception&) {
            pendingFailure = true;
        }
    };

    const int count = cmdSlot.Count();
    for (int i = 0; i < count; ++i) {
        Step([&] { cmdSlot(i).Top(50); });
        // Button 0 has no predecessor: this fails for it, and it takes the margin below.
        Step([&] { cmdSlot(i).Left(cmdSlot(i - 1).Left() + cmdSlot(i - 1).Width() + 50); });
        if (pendingFailure) {
            Step([&] { cmdSlot(i).Left(50); });
            pendingFailure = false;
        }
        Step([&] { cmdSlot(i).BackColor(kSlotOff); });
    }
    Step([&] { Width(cmdSlot(count - 1).Left() + cmdSlot(count - 1).Width() + 50); });
    Step([&] { KeyPreview(true); });
    Step([&] { txtResult.Left(50); });
    Step([&] { txtResult.Width(ScaleWidth() - 350); });
    Step([&] { txtResult.Top(cmdSlot(0).Top() + cmdSlot(0).Height() + 50); });
    // A whole line of the text box's own font, and its frame: every digit shows in full.
    Step([&] { txtResult.Height(txtResult.TextHeight(L"123456") + txtResult.FrameHeight()); });
    Step([&] { Height(txtResult.Top() + txtResult.Height() + 50); });
    // Outside the window, never seen, yet visible and enabled: Esc and Alt+Q still click it.
    Step([&] { cmdCancel.Left(2 * Width()); });
    Step([&] { cmdCancel.Top(2 * Height()); });
    Step([&] { Left(0); });
    Step([&] { Top(0); });
    // The text box stays empty until the first toggle.
}

// Digits toggle the slots: "1" to "9" the slots 0 to 8, "0" the slot 9. No typed character
// reaches the control that has the focus, digits included.
void Form1::Form_KeyPress(std::int16_t& KeyAscii) {
    const int Index = mdlSlotRules::SlotOfKey(KeyAscii);
    if (Index >= 0)
        cmdSlot_Click(static_cast<std::int16_t>(Index));
    KeyAscii = 0;
}

// A slot is on exactly while its BackColor is red; anything but the button face turns off.
void Form1::cmdSlot_Click(std::int16_t Index) {
    forms::CommandButton& slot = cmdSlot(Index);
    slot.BackColor(slot.BackColor() == kSlotOff ? kSlotOn : kSlotOff);
    UpdateResult();
}

void Form1::cmdCancel_Click() {
    Unload();
}

void Form1::UpdateResult() {
    const int count = cmdSlot.Count();
    std::int16_t mask = 0;
    for (int i = 0; i < count; ++i) {
        if (SlotIsOn(cmdSlot(i).BackColor()))
            mask = static_cast<std::int16_t>(mask + mdlSlotRules::SlotValue(i));
    }
    txtResult.Text(std::to_wstring(mask));
}
