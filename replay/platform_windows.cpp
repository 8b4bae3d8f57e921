#include "replay/platform.h"

#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace fs = std::filesystem;

// The Windows error of the last call, as the errno the runner reports.
static int errno_of_last_error()
{
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return EIO;
    default: return EIO;   // a failure whose cause the runner cannot name
    }
}

static std::string utf8_of(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return "";
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size - 1));
    return utf8;
}

std::vector<std::string> program_arguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)   // without memory for the wide copy: the ANSI arguments
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8_of(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::FILE* open_file(const fs::path& path, const char* mode)
{
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
}

void binary_standard_output()
{
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

// Calls `each` with the name of every entry of the folder but "." and "..";
// false when the folder cannot be read.
template <typename Each>
static bool for_each_entry(const fs::path& path, Each each)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((path / L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..")
            each(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return true;
}

PathKind path_kind(const fs::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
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
    if (!for_each_entry(path, [&kind](const std::wstring&) { kind = PathKind::Other; })) {
        errno = errno_of_last_error();
        return PathKind::Fault;
    }
    return kind;
}

bool make_unique_folder(fs::path& pattern)
{
    std::wstring name = pattern.native();
    if (name.size() < 6)
        return errno = EINVAL, false;
    static const wchar_t LETTERS[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned long long state = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t k = name.size() - 6; k < name.size(); ++k) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            name[k] = LETTERS[(state >> 33) % (sizeof LETTERS / sizeof LETTERS[0] - 1)];
        }
        if (CreateDirectoryW(name.c_str(), nullptr)) {
            pattern = name;
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return errno = errno_of_last_error(), false;
    }
    return errno = EEXIST, false;
}

void remove_folder(const fs::path& path)
{
    for_each_entry(path, [&path](const std::wstring& name) { DeleteFileW((path / name).c_str()); });
    RemoveDirectoryW(path.c_str());
}

// Windows renames no folder onto another, so an empty target is first moved
// aside, under a name of its own beside it, rather than removed: if the move
// of the new folder then fails, it is put back, and the target is as it was.
bool move_folder(const fs::path& from, const fs::path& to)
{
    if (GetFileAttributesW(to.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (MoveFileW(from.c_str(), to.c_str()))
            return true;
        errno = errno_of_last_error();
        return false;
    }
    fs::path aside = to;
    aside += L".old-XXXXXX";
    if (!make_unique_folder(aside))
        return false;
    if (!RemoveDirectoryW(aside.c_str()) || !MoveFileW(to.c_str(), aside.c_str())) {
        errno = errno_of_last_error();
        RemoveDirectoryW(aside.c_str());
        return false;
    }
    if (!MoveFileW(from.c_str(), to.c_str())) {
        errno = errno_of_last_error();
        MoveFileW(aside.c_str(), to.c_str());
        return false;
    }
    RemoveDirectoryW(aside.c_str());
    return true;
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

// Without the handler, Ctrl+C ends a console program with the status that
// says so (what a shell there takes for SIGINT); SIGTERM's default action
// ends it with status 3.
void end_by_stop_signal()
{
    const int number = stop_signal;
    if (!number)
        return;
    std::fflush(nullptr);
    if (number == SIGINT)
        ExitProcess(STATUS_CONTROL_C_EXIT);
    std::signal(number, SIG_DFL);
    std::raise(number);
}

// Windows has no file size limit that ends a program.
void refuse_oversized_writes() {}
