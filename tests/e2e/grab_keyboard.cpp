// Holds the keyboard grabbed, as a screen locker or another full-screen
// program does, until it is killed: the library's full-screen mode, which
// grabs the keyboard itself, then cannot be set. Prints "grabbed" once it
// holds the grab. Usage: grab_keyboard (on $DISPLAY). Exit status 1 when
// the grab cannot be had.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("grab_keyboard: cannot open the display\n", stderr);
        return 1;
    }
    if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime)
        != GrabSuccess) {
        std::fputs("grab_keyboard: the keyboard is grabbed already\n", stderr);
        return 1;
    }
    XSync(display, False);
    std::puts("grabbed");
    std::fflush(stdout);
    for (;;)
        pause();
}
