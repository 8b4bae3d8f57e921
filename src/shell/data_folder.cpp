#include "shell/data_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "shell/assets.h"

namespace fs = std::filesystem;

const char* const INSTALLED_DATA_FOLDER = SNOWRACE_DATA_FROM_PROGRAM;

static bool holds_sheet(const fs::path& folder)
{
    std::error_code error;
    return fs::is_regular_file(folder / SHEET_PATH, error);
}

static std::string tried_list(const std::vector<fs::path>& folders)
{
    std::string list;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        if (k > 0)
            list += k + 1 == folders.size() ? " and " : ", ";
        list += folders[k].u8string();
    }
    return list;
}

std::string enter_data_folder(const std::string& program)
{
    std::error_code error;
    const fs::path here = fs::current_path(error);
    // "." stands for a current folder whose path cannot be read.
    const fs::path current = error ? fs::path(".") : here;
    std::vector<fs::path> folders;
    if (!program.empty()) {
        // The program's path has its links resolved already, so ".." can be
        // taken away by the letters alone.
        const fs::path beside = fs::u8path(program).parent_path();
        fs::path installed = (beside / INSTALLED_DATA_FOLDER).lexically_normal();
        if (!installed.has_filename())   // "." (Windows: the data beside the program) leaves a separator
            installed = installed.parent_path();
        folders = {beside, installed};
    }
    folders.push_back(current);
    std::vector<fs::path> tried;
    for (const fs::path& folder : folders) {
        if (folder.empty() || std::find(tried.begin(), tried.end(), folder) != tried.end())
            continue;
        tried.push_back(folder);
        if (!holds_sheet(folder))
            continue;
        if (folder == current)
            return "";
        // A folder that is there but cannot be entered (a path too long
        // for the system, no permission) is passed over like a missing one.
        std::error_code entered;
        fs::current_path(folder, entered);
        if (!entered)
            return "";
    }
    if (error)
        std::replace(tried.begin(), tried.end(), current, fs::path("the current folder"));
    return std::string("Unable to load ") + SHEET_PATH + ": the file is missing (looked in " + tried_list(tried) + ").";
}

std::string data_file_path(const char* file)
{
    std::error_code error;
    const fs::path here = fs::current_path(error);
    return error ? std::string(file) : (here / file).u8string();
}
