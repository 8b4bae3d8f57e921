// load_assets() against damaged data files, run in a folder of its own that
// holds gfx/ and sfx/: a bad sheet ends start-up with one message naming the
// file by its absolute path (so the folder it was read from) and the reason,
// and nothing left allocated; a bad sample only leaves its sound silent.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fixtures/media_bytes.h"
#include "players/player.h"
#include "presentation/field_image.h"
#include "presentation/frame.h"
#include "presentation/playback.h"
#include "presentation/scoreboard.h"
#include "presentation/sound_bank.h"
#include "presentation/sprites.h"
#include "shell/assets.h"
#include "support/fixtures.h"
#include "support/scratch_folder.h"
#include "world/field.h"

namespace fs = std::filesystem;

namespace {

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.ok());
        fs::copy(fs::path(SOURCE_DIR) / "gfx", scratch.path / "gfx");
        fs::copy(fs::path(SOURCE_DIR) / "sfx", scratch.path / "sfx");
    }
    void TearDown() override { free_assets(); }
    static void write(const fs::path& file, const Bytes& bytes)
    {
        fs::remove_all(file);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // Runs load_assets, which must fail; gives what it said.
    static std::string failed_load()
    {
        testing::internal::CaptureStdout();
        const bool loaded = load_assets();
        fflush(stdout);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded);
        return said;
    }
    static void expect_nothing_allocated()
    {
        EXPECT_EQ(world_bitmap, nullptr);
        EXPECT_EQ(field_bitmap, nullptr);
        EXPECT_EQ(panel_bitmap, nullptr);
        for (BITMAP* sprite : tile_sprites)
            EXPECT_EQ(sprite, nullptr);
        EXPECT_EQ(backdrop_sprite, nullptr);
        for (BITMAP* sprite : actor_sprites)
            EXPECT_EQ(sprite, nullptr);
        for (BITMAP* sprite : item_sprites)
            EXPECT_EQ(sprite, nullptr);
        EXPECT_EQ(game_field, nullptr);
        EXPECT_EQ(players[0], nullptr);
        EXPECT_EQ(players[1], nullptr);
        EXPECT_EQ(sound_bank, nullptr);
    }

    const ScratchFolder scratch{"damaged-files", true};
};

// The scratch folder is current: the sheet read is the one in it.
std::string sheet_message(const std::string& reason)
{
    return "Unable to load " + (fs::current_path() / "gfx" / "gfx.bmp").string() + ": " + reason;
}
std::string message_for(const std::string& reason) { return sheet_message(reason) + ".\n"; }

TEST_F(DamagedFiles, DamagedSheetEndsStartUpWithOneMessage)
{
    std::vector<DamagedSheet> sheets = damaged_sheets();
    // Inputs that once crashed the library's loader: each must now be
    // refused before the loader sees it (the reason is not pinned).
    const fs::path crashes = fs::path(SOURCE_DIR) / "tests/fixtures/crashes";
    if (fs::exists(crashes))
        for (const auto& entry : fs::directory_iterator(crashes)) {
            std::ifstream in(entry.path(), std::ios::binary);
            sheets.push_back({"crash fixture", Bytes(std::istreambuf_iterator<char>(in), {}), nullptr});
        }
    for (const DamagedSheet& sheet : sheets) {
        SCOPED_TRACE(sheet.what);
        if (sheet.bytes.empty())
            continue;   // an empty file is refused before its bytes are looked at, below
        write("gfx/gfx.bmp", sheet.bytes);
        const std::string said = failed_load();
        if (sheet.reason)
            EXPECT_EQ(said, message_for(sheet.reason));
        else
            EXPECT_EQ(said.rfind(sheet_message(""), 0), 0u) << said;
        expect_nothing_allocated();
    }
}

TEST_F(DamagedFiles, SheetThatIsNoFile)
{
    struct Case {
        const char* what;
        void (*make)();
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [] { fs::remove("gfx/gfx.bmp"); }, "the file is missing"},
        {"empty", [] { write("gfx/gfx.bmp", {}); }, "the file is empty"},
        {"a directory",
         [] {
             fs::remove("gfx/gfx.bmp");
             fs::create_directory("gfx/gfx.bmp");
         },
         "it is a directory, not a file"},
        // Nobody writes to it: reading it would block for ever.
        {"a FIFO",
         [] {
             fs::remove_all("gfx/gfx.bmp");
             mkfifo("gfx/gfx.bmp", 0600);
         },
         "it is not a regular file"},
        {"a dangling link",
         [] {
             fs::remove_all("gfx/gfx.bmp");
             fs::create_symlink("gone.bmp", "gfx/gfx.bmp");
         },
         "the file is missing"},
        {"no gfx folder", [] { fs::remove_all("gfx"); }, "the file is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories("gfx");
        c.make();
        EXPECT_EQ(failed_load(), message_for(c.reason));
        expect_nothing_allocated();
    }
}

// A sample the game cannot play leaves that one sound silent; start-up goes
// on and every other sound still plays.
TEST_F(DamagedFiles, DamagedSampleIsSilent)
{
    const Bytes good = make_wav({});
    const Bytes damaged[] = {
        {},
        set32(good, 0, 0),
        cut(good, 12),
        set32(good, 40, 0xffffffff),
        make_wav({3, 1, 22050, 32, 200, false}),
        make_wav({1, 1, 22050, 8, 0, false}),
    };
    for (const Bytes& bytes : damaged) {
        SCOPED_TRACE(testing::Message() << "damaged sample of " << bytes.size() << " bytes");
        write("sfx/broken.wav", bytes);
        EXPECT_EQ(load_game_sample("sfx/broken.wav"), nullptr);
    }

    for (const SoundFile& file : SOUND_FILES)
        write(file.path, set32(good, 40, 0xffffffff));
    fs::remove(SOUND_FILES[SfxRoll].path);
    ASSERT_TRUE(load_assets());
    for (int id = 0; id < SOUND_COUNT; ++id)
        EXPECT_EQ(game_sample(id), nullptr) << SOUND_FILES[id].path;
    SoundLog log;
    sound_bank->play(SfxShovel);
    sound_bank->play(SfxRoll);
    play_game_sample(jump_sample);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"?", "?", "?"}));
    free_assets();
    expect_nothing_allocated();
}

TEST_F(DamagedFiles, GoodFilesLoadAndFreeCompletely)
{
    ASSERT_TRUE(load_assets());
    for (int id = 0; id < SOUND_COUNT; ++id)
        EXPECT_NE(game_sample(id), nullptr) << SOUND_FILES[id].path;
    EXPECT_EQ(players[0]->controller, Joystick);
    EXPECT_EQ(players[1]->controller, Keyboard);
    free_assets();
    expect_nothing_allocated();
}

}   // namespace
