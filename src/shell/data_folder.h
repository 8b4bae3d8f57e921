#ifndef SHELL_DATA_FOLDER_H
#define SHELL_DATA_FOLDER_H

#include <string>

// Where an installed copy keeps gfx/ and sfx/, relative to the folder that
// holds the program (fixed when the build is configured from its install
// folders, e.g. "../share/games/snowrace").
extern const char* const INSTALLED_DATA_FOLDER;

// The running program's own path, read from /proc/self/exe; empty when it
// cannot be read (no /proc).
std::string program_path();

// Makes the relative names gfx/... and sfx/... resolve, before anything is
// loaded. When the current folder holds the sprite sheet it stays there;
// else it changes into the first folder that does of: the folder holding
// `program`, then INSTALLED_DATA_FOLDER beside it. An empty `program` (its
// path unknown) leaves only the current folder. Reads no argument or
// setting and writes nothing. Returns an empty string when the current
// folder now holds the sheet; else the current folder is left as it was and
// the result is the message for the player, naming the sheet and every
// folder tried.
std::string enter_data_folder(const std::string& program);

#endif
