/*
 * Runs the runner's file, folder and signal calls on POSIX. The folder functions keep no state
 * between calls. The signal functions share stop_signal and saved_actions: catch_stop_signals
 * clears the one and fills the other, so it has to run before release_stop_signals, and
 * end_by_stop_signal acts on what the handler stored.
 */
#include "replay/platform.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fs = std::filesystem;

std::vector<std::string> program_arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::FILE* open_file(const fs::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void binary_standard_output() {}

PathKind path_kind(const fs::path& path)
{
    struct stat info;
    // stat would follow a link, and so report a dangling one as Missing.
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? PathKind::Missing : PathKind::Fault;
    if (S_ISLNK(info.st_mode))
        return PathKind::Link;
    if (!S_ISDIR(info.st_mode))
        return PathKind::Other;
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return PathKind::Fault;
    PathKind kind = PathKind::EmptyFolder;
    while (const dirent* entry = readdir(folder))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            kind = PathKind::Other;
    closedir(folder);
    return kind;
}

bool make_unique_folder(fs::path& pattern)
{
    // mkdtemp writes the unique letters into its argument, so it gets a copy, and `pattern` keeps
    // its value on failure.
    std::string name = pattern.native();
    if (!mkdtemp(&name[0]))
        return false;
    pattern = name;
    // umask can be read only by setting it, so the old mask is put back at once. mkdtemp gives
    // mode 0700; with mask 022 chmod makes it 0755.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(pattern.c_str(), 0777 & ~mask);
    return true;
}

void remove_folder(const fs::path& path)
{
    if (DIR* folder = opendir(path.c_str())) {
        while (const dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((path / entry->d_name).c_str());
        closedir(folder);
    }
    // rmdir takes only an empty folder, so an entry that unlink could not remove keeps it in
    // place.
    rmdir(path.c_str());
}

// rename(2) replaces an empty folder in one step, or leaves it.
bool move_folder(const fs::path& from, const fs::path& to) { return rename(from.c_str(), to.c_str()) == 0; }

// The handler only records the signal: the run notices it between steps
// and cleans up from there, where any call may be made.
static volatile sig_atomic_t stop_signal = 0;
static const int STOP_SIGNALS[] = {SIGINT, SIGTERM};
static struct sigaction saved_actions[2];

static void record_stop_signal(int number) { stop_signal = number; }

void catch_stop_signals()
{
    stop_signal = 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = record_stop_signal;
    sigemptyset(&action.sa_mask);
    // Reads and writes interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    // A signal ignored from the start (a background job's SIGINT) stays so.
    for (int i = 0; i < 2; ++i)
        if (sigaction(STOP_SIGNALS[i], nullptr, &saved_actions[i]) == 0 && saved_actions[i].sa_handler != SIG_IGN)
            sigaction(STOP_SIGNALS[i], &action, nullptr);
}

void release_stop_signals()
{
    for (int i = 0; i < 2; ++i)
        sigaction(STOP_SIGNALS[i], &saved_actions[i], nullptr);
}

const char* stop_signal_name() { return stop_signal == SIGINT ? "SIGINT" : stop_signal ? "SIGTERM" : nullptr; }

void end_by_stop_signal()
{
    const int number = stop_signal;
    if (!number)
        return;
    // The default action ends the process without flushing stdio buffers, so this comes first.
    std::fflush(nullptr);
    signal(number, SIG_DFL);
    raise(number);
}

void refuse_oversized_writes() { signal(SIGXFSZ, SIG_IGN); }
