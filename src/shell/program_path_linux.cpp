#include "shell/program_path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string program_path()
{
    // fs::path grows to fit: an install prefix of any length is read whole.
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.u8string();
}
