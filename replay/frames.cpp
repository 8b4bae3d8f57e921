#include "replay/frames.h"

#include <allegro.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "replay/platform.h"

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
    case PathKind::Fault: error = target + ": cannot be written: " + std::strerror(errno); return false;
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
            error = target + ": " + name + " cannot be written"
                + (fault ? std::string(": ") + std::strerror(fault) : "");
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
