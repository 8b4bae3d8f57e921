#ifndef SHELL_WINDOW_IDENTITY_H
#define SHELL_WINDOW_IDENTITY_H

// The name and class of the game's X window (its WM_CLASS), by which a
// dock or task bar matches the window to the menu entry, whose
// StartupWMClass is WINDOW_CLASS.
constexpr const char* WINDOW_NAME = "snowrace";
constexpr const char* WINDOW_CLASS = "Snowrace";

// Gives the game's window its name, class and icon (on X11 the 48 x 48
// picture in desktop/snowrace.xpm; on Windows the program's icon resource).
// Called before the library is initialised, since the library creates its
// window then; sets only what the library reads there, so it needs no
// display.
void name_window();

// Gives the window its title where the library only lets that be set once
// it has made the window (Windows). Called right after the library is
// initialised; harmless where name_window already did it.
void title_window();

#endif
