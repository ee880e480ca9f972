#pragma once
// The way a key takes through a form, all of it in one place, from the message loop to the
// form's handlers. The loop hands every message for a form's windows to RouteKeys before
// anything else sees it:
//
// 1. Esc (WM_KEYDOWN, VK_ESCAPE) while the form's cancel button is visible and enabled goes
//    to the dialog manager (4), which clicks the button with the ID IDCANCEL: it sends the
//    form WM_COMMAND IDCANCEL, BN_CLICKED, and the form hands that to the button as a click,
//    whatever control has the focus and before any character is made of the key; so the key
//    preview never sees it. While there is no such button, or it is hidden or disabled, Esc
//    does nothing.
// 2. Alt with the cancel button's access key (WM_SYSCHAR; the letter after the "&" of its
//    caption, in either case) clicks it the same way, while it is visible and enabled. The
//    dialog manager would click it with BM_CLICK, which gives the button the focus first, as a
//    mouse click does; a cancel button may lie where nobody can see it, and the focus must
//    never go where it does not show.
// 3. A typed character (WM_CHAR, made by TranslateMessage from a key) goes to the form's
//    KeyPress handler first while KeyPreview is on. The handler may change the code; a code
//    set to 0 is discarded and never reaches the focused control.
// 4. Whatever is left goes to the dialog manager (IsDialogMessage): Esc clicks the cancel
//    button (1), Tab and Shift+Tab move the focus through the tab stops in tab order, and Alt
//    with the access key of another button clicks that button. The dialog manager translates
//    and dispatches the rest itself.

#include <windows.h>

#include <string>

namespace forms {

class Form;

// True when the message is taken care of: the loop then neither translates nor dispatches it.
[[nodiscard]] bool RouteKeys(Form& form, MSG& msg);

// A caption's access key: the character after its first single "&" ("&&" stands for an
// ampersand), or L'\0' when it has none.
[[nodiscard]] wchar_t AccessKey(const std::wstring& caption) noexcept;

} // namespace forms
