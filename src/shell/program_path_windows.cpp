#include "shell/program_path.h"

#include <windows.h>

#include <filesystem>
#include <vector>

std::string program_path()
{
    // GetModuleFileNameW cuts the name to the buffer and says so only by
    // filling it: the buffer grows until the whole name fits, up to the
    // longest path the system takes.
    std::vector<wchar_t> name(MAX_PATH);
    while (name.size() <= 32768) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return std::string();
        if (length < name.size())
            return std::filesystem::path(std::wstring(name.data(), length)).u8string();
        name.resize(name.size() * 2);
    }
    return std::string();
}
