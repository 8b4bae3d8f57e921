// The generated picture sheet, sound effects and icons: that the committed
// files are what artgen makes, and that they keep the shape the game cuts
// them by and the desktop reads them by.

#include <allegro.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "presentation/sound_bank.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// The checkout's root comes from the build, so the committed files are found whatever folder the
// test runs in.
const std::string ROOT = SOURCE_DIR;
}   // namespace

#ifdef ARTGEN_PATH
namespace {

// This has to list every size artgen writes: the replacement test compares the whole output
// folder, so a missing size would show up as an unexpected file.
const int ICON_SIZES[] = {32, 48, 64, 128, 256};

// For 48 this gives desktop/icons/hicolor/48x48/apps/snowrace.png.
std::string icon_path(int size)
{
    const std::string n = std::to_string(size);
    return "desktop/icons/hicolor/" + n + "x" + n + "/apps/snowrace.png";
}

// A file that cannot be opened gives an empty vector and no error, so a caller that compares two
// files must rule out that both are missing.
std::vector<char> file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file artgen writes, relative to its output folder.
std::vector<std::string> output_files()
{
    std::vector<std::string> files = {"gfx/gfx.bmp", "desktop/snowrace.xpm"};
    // The sounds come from the game's own table, so one added there is expected from artgen
    // without a change here.
    for (const SoundFile& sound : SOUND_FILES)
        files.push_back(sound.path);
    for (int size : ICON_SIZES)
        files.push_back(icon_path(size));
    return files;
}

// artgen's exit status (-1 when it did not exit) and what it wrote to stderr.
struct ArtgenRun {
    int status;
    std::string errors;
};

ArtgenRun run_artgen(const fs::path& out, const fs::path& src, const fs::path& errors)
{
    // The quotes keep a path with spaces in one piece. A hung run is ended after 60 seconds with
    // timeout's own status 124, which matches neither the 0 nor the 1 the tests expect. The errors
    // file must lie outside the output folder, or files_under would count it as an output.
    const std::string command = "timeout 60 '" + std::string(ARTGEN_PATH) + "' '" + out.string() + "' '" + src.string()
        + "' 2> '" + errors.string() + "'";
    const int status = std::system(command.c_str());
    const std::vector<char> text = file_bytes(errors);
    // std::system returns a wait status, not the exit code, so it has to be unpacked. The shell's
    // 2> empties the file first, so the text is from this run alone.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(text.begin(), text.end())};
}

// Every plain file under `folder` and its bytes: what a run left behind.
std::map<std::string, std::vector<char>> files_under(const fs::path& folder)
{
    std::map<std::string, std::vector<char>> files;
    // The iterator does not descend into linked folders, which keeps it out of /proc when a test
    // links there. is_regular_file follows links, hence the separate check for them.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[fs::relative(entry.path(), folder).string()] = file_bytes(entry.path());
    return files;
}

// An output folder holding an old copy of every file artgen writes.
void write_old_outputs(const fs::path& out)
{
    for (const std::string& f : output_files()) {
        fs::create_directories((out / f).parent_path());
        // Each file's old text holds its own path, so no two are alike and a mix-up between
        // outputs would show in a comparison.
        std::ofstream(out / f, std::ios::binary) << "old " << f;
    }
}

// The sources as the checkout holds them, copied to <folder>/art and /sfx.
void copy_sources(const fs::path& folder)
{
    // Starting from an empty folder drops the edit made for the case before, so each case has
    // exactly one bad line.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* part : {"art", "sfx"})
        fs::copy(fs::path(ROOT) / "tools" / part, folder / part, fs::copy_options::recursive);
}

}   // namespace

TEST(Artgen, CommittedFilesAreWhatTheGeneratorMakes)
{
    // Checked first because a missing program would otherwise appear only as a failed shell
    // command, without the hint on how to build it.
    ASSERT_TRUE(fs::exists(ARTGEN_PATH)) << ARTGEN_PATH << " is not built (cmake --build build --target artgen)";
    const ScratchFolder scratch("artgen-test");
    ASSERT_TRUE(scratch.ok());
    const fs::path& out = scratch.path;
    // Only the output folder is passed here, while run_artgen also names a source folder, so this
    // run also covers artgen's own choice of sources.
    const std::string command = std::string("timeout 60 '") + ARTGEN_PATH + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    for (const std::string& f : output_files()) {
        const std::vector<char> made = file_bytes(out / f);
        // Two missing files would compare equal below, so an empty result has to fail by itself.
        EXPECT_FALSE(made.empty()) << f;
        // The comparison is made inside EXPECT_TRUE so that a mismatch prints the hint and not the
        // bytes of both files.
        EXPECT_TRUE(made == file_bytes(fs::path(ROOT) / f))
            << f << " differs from what artgen makes: run artgen . and commit";
    }
    fs::remove_all(out);
}

// A run over older files replaces each whole, keeps its mode, and leaves no
// temporary file beside it.
TEST(Artgen, ReplacesOldFilesAndLeavesNothingElse)
{
    const ScratchFolder scratch("artgen-replace");
    ASSERT_TRUE(scratch.ok());
    const fs::path out = scratch.path / "out";
    write_old_outputs(out);
    // The mode is one a newly created file would not have under the common umask 022, which gives
    // 0644, so a replacement that lost the old mode is noticed.
    fs::permissions(out / "gfx/gfx.bmp", fs::perms(0640));
    const ArtgenRun run = run_artgen(out, fs::path(ROOT) / "tools", scratch.path / "errors");
    ASSERT_EQ(run.status, 0) << run.errors;
    std::map<std::string, std::vector<char>> expected;
    for (const std::string& f : output_files())
        expected[f] = file_bytes(fs::path(ROOT) / f);
    // Comparing the maps checks names and bytes together: a temporary file left behind is an extra
    // key, and an output not replaced still holds its "old" text.
    EXPECT_TRUE(files_under(out) == expected) << "the output folder holds other files or other bytes";
    EXPECT_EQ(fs::status(out / "gfx/gfx.bmp").permissions(), fs::perms(0640));
}

// A bad number anywhere in the sources is refused with its file and line,
// before any file is written: the output folder keeps every old file.
TEST(Artgen, RefusesABadSourceAndChangesNoFile)
{
    struct Case {
        const char* file;
        const char* line_starts;   // the first line that starts so is replaced
        const char* replacement;
        const char* message;
    };
    // The numbers sit at the edges of the ranges and types: 14 is one past the last tile slot,
    // 4294967295 is 2^32 - 1 and would become -1 if cut to a signed 32-bit int, and
    // 18446744073709551616 is 2^64, one more than 64 bits hold. The others are empty, negative or
    // followed by stray characters, as "0x" is. In the last case the quake's line becomes a second
    // "sound jump"; its message goes on with the place of the first, so only the start is given.
    const Case cases[] = {
        {"art/tiles.txt", "tile 1 ", "tile 14", "tile index 14 is out of range"},
        {"art/tiles.txt", "tile 1 ", "tile 4294967295", "tile index 4294967295 is out of range"},
        {"art/actors.txt", "actor 0 ", "actor 18446744073709551616",
         "actor index 18446744073709551616 is out of range"},
        {"art/items.txt", "item 0 ", "item -1", "item index '-1' is not a whole number"},
        {"art/backdrop.txt", "backdrop 0 ", "backdrop 0x", "backdrop index '0x' is not a whole number"},
        {"sfx/sounds.txt", "sound jump ", "sound jump 4294967295", "length 4294967295 is out of range"},
        {"sfx/sounds.txt", "sound jump ", "sound jump 0.24 peak=", "peak '' is not a decimal number"},
        {"sfx/sounds.txt", "sound jump ", "sound jump 0.24 peak=3", "peak 3 is out of range"},
        {"sfx/sounds.txt", "layer wave=triangle ", "layer for= hz=240", "for '' is not a decimal number"},
        {"sfx/sounds.txt", "layer wave=triangle ", "layer for=0.2 hz=240..760x", "hz '760x' is not a decimal number"},
        {"sfx/sounds.txt", "layer wave=triangle ", "layer for=0.2 hz=240..-760", "hz -760 is out of range"},
        {"sfx/sounds.txt", "layer wave=noise   at=0.02 ", "layer for=0.3 seed=-7", "seed '-7' is not a whole number"},
        {"sfx/sounds.txt", "layer wave=noise   at=0.02 ", "layer for=0.3 seed=18446744073709551616",
         "seed 18446744073709551616 is out of range"},
        {"sfx/sounds.txt", "layer wave=noise   for=1.50 ", "layer for=1.5 wobble=5.5:4",
         "wobble depth 4 is out of range"},
        {"sfx/sounds.txt", "sound quake ", "sound jump 1.5", "sound 'jump' is already made at"},
    };
    const ScratchFolder scratch("artgen-bad-source");
    ASSERT_TRUE(scratch.ok());
    const fs::path src = scratch.path / "src", out = scratch.path / "out";
    write_old_outputs(out);
    // Taken once for all cases, since no run may change the folder; if one does, the later cases
    // fail against this snapshot too.
    const std::map<std::string, std::vector<char>> old = files_under(out);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.file) + ": " + k.replacement);
        copy_sources(src);
        std::vector<std::string> lines;
        std::ifstream in(src / k.file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // rfind with position 0 tests only the start of the line. The space that ends "tile 1 "
        // keeps it from matching "tile 10".
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const std::string& line) { return line.rfind(k.line_starts, 0) == 0; });
        ASSERT_NE(found, lines.end()) << "no line starts '" << k.line_starts << "'";
        *found = k.replacement;
        std::ofstream edited(src / k.file, std::ios::trunc);
        for (const std::string& line : lines)
            edited << line << '\n';
        // Closing writes out what is still buffered; artgen could otherwise read a source that is
        // cut short.
        edited.close();

        const ArtgenRun run = run_artgen(out, src, scratch.path / "errors");
        // Exactly 1 is asked for, so a crash or a timeout does not pass as a refusal.
        EXPECT_EQ(run.status, 1) << run.errors;
        // The index counts from 0 and line numbers from 1: a line found at index 9 is expected as
        // ":10: " after the file's path.
        const std::string where = (src / k.file).string() + ":" + std::to_string(found - lines.begin() + 1) + ": ";
        EXPECT_NE(run.errors.find(where + k.message), std::string::npos) << run.errors;
        EXPECT_TRUE(files_under(out) == old) << "an output file was changed, or a temporary one left";
    }
}

// When one output cannot be written, none is replaced, nothing is left
// beside them, and the message names the one that failed.
TEST(Artgen, AFileItCannotWriteLeavesEveryOutputAsItWas)
{
    struct Case {
        const char* what;
        const char* blocked;   // in the output folder
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*block)(const fs::path&);
    };
    const Case cases[] = {
        {"the last sound's name is a folder", "sfx/sn_rock.wav",
         [](const fs::path& p) {
             // The old file has to go first, because a folder cannot be created under a name that
             // a file holds.
             fs::remove(p);
             fs::create_directory(p);
         }},
        {"the icons' folder is a file", "desktop/icons",
         [](const fs::path& p) {
             // With a plain file at this path the size folders below it cannot be created, so
             // every icon fails.
             fs::remove_all(p);
             std::ofstream(p) << "a file";
         }},
        // /proc takes no new file, whoever runs the test (a read-only folder
        // would not stop root).
        {"the sheet's folder takes no file", "gfx",
         [](const fs::path& p) {
             // The old folder must be removed to free the name for the link. The link still leads
             // to a folder that exists, so the failure comes from creating a file in it.
             fs::remove_all(p);
             fs::create_directory_symlink("/proc", p);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets its own folder, since blocking a path destroys part of the old outputs.
        const ScratchFolder scratch("artgen-blocked");
        ASSERT_TRUE(scratch.ok());
        const fs::path out = scratch.path / "out";
        write_old_outputs(out);
        k.block(out / k.blocked);
        // Taken after the path is blocked, so that the blocking itself does not count as a change
        // made by artgen.
        const std::map<std::string, std::vector<char>> old = files_under(out);
        const ArtgenRun run = run_artgen(out, fs::path(ROOT) / "tools", scratch.path / "errors");
        EXPECT_EQ(run.status, 1) << run.errors;
        // Where a folder is blocked, its path is the beginning of the failing file's path, so
        // finding it in the message is enough for all three cases.
        EXPECT_NE(run.errors.find((out / k.blocked).string()), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("no file was changed"), std::string::npos) << run.errors;
        EXPECT_TRUE(files_under(out) == old) << "an output file was changed, or a temporary one left";
    }
}
#endif

// ------------------------------------------------------------------ sheet

namespace {

enum class Shape {
    Any,             // some pixel is drawn
    Opaque,          // every pixel is drawn
    Round,           // corners transparent, centre drawn
    Sparse,          // at least 80% transparent
    HollowInside,    // the part 6 px in from the edges at least 90% transparent
    LowerHalfOnly,   // nothing drawn in the top half (drawn over the body)
    OpaqueMiddle,    // the backdrop: its cell-sized middle fully drawn
};

// A square picture on the sheet; left and top are its first pixel, with the gutter already left
// out.
struct Entry {
    const char* what;
    int left, top, size;
    Shape shape;
};

// Pictures are 29 px wide with a 1 px gutter, so they repeat every 30 px: tile 2 starts at x = 61.
// The rows start at y = 1, 31 and 103, and the 39 px backdrop lies between the last two, from y =
// 61 to 99.
Entry tile(const char* what, int k, Shape s) { return {what, 1 + 30 * k, 1, 29, s}; }
Entry actor(const char* what, int k, Shape s) { return {what, 1 + 30 * k, 31, 29, s}; }
Entry item(const char* what, int k, Shape s) { return {what, 1 + 30 * k, 103, 29, s}; }

std::vector<Entry> sheet_entries()
{
    std::vector<Entry> e = {
        tile("empty", 0, Shape::Sparse),
        tile("snow", 1, Shape::Opaque),
        tile("boulder", 2, Shape::Round),
        tile("stone", 3, Shape::Opaque),
        tile("rock", 4, Shape::Opaque),
        tile("ice", 5, Shape::Opaque),
        tile("loose snow", 6, Shape::Opaque),
        tile("reserved", 7, Shape::Any),
        tile("ledge", 8, Shape::Any),
        actor("player 1", 0, Shape::Any),
        actor("player 1 carrying", 1, Shape::Any),
        actor("player 1 cursor", 2, Shape::HollowInside),
        actor("player 2", 3, Shape::Any),
        actor("player 2 carrying", 4, Shape::Any),
        actor("player 2 cursor", 5, Shape::HollowInside),
        actor("win token", 6, Shape::Any),
        actor("token slot", 7, Shape::Any),
        actor("spare actor", 14, Shape::Any),
        {"backdrop", 1, 61, 39, Shape::OpaqueMiddle},
        item("quake", 0, Shape::Round),
    };
    // These loops fill up the rows, so that every slot is checked: tiles 0 to 13, actors 0 to 14
    // and items 0 to 13.
    for (int k = 9; k < 14; ++k)
        e.push_back(tile("spare tile", k, Shape::Any));
    for (int k = 8; k < 14; ++k)
        e.push_back(actor("walk frame", k, Shape::LowerHalfOnly));
    for (int k = 1; k < 14; ++k)
        e.push_back(item("spare item", k, Shape::Any));
    return e;
}

// The sheet as the game loads it (16-bit) and as the file holds it (24-bit).
class Sheet : public ::testing::Test {
protected:
    // Both copies are loaded once for the suite, since the tests only read them. load_bitmap
    // converts to the current colour depth, which is global to the library, so the depth found
    // here is put back for the other tests.
    static void SetUpTestSuite()
    {
        const std::string path = ROOT + "/gfx/gfx.bmp";
        const int depth = get_color_depth();
        set_color_depth(24);
        exact = load_bitmap(path.c_str(), nullptr);
        set_color_depth(16);
        game = load_bitmap(path.c_str(), nullptr);
        set_color_depth(depth);
    }
    static void TearDownTestSuite()
    {
        if (exact)
            destroy_bitmap(exact);
        if (game)
            destroy_bitmap(game);
        exact = game = nullptr;
    }
    void SetUp() override
    {
        // A failed load leaves a null pointer; a fatal failure in SetUp keeps the test body from
        // running and reading pixels through it.
        ASSERT_NE(exact, nullptr);
        ASSERT_NE(game, nullptr);
    }
    static bool hole(int x, int y) { return getpixel(game, x, y) == bitmap_mask_color(game); }

    static BITMAP* exact;
    static BITMAP* game;
};
BITMAP* Sheet::exact = nullptr;
BITMAP* Sheet::game = nullptr;

}   // namespace

TEST_F(Sheet, LoadsAtTheSizeTheGameCuts)
{
    EXPECT_EQ(bitmap_color_depth(game), 16);
    // The last actor, 14, starts at x = 421 and ends at 449, so 450 columns are needed; the item
    // row runs from y = 103 to 131, so 132 rows are needed.
    EXPECT_GE(game->w, 450);
    EXPECT_GE(game->h, 132);
}

// A colour close to magenta would turn into a hole on the 16-bit screen.
TEST_F(Sheet, OnlyPureMagentaBecomesTransparent)
{
    int mismatches = 0;
    for (int y = 0; y < exact->h; ++y)
        for (int x = 0; x < exact->w; ++x) {
            const int c = getpixel(exact, x, y);
            // The 16-bit format keeps 5, 6 and 5 bits of red, green and blue, so (250, 3, 250)
            // ends up as the same value as (255, 0, 255). Comparing with the 24-bit copy finds
            // such pixels.
            const bool magenta = getr24(c) == 255 && getg24(c) == 0 && getb24(c) == 255;
            // The count goes up for each mismatch, but only the first five are reported one by
            // one; the total is checked after the loops.
            if (magenta != hole(x, y) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Sheet, GuttersAndUnusedAreaAreTransparent)
{
    const std::vector<Entry> entries = sheet_entries();
    // One flag per pixel, stored row by row: pixel (x, y) is at y * width + x.
    std::vector<bool> inside(std::size_t(game->w * game->h), false);
    auto mark = [&](int left, int top, int size) {
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                inside[std::size_t(y * game->w + x)] = true;
    };
    for (int k = 0; k < 14; ++k) {
        mark(1 + 30 * k, 1, 29);
        mark(1 + 30 * k, 103, 29);
    }
    // The actor row has 15 slots, one more than the tile and item rows.
    for (int k = 0; k < 15; ++k)
        mark(1 + 30 * k, 31, 29);
    mark(1, 61, 39);
    int drawn = 0;
    for (int y = 0; y < game->h; ++y)
        for (int x = 0; x < game->w; ++x)
            if (!inside[std::size_t(y * game->w + x)] && !hole(x, y) && ++drawn <= 5)
                ADD_FAILURE() << "gutter pixel " << x << "," << y << " is drawn";
    EXPECT_EQ(drawn, 0);
}

TEST_F(Sheet, EveryPictureHasItsShape)
{
    for (const Entry& e : sheet_entries()) {
        SCOPED_TRACE(std::string(e.what) + " at " + std::to_string(e.left) + "," + std::to_string(e.top));
        int holes = 0, inner = 0, inner_holes = 0, top_drawn = 0;
        // The backdrop is 39 px wide, so a 29 px cell in its middle leaves 5 px on each side and
        // covers pixels 5 to 33.
        const int middle_from = 5, middle_to = 34;   // the backdrop's cell
        int middle_holes = 0;
        for (int y = 0; y < e.size; ++y)
            for (int x = 0; x < e.size; ++x) {
                const bool h = hole(e.left + x, e.top + y);
                holes += h;
                // For a 29 px picture this keeps pixels 6 to 22 both ways, 17 x 17 = 289 in all.
                if (x >= 6 && y >= 6 && x < e.size - 6 && y < e.size - 6) {
                    ++inner;
                    inner_holes += h;
                }
                // 29 / 2 is 14, so the top half is rows 0 to 13 and the middle row counts as
                // lower.
                if (y < e.size / 2)
                    top_drawn += !h;
                if (x >= middle_from && y >= middle_from && x < middle_to && y < middle_to)
                    middle_holes += h;
            }
        const int area = e.size * e.size;
        // This holds for every shape and is the whole test for Shape::Any.
        EXPECT_LT(holes, area) << "nothing is drawn";
        auto corner = [&](int x, int y) { return hole(e.left + x, e.top + y); };
        const int c = e.size / 2;
        switch (e.shape) {
        case Shape::Any: break;
        case Shape::Opaque: EXPECT_EQ(holes, 0); break;
        case Shape::Round:
            EXPECT_TRUE(corner(0, 0) && corner(e.size - 1, 0) && corner(0, e.size - 1)
                        && corner(e.size - 1, e.size - 1));
            EXPECT_FALSE(corner(c, c));
            break;
        // Multiplying both sides keeps the percentage in whole numbers: of 29 x 29 = 841 pixels at
        // least 673 must be transparent, since 6730 reaches 6728 and 6720 does not.
        case Shape::Sparse: EXPECT_GE(holes * 10, area * 8); break;
        // Of the 289 inner pixels at least 261 must be transparent.
        case Shape::HollowInside: EXPECT_GE(inner_holes * 10, inner * 9); break;
        case Shape::LowerHalfOnly: EXPECT_EQ(top_drawn, 0); break;
        case Shape::OpaqueMiddle: EXPECT_EQ(middle_holes, 0); break;
        }
    }
}

// Player 1 is red and player 2 blue, as on the scoreboard.
TEST_F(Sheet, ClimbersWearTheirPlayersColours)
{
    struct Case {
        int entry;
        bool red;
    };
    for (const Case& k :
         {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}, Case{5, false}}) {
        // Summed over the drawn pixels. Greys add 0, so shading and outlines do not sway the
        // result and only tinted pixels decide; a sum of exactly 0 counts as not red.
        long red_minus_blue = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 29; ++x) {
                const int px = 1 + 30 * k.entry + x, py = 31 + y;
                if (hole(px, py))
                    continue;
                // The colour is read from the 24-bit copy to have its full precision, while the
                // holes are those of the copy the game draws.
                const int c = getpixel(exact, px, py);
                red_minus_blue += getr24(c) - getb24(c);
            }
        EXPECT_EQ(red_minus_blue > 0, k.red) << "actor " << k.entry;
    }
}

// ------------------------------------------------------------------ sounds

TEST(Sounds, EachLoadsAndPeaksBelowFullScale)
{
    struct Case {
        int id;
        double min_seconds, max_seconds;
    };
    const Case cases[] = {
        {SoundJump, 0.1, 0.6},   {SoundQuake, 1.2, 2.0}, {SfxShovel, 0.1, 0.6}, {SfxIceDrop, 0.1, 0.8},
        {SfxSnowDrop, 0.1, 0.6}, {SfxRoll, 0.3, 0.6},    {SfxRock, 0.15, 0.8},
    };
    // A sound added to the game without a length range here makes the test fail instead of going
    // unchecked.
    ASSERT_EQ(std::size(cases), std::size_t(SOUND_COUNT)) << "a case for every sound";
    for (const Case& k : cases) {
        SCOPED_TRACE(SOUND_FILES[k.id].path);
        const std::string path = ROOT + "/" + SOUND_FILES[k.id].path;
        SAMPLE* s = load_sample(path.c_str());
        ASSERT_NE(s, nullptr);
        // len counts samples, not bytes: 11025 of them at 22050 Hz last 0.5 seconds.
        const double seconds = double(s->len) / s->freq;
        EXPECT_GE(seconds, k.min_seconds);
        EXPECT_LE(seconds, k.max_seconds);
        // The loop below reads len unsigned shorts, which is right only for 16-bit mono data, so
        // any other format has to stop the test here.
        ASSERT_EQ(s->bits, 16);
        ASSERT_FALSE(s->stereo);
        // Allegro keeps 16-bit samples unsigned, centred on 0x8000.
        const auto* data = static_cast<const unsigned short*>(s->data);
        int peak = 0;
        // The distance from the centre is the loudness: 0x8000 gives 0, 0xFFFF gives 32767 and 0
        // gives 32768.
        for (unsigned long i = 0; i < s->len; ++i)
            peak = std::max(peak, std::abs(int(data[i]) - 0x8000));
        // In whole numbers the peak must be below 29162 here and above 13106 in the next check.
        EXPECT_LT(peak, 32767 * 89 / 100) << "louder than -1 dBFS";    // no clipping, headroom kept
        EXPECT_GT(peak, 32767 * 40 / 100) << "quieter than -8 dBFS";   // not drowned by the others
        destroy_sample(s);
    }
}
