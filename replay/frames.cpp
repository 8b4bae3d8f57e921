#include "replay/frames.h"

#include <allegro.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string frame_file_name(long tick)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.bmp", tick);
    return name;
}

// True when the folder holds nothing but "." and "..".
static bool folder_is_empty(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return false;
    bool empty = true;
    while (const dirent* entry = readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(folder);
    return empty;
}

FrameFolder::FrameFolder(const std::string& path) : target(path)
{
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
}

FrameFolder::~FrameFolder() { discard(); }

bool FrameFolder::open(std::string& error)
{
    struct stat info;
    if (stat(target.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode) || !folder_is_empty(target)) {
            error = target + ": already there and not an empty folder; the frames go into a new or empty folder";
            return false;
        }
    } else if (errno != ENOENT) {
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
    std::string pattern = parent + "/." + base + ".partial-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        error = target + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    staging = pattern;
    // mkdtemp makes the folder private; the frames get the folder mkdir
    // would have made.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(staging.c_str(), 0777 & ~mask);
    return true;
}

bool FrameFolder::write(long tick, BITMAP* frame, std::string& error)
{
    const std::string name = frame_file_name(tick);
    const std::string path = staging + "/" + name;
    errno = 0;
    // The file's last bytes reach the disk when it is closed: a close that
    // fails is a frame not written.
    PACKFILE* file = pack_fopen(path.c_str(), F_WRITE);
    bool saved = file && save_bmp_pf(file, frame, nullptr) == 0;
    if (file && pack_fclose(file) != 0)
        saved = false;
    if (!saved) {
        error = target + ": " + name + " cannot be written" + (errno ? std::string(": ") + std::strerror(errno) : "");
        written.push_back(name);   // a part of it may be there
        discard();
        return false;
    }
    written.push_back(name);
    return true;
}

bool FrameFolder::commit(std::string& error)
{
    if (std::rename(staging.c_str(), target.c_str()) != 0) {
        error = target + ": cannot be written: " + std::strerror(errno);
        discard();
        return false;
    }
    staging.clear();
    written.clear();
    return true;
}

void FrameFolder::discard()
{
    if (staging.empty())
        return;
    for (const std::string& name : written)
        std::remove((staging + "/" + name).c_str());
    rmdir(staging.c_str());
    staging.clear();
    written.clear();
}
