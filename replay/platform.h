#ifndef REPLAY_PLATFORM_H
#define REPLAY_PLATFORM_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The runner's arguments, file system and signal calls, the ones that
// differ between POSIX systems and Windows (platform_posix.cpp,
// platform_windows.cpp), and nowhere else in the runner. Paths are
// std::filesystem paths, which hold a Windows name in wide characters, so
// that a name with any letters opens the file it names; the runner's
// strings (its arguments, its messages) are UTF-8. Every call that fails
// leaves errno saying why.

// The program's arguments after its name, in UTF-8: on Windows read from the
// wide-character command line, not from `argv`, whose ANSI code page has
// no letters for many names; elsewhere `argv` as it is.
std::vector<std::string> program_arguments(int argc, char** argv);

// fopen for a path.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Standard output writes its bytes as they are: Windows would otherwise turn
// each "\n" of the log into "\r\n". Elsewhere it does nothing.
void binary_standard_output();

enum class PathKind { Missing, EmptyFolder, Link, Other, Fault };

// What is at `path`, without following a link there; errno for a Fault.
PathKind path_kind(const std::filesystem::path& path);

// Makes a new folder named by `pattern`, whose last six characters are
// "XXXXXX" and become unique, with the permissions mkdir would give it.
bool make_unique_folder(std::filesystem::path& pattern);

// Removes a folder that holds files only, and them.
void remove_folder(const std::filesystem::path& path);

// Replaces `to`, missing or an empty folder, by the folder `from`. On
// failure `to` is as it was.
bool move_folder(const std::filesystem::path& from, const std::filesystem::path& to);

// SIGINT and SIGTERM are recorded rather than ending the program, from
// catch_stop_signals until release_stop_signals (which restores what was
// there); stop_signal_name names the one recorded since, or is nullptr. A
// signal that was ignored from the start stays ignored.
void catch_stop_signals();
void release_stop_signals();
const char* stop_signal_name();
// Once the run has cleaned up: ends the program by the signal recorded, as
// it would have ended without the runner's handler (its default action), so
// that whoever started it (a shell loop stopped by Ctrl+C) sees the signal,
// not an exit status (on Windows, Ctrl+C's STATUS_CONTROL_C_EXIT). Returns
// when none was recorded.
void end_by_stop_signal();

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, to be
// reported like any failed write, where it would otherwise end the process
// at once (SIGXFSZ) with a half-written file left behind. Windows has no
// such limit: there it does nothing.
void refuse_oversized_writes();

// The format checking of a printf-like function: mingw-w64's C library
// formats as glibc does (%zu among the rest), not as the Windows runtime's
// printf, which the compiler's plain printf checking stands for there.
#ifdef __MINGW32__
#define REPLAY_PRINTF_FORMAT(format_index, first_arg) __attribute__((format(gnu_printf, format_index, first_arg)))
#else
#define REPLAY_PRINTF_FORMAT(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#endif

#endif
