/* Stands in for the archiver while the launchers are timed: it ends at once, so that no
   archiver is still running when the next measured start begins. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    (void)instance;
    (void)previous;
    (void)commandLine;
    (void)show;
    return 0;
}
