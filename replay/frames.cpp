#include "replay/frames.h"

#include <allegro.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

// The file system and signal calls, every one of them POSIX, are in this
// block and nowhere else in the runner.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

enum class PathKind { Missing, EmptyFolder, Link, Other, Fault };

// What is at `path`, without following a link there; errno for a Fault.
PathKind path_kind(const std::string& path)
{
    struct stat info;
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

// Makes a new folder named by `pattern`, whose last six characters are
// "XXXXXX" and become unique, with the mode mkdir would give it.
bool make_unique_folder(std::string& pattern)
{
    if (!mkdtemp(&pattern[0]))
        return false;
    const mode_t mask = umask(0);
    umask(mask);
    chmod(pattern.c_str(), 0777 & ~mask);
    return true;
}

// Removes a folder that holds files only, and them.
void remove_folder(const std::string& path)
{
    if (DIR* folder = opendir(path.c_str())) {
        while (const dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                unlink((path + "/" + entry->d_name).c_str());
        closedir(folder);
    }
    rmdir(path.c_str());
}

// Replaces `to`, missing or an empty folder, by the folder `from`.
bool move_folder(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }

// The handler only records the signal: the run notices it between steps
// and cleans up from there, where any call may be made.
volatile sig_atomic_t stop_signal = 0;
const int STOP_SIGNALS[] = {SIGINT, SIGTERM};
struct sigaction saved_actions[2];

void record_stop_signal(int number) { stop_signal = number; }

void catch_stop_signals()
{
    stop_signal = 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = record_stop_signal;
    sigemptyset(&action.sa_mask);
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

// The name of the recorded signal, or nullptr when none came.
const char* stop_signal_name() { return stop_signal == SIGINT ? "SIGINT" : stop_signal ? "SIGTERM" : nullptr; }

}  // namespace

void refuse_oversized_writes() { signal(SIGXFSZ, SIG_IGN); }

// The end of the file system and signal calls.

std::string frame_file_name(std::int64_t tick)
{
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06" PRId64 ".bmp", tick);
    return name;
}

FrameFolder::FrameFolder(const std::string& path) : target(path)
{
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
}

FrameFolder::~FrameFolder() { discard(); }

bool FrameFolder::open(std::string& error)
{
    switch (path_kind(target)) {
    case PathKind::Missing:
    case PathKind::EmptyFolder: break;
    case PathKind::Link:
        error = target + ": a symbolic link; the frames go into a new or empty folder, named as it is";
        return false;
    case PathKind::Other:
        error = target + ": already there and not an empty folder; the frames go into a new or empty folder";
        return false;
    case PathKind::Fault:
        error = target + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // The new folder lies beside the target, on the same file system, so
    // that the rename at the end is a single step.
    const std::size_t slash = target.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        error = target + ": not a folder that can be made";
        return false;
    }
    // Caught before the folder exists, so that no signal can leave it.
    catch_stop_signals();
    std::string pattern = parent + "/." + base + ".partial-XXXXXX";
    if (!make_unique_folder(pattern)) {
        error = target + ": cannot be written: " + std::strerror(errno);
        release_stop_signals();
        return false;
    }
    staging = pattern;
    return true;
}

bool FrameFolder::stopped(std::string& error)
{
    const char* name = stop_signal_name();
    if (!name)
        return false;
    error = std::string("stopped by ") + name + "; " + target + " is left as it was";
    discard();
    return true;
}

bool FrameFolder::write(std::int64_t tick, BITMAP* frame, std::string& error)
{
    if (stopped(error))
        return false;
    const std::string name = frame_file_name(tick);
    const std::string path = staging + "/" + name;
    // The library's close does not report a failed flush of the file's last
    // bytes, and the code it leaves in allegro_errno only says that a write
    // failed: allegro_errno tells whether one did, errno why.
    *allegro_errno = 0;
    errno = 0;
    PACKFILE* file = pack_fopen(path.c_str(), F_WRITE);
    bool saved = file && save_bmp_pf(file, frame, nullptr) == 0;
    if (file && pack_fclose(file) != 0)
        saved = false;
    const int fault = errno;
    if (!saved || *allegro_errno != 0) {
        if (!stopped(error))
            error = target + ": " + name + " cannot be written" + (fault ? std::string(": ") + std::strerror(fault) : "");
        discard();
        return false;
    }
    return true;
}

bool FrameFolder::commit(std::string& error)
{
    if (stopped(error))
        return false;
    if (!move_folder(staging, target)) {
        error = target + ": cannot be written: " + std::strerror(errno);
        discard();
        return false;
    }
    staging.clear();
    release_stop_signals();
    return true;
}

void FrameFolder::discard()
{
    if (staging.empty())
        return;
    remove_folder(staging);
    staging.clear();
    release_stop_signals();
}
