// The generated picture sheet, sound effects and icons: that the committed
// files are what artgen makes, and that they keep the shape the game cuts
// them by and the desktop reads them by.

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "presentation/sound_bank.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string ROOT = SOURCE_DIR;
}   // namespace

#ifdef ARTGEN_PATH
namespace {

const int ICON_SIZES[] = {32, 48, 64, 128, 256};

std::string icon_path(int size)
{
    const std::string n = std::to_string(size);
    return "desktop/icons/hicolor/" + n + "x" + n + "/apps/snowrace.png";
}

std::vector<char> file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}   // namespace

TEST(Artgen, CommittedFilesAreWhatTheGeneratorMakes)
{
    ASSERT_TRUE(fs::exists(ARTGEN_PATH)) << ARTGEN_PATH << " is not built (cmake --build build --target artgen)";
    const ScratchFolder scratch("artgen-test");
    ASSERT_TRUE(scratch.ok());
    const fs::path& out = scratch.path;
    const std::string command = std::string("timeout 60 '") + ARTGEN_PATH + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<std::string> files = {"gfx/gfx.bmp", "desktop/snowrace.xpm"};
    for (const SoundFile& sound : SOUND_FILES)
        files.push_back(sound.path);
    for (int size : ICON_SIZES)
        files.push_back(icon_path(size));
    for (const std::string& f : files) {
        const std::vector<char> made = file_bytes(out / f);
        EXPECT_FALSE(made.empty()) << f;
        EXPECT_TRUE(made == file_bytes(fs::path(ROOT) / f)) << f << " differs from what artgen makes: run artgen . and commit";
    }
    fs::remove_all(out);
}
#endif

// ------------------------------------------------------------------ sheet

namespace {

enum class Shape {
    Any,                  // some pixel is drawn
    Opaque,               // every pixel is drawn
    Round,                // corners transparent, centre drawn
    Sparse,               // at least 80% transparent
    HollowInside,         // the part 6 px in from the edges at least 90% transparent
    LowerHalfOnly,        // nothing drawn in the top half (drawn over the body)
    OpaqueMiddle,         // the backdrop: its cell-sized middle fully drawn
};

struct Entry {
    const char* what;
    int left, top, size;
    Shape shape;
};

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
            const bool magenta = getr24(c) == 255 && getg24(c) == 0 && getb24(c) == 255;
            if (magenta != hole(x, y) && ++mismatches <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Sheet, GuttersAndUnusedAreaAreTransparent)
{
    const std::vector<Entry> entries = sheet_entries();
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
        const int middle_from = 5, middle_to = 34;   // the backdrop's cell
        int middle_holes = 0;
        for (int y = 0; y < e.size; ++y)
            for (int x = 0; x < e.size; ++x) {
                const bool h = hole(e.left + x, e.top + y);
                holes += h;
                if (x >= 6 && y >= 6 && x < e.size - 6 && y < e.size - 6) {
                    ++inner;
                    inner_holes += h;
                }
                if (y < e.size / 2)
                    top_drawn += !h;
                if (x >= middle_from && y >= middle_from && x < middle_to && y < middle_to)
                    middle_holes += h;
            }
        const int area = e.size * e.size;
        EXPECT_LT(holes, area) << "nothing is drawn";
        auto corner = [&](int x, int y) { return hole(e.left + x, e.top + y); };
        const int c = e.size / 2;
        switch (e.shape) {
        case Shape::Any: break;
        case Shape::Opaque: EXPECT_EQ(holes, 0); break;
        case Shape::Round:
            EXPECT_TRUE(corner(0, 0) && corner(e.size - 1, 0) && corner(0, e.size - 1) && corner(e.size - 1, e.size - 1));
            EXPECT_FALSE(corner(c, c));
            break;
        case Shape::Sparse: EXPECT_GE(holes * 10, area * 8); break;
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
    for (const Case& k : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}, Case{5, false}}) {
        long red_minus_blue = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 29; ++x) {
                const int px = 1 + 30 * k.entry + x, py = 31 + y;
                if (hole(px, py))
                    continue;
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
        {SfxSnowDrop, 0.1, 0.6}, {SfxRoll, 0.3, 0.6},  {SfxRock, 0.15, 0.8},
    };
    ASSERT_EQ(std::size(cases), std::size_t(SOUND_COUNT)) << "a case for every sound";
    for (const Case& k : cases) {
        SCOPED_TRACE(SOUND_FILES[k.id].path);
        const std::string path = ROOT + "/" + SOUND_FILES[k.id].path;
        SAMPLE* s = load_sample(path.c_str());
        ASSERT_NE(s, nullptr);
        const double seconds = double(s->len) / s->freq;
        EXPECT_GE(seconds, k.min_seconds);
        EXPECT_LE(seconds, k.max_seconds);
        ASSERT_EQ(s->bits, 16);
        ASSERT_FALSE(s->stereo);
        // Allegro keeps 16-bit samples unsigned, centred on 0x8000.
        const auto* data = static_cast<const unsigned short*>(s->data);
        int peak = 0;
        for (unsigned long i = 0; i < s->len; ++i)
            peak = std::max(peak, std::abs(int(data[i]) - 0x8000));
        EXPECT_LT(peak, 32767 * 89 / 100) << "louder than -1 dBFS";   // no clipping, headroom kept
        EXPECT_GT(peak, 32767 * 40 / 100) << "quieter than -8 dBFS";  // not drowned by the others
        destroy_sample(s);
    }
}
