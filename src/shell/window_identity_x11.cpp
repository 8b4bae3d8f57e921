#include "shell/window_identity.h"

#include <allegro.h>
#include <xalleg.h>

#include "desktop/snowrace.xpm"

// The library's X port sets the window's icon from this picture when it
// creates the window; no header of the library declares it.
extern "C" void* allegro_icon;

void name_window()
{
    xwin_set_window_name(WINDOW_NAME, WINDOW_CLASS);
    // The library only reads the picture, through a pointer that is not const.
    allegro_icon = const_cast<char**>(snowrace_xpm);
}

// The name was given before the window was made.
void title_window() {}
