#ifndef SHELL_DATA_FOLDER_H
#define SHELL_DATA_FOLDER_H

#include <string>

// Where an installed copy keeps gfx/ and sfx/, relative to the folder that
// holds the program (fixed when the build is configured from its install
// folders, e.g. "../share/games/snowrace").
extern const char* const INSTALLED_DATA_FOLDER;

// Makes the relative names gfx/... and sfx/... resolve, before anything is
// loaded, by entering the first of these folders that holds the sprite
// sheet: the folder holding `program` (in UTF-8, as program_path gives it;
// a copy with its data beside it), then
// INSTALLED_DATA_FOLDER beside that (an install tree, wherever it was
// moved), then the current folder, which is left as it is (a build run from
// its checkout's top folder, as scripts/play.sh and the real-window tests
// run it, or from any other folder holding the data, such as a test's
// scratch copy). A program's own data thus wins over an unrelated gfx/ in
// the folder it was started from, while a build folder, which holds no data
// of its own, still reads the data of the folder it runs in. An empty
// `program` (its path unknown) leaves only the current folder. Reads no
// argument or setting and writes nothing. Returns an empty string when the
// current folder now holds the sheet; else the current folder is left as it
// was and the result is the message for the player, naming the sheet and
// every folder tried in the order tried, each by its absolute path (the
// current folder by that name when its path cannot be read).
std::string enter_data_folder(const std::string& program);

// `file` (a relative name such as SHEET_PATH) as an absolute path in the
// current folder, for messages that say where a data file was looked for;
// `file` itself when the current folder cannot be read.
std::string data_file_path(const char* file);

#endif
