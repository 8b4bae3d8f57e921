#include "replay/frames.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "replay/platform.h"

namespace fs = std::filesystem;

std::string frame_file_name(std::int64_t tick)
{
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06" PRId64 ".bmp", tick);
    return name;
}

FrameFolder::FrameFolder(const fs::path& path) : target(path)
{
    // "frames/" (or "frames\" on Windows) names the folder "frames".
    while (!target.has_filename() && target.has_relative_path())
        target = target.parent_path();
    target_name = target.u8string();
}

FrameFolder::~FrameFolder() { discard(); }

bool FrameFolder::open(std::string& error)
{
    switch (path_kind(target)) {
    case PathKind::Missing:
    case PathKind::EmptyFolder: break;
    case PathKind::Link:
        error = target_name + ": a symbolic link; the frames go into a new or empty folder, named as it is";
        return false;
    case PathKind::Other:
        error = target_name + ": already there and not an empty folder; the frames go into a new or empty folder";
        return false;
    case PathKind::Fault: error = target_name + ": cannot be written: " + std::strerror(errno); return false;
    }
    // The new folder lies beside the target, on the same file system, so
    // that the rename at the end is a single step. The platform's own rules
    // split the path ("Z:\tmp\frames", "..\frames" and "Z:frames" on Windows).
    const fs::path base = target.filename();
    if (base.empty() || base == "." || base == "..") {
        error = target_name + ": not a folder that can be made";
        return false;
    }
    fs::path pattern = target.parent_path();
    pattern /= ".";
    pattern += base.native();
    pattern += ".partial-XXXXXX";
    // Caught before the folder exists, so that no signal can leave it.
    catch_stop_signals();
    if (!make_unique_folder(pattern)) {
        error = target_name + ": cannot be written: " + std::strerror(errno);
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
    error = std::string("stopped by ") + name + "; " + target_name + " is left as it was";
    discard();
    return true;
}

namespace {

// A frame file open through the platform (so that a folder with any name
// takes it), written by the library's BMP writer through a PACKFILE of its
// own, which gathers the writer's single bytes into whole blocks and
// remembers why the first write failed.
struct FrameFile {
    std::FILE* file = nullptr;
    int fault = 0;
    std::size_t used = 0;
    unsigned char buffer[1 << 16];
};

void flush_frame(FrameFile& out)
{
    if (out.used && std::fwrite(out.buffer, 1, out.used, out.file) != out.used && !out.fault)
        out.fault = errno ? errno : EIO;
    out.used = 0;
}

int frame_close(void*) { return 0; }   // the file is closed by its owner, who checks that
int frame_getc(void*) { return EOF; }
int frame_ungetc(int, void*) { return EOF; }
long frame_read(void*, long, void*) { return 0; }
long frame_write(const void* bytes, long count, void* data)
{
    FrameFile& out = *static_cast<FrameFile*>(data);
    const unsigned char* from = static_cast<const unsigned char*>(bytes);
    for (long left = count; left > 0;) {
        const std::size_t step = std::min(static_cast<std::size_t>(left), sizeof out.buffer - out.used);
        std::memcpy(out.buffer + out.used, from, step);
        out.used += step;
        from += step;
        left -= static_cast<long>(step);
        if (out.used == sizeof out.buffer)
            flush_frame(out);
    }
    return out.fault ? 0 : count;
}
int frame_putc(int c, void* data)
{
    FrameFile& out = *static_cast<FrameFile*>(data);
    out.buffer[out.used++] = static_cast<unsigned char>(c);
    if (out.used == sizeof out.buffer)
        flush_frame(out);
    return out.fault ? EOF : static_cast<unsigned char>(c);
}
int frame_seek(void*, int) { return -1; }
int frame_eof(void*) { return 0; }
int frame_error(void* data) { return static_cast<FrameFile*>(data)->fault; }

const PACKFILE_VTABLE FRAME_FILE_CALLS = {frame_close, frame_getc, frame_ungetc, frame_read, frame_putc,
                                          frame_write, frame_seek, frame_eof,    frame_error};

// Writes `frame` as a BMP file at `path`; 0, or the errno of what failed
// (EIO when nothing says more), the file's last bytes, which only its close
// writes, included.
int save_frame(const fs::path& path, BITMAP* frame)
{
    errno = 0;
    static FrameFile out;   // 64 KB, one frame at a time
    out.file = open_file(path, "wb");
    out.fault = 0;
    out.used = 0;
    if (!out.file)
        return errno ? errno : EIO;
    // The writer's result only tells whether allegro_errno was set: the
    // calls above count the failed writes themselves.
    *allegro_errno = 0;
    PACKFILE* packed = pack_fopen_vtable(&FRAME_FILE_CALLS, &out);
    if (!packed)
        out.fault = ENOMEM;
    else if (save_bmp_pf(packed, frame, nullptr) != 0 && !out.fault)
        out.fault = *allegro_errno;
    if (packed)
        pack_fclose(packed);
    errno = 0;
    flush_frame(out);
    if (std::fclose(out.file) != 0 && !out.fault)
        out.fault = errno ? errno : EIO;
    return out.fault;
}

}   // namespace

bool FrameFolder::write(std::int64_t tick, BITMAP* frame, std::string& error)
{
    if (stopped(error))
        return false;
    const std::string name = frame_file_name(tick);
    const int fault = save_frame(staging / name, frame);
    if (fault) {
        if (!stopped(error))
            error = target_name + ": " + name + " cannot be written: " + std::strerror(fault);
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
        error = target_name + ": cannot be written: " + std::strerror(errno);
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
