// bitpanel.exe: shows the slot panel and runs until it is closed.

#include "bitpanel/Form1.h"

#include <windows.h>

#include <exception>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    try {
        Form1 form;
        form.Show();
        forms::Run(form);
        return 0;
    } catch (const std::exception&) {
        return 1; // the window could not be created
    }
}
