#ifndef SHELL_STARTUP_H
#define SHELL_STARTUP_H

// The program: brings up the library, finds its data folder, brings up the
// devices, loads the assets, runs the screens until a quit is requested and
// frees everything. Returns 0 after a normal quit, 1 when the display, the
// data folder, the joystick or the sprite sheet cannot be had (after one
// message saying which).
int main_program();

#endif
