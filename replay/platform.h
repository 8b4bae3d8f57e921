#ifndef REPLAY_PLATFORM_H
#define REPLAY_PLATFORM_H

#include <string>

// The runner's file system and signal calls, the ones that differ between
// POSIX systems and Windows (platform_posix.cpp, platform_windows.cpp), and
// nowhere else in the runner. Every call that fails leaves errno saying why.

enum class PathKind { Missing, EmptyFolder, Link, Other, Fault };

// What is at `path`, without following a link there; errno for a Fault.
PathKind path_kind(const std::string& path);

// Makes a new folder named by `pattern`, whose last six characters are
// "XXXXXX" and become unique, with the permissions mkdir would give it.
bool make_unique_folder(std::string& pattern);

// Removes a folder that holds files only, and them.
void remove_folder(const std::string& path);

// Replaces `to`, missing or an empty folder, by the folder `from`.
bool move_folder(const std::string& from, const std::string& to);

// SIGINT and SIGTERM are recorded rather than ending the program, from
// catch_stop_signals until release_stop_signals (which restores what was
// there); stop_signal_name names the one recorded since, or is nullptr. A
// signal that was ignored from the start stays ignored.
void catch_stop_signals();
void release_stop_signals();
const char* stop_signal_name();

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
