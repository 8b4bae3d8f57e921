// The game's kill handling (catch_termination) and one connection to the X
// server, which only the main thread writes into: in the game the library's
// own thread writes every 10 ms and mostly meets a broken connection first,
// but the main flow's teardown after a kill now and then does. Prints
// "open" once connected, reads a line from standard input, then makes a
// round trip to the server. Usage: broken_display (on $DISPLAY). Ends as
// the game does when the connection is gone, by SIGHUP; exit status 0 when
// the round trip succeeds, 1 when the display cannot be opened.
#include "shell/termination.h"

#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    catch_termination();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("broken_display: cannot open the display\n", stderr);
        return 1;
    }
    std::puts("open");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    XNoOp(display);
    XSync(display, False);
    return 0;
}
