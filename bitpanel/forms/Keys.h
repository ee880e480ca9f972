#pragma once
// The way a key takes through a form, all of it in one place, from the message loop to the
// form's handlers. The loop hands every message for a form's windows to RouteKeys before
// anything else sees it:
//
// 1. Esc (WM_KEYDOWN, VK_ESCAPE) while the form's cancel button is visible and enabled goes
//    to the dialog manager (3), which clicks the button with the ID IDCANCEL: it sends the
//    form WM_COMMAND IDCANCEL, BN_CLICKED, and the form hands that to the button as a click,
//    whatever control has the focus and before any character is made of the key; so the key
//    preview never sees it. While there is no such button, or it is hidden or disabled, Esc
//    does nothing. The panel's cancel button closes the panel in its Click handler.
// 2. A typed character (WM_CHAR, made by TranslateMessage from a key) goes to the form's
//    KeyPress handler first while KeyPreview is on. The handler may change the code; a code
//    set to 0 is discarded and never reaches the focused control. The panel toggles a slot
//    for a digit and discards every character.
// 3. Whatever is left goes to the dialog manager (IsDialogMessage): Esc clicks the cancel
//    button (1), Tab and Shift+Tab move the focus in tab order, and Alt with an access key
//    (the underlined letter, Alt+Q for "&Quit The Crap") clicks its button. The dialog
//    manager translates and dispatches the rest itself.

#include <windows.h>

namespace forms {

class Form;

// True when the message is taken care of: the loop then neither translates nor dispatches it.
[[nodiscard]] bool RouteKeys(Form& form, MSG& msg);

} // namespace forms
