// Finding the data folder, on real folders in a scratch tree: the program's
// folder when it holds the sheet, else the installed data folder beside it,
// else the current folder; a message naming every folder tried when none
// does, with the current folder left as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/data_folder.h"
#include "shell/program_path.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class DataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.ok());
        fs::create_directories(root / "home");
        fs::current_path(root / "home");
    }
    // A folder holding a sheet (of any content: the search only looks for it).
    static void put_sheet(const fs::path& folder)
    {
        fs::create_directories(folder / "gfx");
        std::ofstream(folder / "gfx" / "gfx.bmp") << "BM";
    }
    // Entered, so that the folder current before is current again afterwards.
    const ScratchFolder scratch{"data-folder", true};
    const fs::path& root = scratch.path;
};

}   // namespace

TEST_F(DataFolder, EntersTheFirstFolderThatHoldsTheSheet)
{
    // Folders relative to root; "installed" is the program's folder followed
    // by INSTALLED_DATA_FOLDER, "home" a folder holding an unrelated sheet.
    struct Case {
        const char* what;
        const char* program;
        const char* start;
        std::vector<const char*> sheets;
        const char* expected;
    };
    const Case cases[] = {
        {"an installed program started from a folder with another sheet reads its own data",
         "prefix/games/snowrace",
         "home",
         {"home", "installed"},
         "installed"},
        {"an installed tree, moved anywhere, started from a folder without data",
         "moved/games/snowrace",
         "home",
         {"installed"},
         "installed"},
        {"a copy with its data beside it, started from a folder with another sheet",
         "copy/snowrace",
         "home",
         {"home", "copy"},
         "copy"},
        {"data beside the program before the installed data",
         "prefix/games/snowrace",
         "home",
         {"prefix/games", "installed"},
         "prefix/games"},
        {"started from its own folder, a copy with data beside it stays there",
         "copy/snowrace",
         "copy",
         {"copy", "installed"},
         "copy"},
        {"a checkout's build started from the checkout reads the checkout's data",
         "checkout/build/snowrace",
         "checkout",
         {"checkout"},
         "checkout"},
        {"a checkout's build started from a scratch copy of the data reads the copy",
         "checkout/build/snowrace",
         "scratch",
         {"checkout", "scratch"},
         "scratch"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::current_path(root);
        for (const char* folder : {"prefix", "moved", "copy", "checkout", "scratch", "share", "home/gfx"})
            fs::remove_all(root / folder);
        const fs::path program = root / k.program;
        const auto folder = [&](const std::string& name) {
            return name == "installed" ? (program.parent_path() / INSTALLED_DATA_FOLDER).lexically_normal()
                                       : (root / name).lexically_normal();
        };
        fs::create_directories(program.parent_path());
        fs::create_directories(folder(k.start));
        for (const char* holder : k.sheets)
            put_sheet(folder(holder));
        fs::current_path(folder(k.start));
        EXPECT_EQ(enter_data_folder(program.string()), "");
        EXPECT_EQ(fs::current_path(), folder(k.expected));
        EXPECT_TRUE(fs::is_regular_file("gfx/gfx.bmp"));
    }
}

TEST_F(DataFolder, NoFolderHoldingTheSheetNamesTheFileAndEveryFolderTried)
{
    const fs::path program = root / "prefix" / "games" / "snowrace";
    fs::create_directories(program.parent_path() / INSTALLED_DATA_FOLDER / "gfx");
    // A folder where the sheet should be is not the sheet.
    fs::create_directories(program.parent_path() / "gfx" / "gfx.bmp");
    const std::string said = enter_data_folder(program.string());
    EXPECT_EQ(said,
              "Unable to load gfx/gfx.bmp: the file is missing (looked in " + (root / "prefix/games").string() + ", "
                  + (root / "prefix/share/games/snowrace").string() + " and " + (root / "home").string() + ").");
    EXPECT_EQ(fs::current_path(), root / "home");
}

// Without /proc the program's path is unknown: only the current folder is
// tried, as a copy run from its own folder always did.
TEST_F(DataFolder, AnUnknownProgramPathTriesTheCurrentFolderOnly)
{
    EXPECT_EQ(enter_data_folder(""),
              "Unable to load gfx/gfx.bmp: the file is missing (looked in " + (root / "home").string() + ").");
    EXPECT_EQ(fs::current_path(), root / "home");
    put_sheet(root / "home");
    EXPECT_EQ(enter_data_folder(""), "");
    EXPECT_EQ(fs::current_path(), root / "home");
}

// Prefixes longer than the library's and the system's fixed buffers: one
// that the system can still enter works; one past its limit (PATH_MAX) is
// reported like a missing folder, whole, without a crash or a cut.
TEST_F(DataFolder, LongInstallPrefixes)
{
    fs::path deep = root;
    for (int k = 0; k < 30; ++k)
        deep /= std::string(100, char('a' + k % 26));
    ASSERT_GT(deep.string().size(), 3000u);
    put_sheet(deep / INSTALLED_DATA_FOLDER);
    EXPECT_EQ(enter_data_folder((deep / "snowrace").string()), "");
    EXPECT_EQ(fs::current_path(), (deep / INSTALLED_DATA_FOLDER).lexically_normal());

    fs::current_path(root / "home");
    const std::string too_long = root.string() + "/" + std::string(20000, 'x') + "/games/snowrace";
    const std::string said = enter_data_folder(too_long);
    EXPECT_NE(said.find(too_long.substr(0, too_long.size() - 9)), std::string::npos) << "the folder is named whole";
    EXPECT_EQ(fs::current_path(), root / "home");
}

TEST(ProgramPath, IsThisProgramsOwnFile)
{
    const fs::path program = program_path();
    EXPECT_TRUE(program.is_absolute()) << program;
    EXPECT_TRUE(fs::is_regular_file(program)) << program;
    EXPECT_EQ(program.filename(), TEST_PROGRAM_NAME);
}
