#ifndef SHELL_STARTUP_H
#define SHELL_STARTUP_H

// The program: brings up the library, finds its data folder, brings up the
// devices, loads the assets, runs the screens until a quit is requested and
// frees everything. Returns 0 after a normal quit, 1 when the display, the
// data folder, the keyboard, the timer, the joystick or the sprite sheet
// cannot be had (after one message saying which). No joystick attached is
// not a failure: the title says that player 1 needs one.
int main_program();

#endif
