#include "shell/window_identity.h"

#include <allegro.h>

// The icon needs no call: the library's window class takes the icon resource
// named "allegro_icon", which snowrace.rc links into the program.
void name_window() {}

// The library titles its window after the program's file name; the title
// stays "snowrace" however the file is named.
void title_window() { set_window_title(WINDOW_NAME); }
