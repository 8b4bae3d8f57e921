#ifndef SHELL_PROGRAM_PATH_H
#define SHELL_PROGRAM_PATH_H

#include <string>

// The running program's own path, in UTF-8, as the system reports it (on
// Linux /proc/self/exe with its links resolved; on Windows the module's
// file name, read in wide characters so that any letters survive). Empty
// when it cannot be read. Reads no argument or setting.
std::string program_path();

#endif
