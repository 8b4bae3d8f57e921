#ifndef SHELL_MESSAGE_H
#define SHELL_MESSAGE_H

#include <string>

// Shows `text` to the player in the library's message box (xmessage on X11,
// a message box on Windows) and returns once it is dismissed. A graphics
// mode that is set is left first, as the library requires: on Windows the
// box would take the focus from the full-screen window, which then waits
// to be switched back in, and the exit that follows with it. A kill while
// the box is up ends the program at once, and the box with it.
void show_message(const std::string& text);

#endif
