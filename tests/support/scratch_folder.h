#ifndef TESTS_SUPPORT_SCRATCH_FOLDER_H
#define TESTS_SUPPORT_SCRATCH_FOLDER_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder in the system's temporary folder for the files a test
// writes, its name beginning with `name`; removed with everything in it when
// the object goes. `enter` makes it the current folder for the object's
// life, and the folder current before is current again afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name, bool enter = false)
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / name).string() + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        path = std::filesystem::canonical(pattern, error);
        if (enter) {
            previous = std::filesystem::current_path(error);
            std::filesystem::current_path(path, error);
            entered = !error;
        }
    }
    virtual ~ScratchFolder()
    {
        std::error_code error;
        if (entered) {
            std::filesystem::current_path(previous, error);
            if (error)
                ADD_FAILURE() << "could not return to " << previous;
        }
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder was made (and entered, when asked).
    bool ok() const { return !path.empty() && (entered || previous.empty()); }

    std::filesystem::path path;

private:
    std::filesystem::path previous;
    bool entered = false;
};

#endif
