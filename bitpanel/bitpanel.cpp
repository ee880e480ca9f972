// bitpanel.exe: shows the slot panel and runs until it is closed.

#include "bitpanel/Form1.h"
#include "bitpanel/forms/MessageLoop.h"
#include "bitpanel/mdlFailureBox.h"
#include "dllsearch/RestrictDllSearch.h"

#include <windows.h>

#include <exception>

// The quit code of the message loop is the exit status: 0 once the panel is closed. Every
// exception that the panel or its loop lets out ends here, in the report, with status 1.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // First, before a window or a box loads anything: the panel may be started in any folder.
    RestrictDllSearch();
    try {
        Form1 form;
        form.Show();
        return forms::Run();
    } catch (const std::exception& error) {
        return mdlFailureBox::ReportFailure(error.what());
    } catch (...) {
        return mdlFailureBox::ReportFailure(nullptr);
    }
}
