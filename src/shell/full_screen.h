#ifndef SHELL_FULL_SCREEN_H
#define SHELL_FULL_SCREEN_H

// The full-screen mode on the desktop the game starts on. Where the X
// server is a Wayland compositor's Xwayland, the library's full screen
// alone is not playable: the compositor gives no keyboard focus to the
// library's override-redirect window, so no key reaches the game, and the
// compositor scales the 640 x 480 mode over the whole output, whatever its
// shape. On any other display (Xorg, Windows) nothing here changes what the
// library does.

// Called once, right after the 640 x 480 full-screen mode is set. Returns
// false, changing nothing, where the display cannot show the 16-bit
// picture's colours: the library sets the mode on an X screen of 15 bits a
// pixel or of 8 (with a palette) all the same, and shows every colour
// wrong there without a word. Otherwise returns true, and under
// Xwayland: maps the library's managed window (its name, class and icon)
// beneath the full-screen one and asks the compositor to activate it, so
// that the compositor hands the keyboard to the game; and, where Xwayland
// offers a mode of the output's own shape that holds 640 x 480, shows that
// mode with the picture in its middle, so that the picture keeps its 4:3
// shape between black bars. The library gives the desktop's mode back at
// its shutdown, as for the mode it set itself.
bool finish_full_screen();

#endif
