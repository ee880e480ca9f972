#include "bitpanel/mdlFailureBox.h"

#include <windows.h>

#include <initializer_list>
#include <new>
#include <string_view>
#include <vector>

namespace mdlFailureBox {

namespace {

constexpr char kCaption[] = "bitpanel";
constexpr char kStopped[] = "The panel stopped: ";
constexpr char kNoDescription[] = "The panel stopped because of an error without a description.";
constexpr char kNoMemory[] = "The panel stopped, and there was not enough memory left to say why.";

} // namespace

int ReportFailure(const char* what) noexcept {
    // The panel's window is gone by now, and its going asked the thread to quit: the message
    // box's own loop must not take that for its end.
    MSG quit{};
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);

    // The text is built in a vector, whose code is compiled into the program: its memory comes
    // from the program's own allocation in every build, also where the C++ runtime's string
    // code is a DLL of its own (the clang build), so that running out of it can be tried.
    std::vector<char> built;
    const char* text = kNoDescription;
    if (what) {
        try {
            for (const std::string_view part : {std::string_view(kStopped), std::string_view(what)})
                built.insert(built.end(), part.begin(), part.end());
            built.push_back('\0');
            text = built.data();
        } catch (const std::bad_alloc&) {
            text = kNoMemory;
        }
    }
    MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace mdlFailureBox
