#pragma once
// What a screen reader hears of the panel: the answers of each slot's accessible object, of the
// text box's and of the hidden quit button's, from the facts that the controls hold. Pure rules,
// no window.
//
// A slot is a toggle, reported the way Windows reports its own toggle buttons (a push-like
// check box, BS_PUSHLIKE): the role check button, with the state checked while it is on. A
// pushbutton with the state pressed would say the same of a slot that is on, but of one that is
// off no more than "button": a screen reader could not tell it from a plain button, whereas a
// check button is read as on or off, every time.

#include "bitpanel/forms/Accessible.h"
#include "bitpanel/forms/Units.h"

#include <string>

namespace mdlAccessibility {

// A slot as its button holds it.
struct SlotFacts {
    std::wstring caption;
    int index = 0;                                   // the slot's index, the bit it stands for
    forms::OleColor backColor = forms::vbButtonFace; // its state: on exactly while red
    bool focusable = false;                          // it can take the keyboard focus
    bool focused = false;                            // it has the keyboard focus
};

// Name: the caption. Description: "bit 0, value 1" and so on. Role: check button; state:
// checked while on, focusable and focused as the button is. Default action "Toggle"; keyboard
// shortcut: the digit that toggles it.
[[nodiscard]] forms::AccessibleAnswers SlotAnswers(const SlotFacts& slot);

// The text box as it is.
struct MaskBoxFacts {
    std::wstring text;
    bool focusable = false;
    bool focused = false;
};

// Name "Mask", role editable text, its value the text it shows (the mask in decimal, or
// nothing before the first toggle); focusable and focused as the box is.
[[nodiscard]] forms::AccessibleAnswers MaskBoxAnswers(const MaskBoxFacts& box);

// The quit button as it is: it lies outside the window, for Esc and its access key alone.
struct QuitButtonFacts {
    std::wstring caption;
};

// Name the caption without its access-key marker ("Quit The Crap"), role push button, keyboard
// shortcut Alt with its access key ("Alt+Q"). Its state is invisible and off the screen, and
// never focusable, so that a screen reader walking the panel passes it over, as the eye and
// Tab do; and it offers no default action, so that a reader cannot close the panel by it, only
// the keys can.
[[nodiscard]] forms::AccessibleAnswers QuitButtonAnswers(const QuitButtonFacts& button);

} // namespace mdlAccessibility
