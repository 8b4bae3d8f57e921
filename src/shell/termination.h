#ifndef SHELL_TERMINATION_H
#define SHELL_TERMINATION_H

// A kill ends the program at once by that same signal (a shell sees status
// 128 + N, a kill and not a failure), with the display's desktop mode given
// back where the program holds it. The kills are SIGTERM, SIGINT, SIGQUIT
// and SIGHUP; on Windows Ctrl-C, Ctrl-Break and the console's closing. The
// library's own handlers cannot do it: one that lands while the display is
// held (a copy to the screen, a timer callback) aborts without giving the
// mode back, and none ends the program while a message box is up.
//
// The mode is given back by the main flow, between two polls of a screen
// loop, where the library can be shut down. While a message box is up the
// main flow polls no more, but the mode is already left: the kill ends the
// program from outside it, and the box goes with it.

// Starts watching for kills: before allegro_init, so that every thread the
// library starts leaves the kills to the watcher, and before the library's
// exit handler is registered, so that a kill which comes after the last
// poll ends the program once that handler has given the mode back. A kill
// ignored when the program started (nohup, a script's background job) stays
// ignored. On X11 it also makes a message box's child die with the program,
// and the display's going away (the X server ends, as at a logout) end the
// program by SIGHUP, or by a kill already caught, without the library's
// teardown, which would wait on the display for ever; whichever thread
// meets the broken connection first, by a read or by a write (SIGPIPE is
// held blocked for it).
void catch_termination();

// Called at every poll of a screen loop and before every step, since a loop
// behind its clock steps without polling: after a kill, shuts the library
// down (the desktop's mode is back) and ends the process by the signal;
// otherwise returns at once.
void end_if_killed();

// Bracket a message box, during which the main flow does not poll; the
// display mode must be left before. A kill caught before the box ends the
// program at begin_message_box, one while it is up ends it at once.
void begin_message_box();
void end_message_box();

// The rest lies between termination.cpp and each system's source
// (termination_x11.cpp, termination_windows.cpp); no other file calls it.

// The system's watcher calls this on a kill, outside the main flow: records
// the first one, and ends the program by it at once if the main flow will
// not poll again (a message box is up, or the library is shut down).
void note_kill(int signal_number);
// The signal of the first kill caught; 0 while none is.
int caught_kill();
// The system's part of catch_termination: takes the kills over.
void watch_kills();
// Ends the process as the kill `signal_number` does by default, from any
// thread, running no exit handler.
[[noreturn]] void end_by_signal(int signal_number);

#endif
