#pragma once
// The functions of Windows' accessibility and COM libraries that the form layer calls, and
// nothing of them before a screen reader asks. oleacc.dll, ole32.dll and oleaut32.dll are not
// imported: a start that loaded them (and what they pull in) would cost every user of the panel
// for the few who read it through the accessibility layer. They are loaded at the first
// request, each by its full path in the system folder (oleacc.dll is no Known DLL, so a bare
// name would let the loader's search order find a copy beside the program first), and COM is
// set up on the calling thread then, apartment-threaded: the thread that runs the forms'
// message loop, which then also delivers the calls of other processes.
//
// Once loaded, the libraries stay for the process (the objects served and COM's stubs for them
// run their code until the end); COM is shut down on that thread when the process exits.

#include <oleacc.h>
#include <windows.h>

namespace forms {

struct OleAccess {
    decltype(&::LresultFromObject) LresultFromObject;
    decltype(&::AccessibleObjectFromWindow) AccessibleObjectFromWindow;
    decltype(&::CoDisconnectObject) CoDisconnectObject;
    decltype(&::SysAllocStringLen) SysAllocStringLen;
};

// The functions, loaded at the first call; nullptr when a library or a function is missing or
// COM cannot be set up on the thread (then the first answer holds for every later call).
[[nodiscard]] const OleAccess* LoadOleAccess() noexcept;

} // namespace forms
