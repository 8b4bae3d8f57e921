#include "replay/platform.h"

#include <windows.h>

#include <cerrno>
#include <csignal>

// The Windows error of the last call, as the errno the runner reports.
static int errno_of_last_error()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DISK_FULL: return ENOSPC;
    default: return EACCES;
    }
}

// Calls `each` with the name of every entry of the folder but "." and "..";
// false when the folder cannot be read.
template <typename Each>
static bool for_each_entry(const std::string& path, Each each)
{
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..")
            each(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return true;
}

PathKind path_kind(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = errno_of_last_error();
        return errno == ENOENT ? PathKind::Missing : PathKind::Fault;
    }
    // Symbolic links and junctions are reparse points.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return PathKind::Link;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return PathKind::Other;
    PathKind kind = PathKind::EmptyFolder;
    if (!for_each_entry(path, [&kind](const std::string&) { kind = PathKind::Other; })) {
        errno = errno_of_last_error();
        return PathKind::Fault;
    }
    return kind;
}

bool make_unique_folder(std::string& pattern)
{
    if (pattern.size() < 6)
        return errno = EINVAL, false;
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long state = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t k = pattern.size() - 6; k < pattern.size(); ++k) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            pattern[k] = LETTERS[(state >> 33) % (sizeof LETTERS - 1)];
        }
        if (CreateDirectoryA(pattern.c_str(), nullptr))
            return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return errno = errno_of_last_error(), false;
    }
    return errno = EEXIST, false;
}

void remove_folder(const std::string& path)
{
    for_each_entry(path, [&path](const std::string& name) { DeleteFileA((path + "\\" + name).c_str()); });
    RemoveDirectoryA(path.c_str());
}

// Windows renames no folder onto another: the empty target is removed
// first. A target that is not empty stays, and the rename then fails.
bool move_folder(const std::string& from, const std::string& to)
{
    if (GetFileAttributesA(to.c_str()) != INVALID_FILE_ATTRIBUTES && !RemoveDirectoryA(to.c_str()))
        return errno = errno_of_last_error(), false;
    if (MoveFileA(from.c_str(), to.c_str()))
        return true;
    errno = errno_of_last_error();
    return false;
}

// The C runtime's signals: Ctrl+C is SIGINT; SIGTERM comes from raise only.
static volatile std::sig_atomic_t stop_signal = 0;
static const int STOP_SIGNALS[] = {SIGINT, SIGTERM};
static void (*saved_handlers[2])(int);

static void record_stop_signal(int number)
{
    stop_signal = number;
    // The runtime puts the default handler back before calling this one.
    std::signal(number, record_stop_signal);
}

void catch_stop_signals()
{
    stop_signal = 0;
    for (int i = 0; i < 2; ++i) {
        saved_handlers[i] = std::signal(STOP_SIGNALS[i], record_stop_signal);
        if (saved_handlers[i] == SIG_IGN)
            std::signal(STOP_SIGNALS[i], SIG_IGN);
    }
}

void release_stop_signals()
{
    for (int i = 0; i < 2; ++i)
        if (saved_handlers[i] != SIG_ERR)
            std::signal(STOP_SIGNALS[i], saved_handlers[i]);
}

const char* stop_signal_name() { return stop_signal == SIGINT ? "SIGINT" : stop_signal ? "SIGTERM" : nullptr; }

// Windows has no file size limit that ends a program.
void refuse_oversized_writes() {}
