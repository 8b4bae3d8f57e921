#ifndef SHELL_TERMINATION_H
#define SHELL_TERMINATION_H

// A kill (SIGTERM, or SIGINT from a terminal) ends the program from the main
// flow, between two polls of a screen loop, where the library can give the
// display back its desktop mode. The library's own handler, when the signal
// lands while the display is held (a copy to the screen, a timer callback),
// cannot shut the display down and aborts, leaving the desktop in the game's
// mode.

// Takes SIGTERM and SIGINT over from the library's handlers; after
// allegro_init, which installs those.
void catch_termination();
// Called at every poll of a screen loop: after a kill, shuts the library
// down (the desktop's mode is back) and ends the process by the same signal,
// as the library's handler would; otherwise returns at once.
void end_if_killed();

#endif
