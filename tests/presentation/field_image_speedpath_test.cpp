// The grid image drawn from the prepared pictures and the composed grounds
// must be the very image that the four layers of masked pictures give,
// pixel for pixel, on the whole bitmap (the part right of the grid
// included): for every pattern of backdrops around a cell, at the grid's
// edges and under narrowed clip rectangles.

#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>

#include "common/random.h"
#include "presentation/field_image.h"
#include "presentation/sprite_cache.h"
#include "presentation/sprites.h"
#include "replay/headless.h"
#include "shell/assets.h"
#include "support/fixtures.h"

namespace {

// The grid image the plain way, straight from the library's calls.
void draw_reference(BITMAP* target)
{
    constexpr int overhang = (BACKDROP_SIZE - TILE_SIZE) / 2;
    rectfill(target, 0, 0, FIELD_WIDTH, WORLD_HEIGHT, makecol(255, 255, 255));
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            if (game_field->at(col, row).type != Snow)
                masked_blit(backdrop_sprite, target, 0, 0, 29 * col - overhang, 841 - 29 * row - overhang,
                            BACKDROP_SIZE, BACKDROP_SIZE);
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row) {
            const Cell& cell = game_field->at(col, row);
            if (cell.type == Reserved)
                continue;
            masked_blit(tile_sprites[cell.type], target, 0, 0, 29 * col, 841 - 29 * row, TILE_SIZE, TILE_SIZE);
            if (cell.item != NO_ITEM)
                masked_blit(item_sprites[cell.item - 1], target, 0, 0, 29 * col, 841 - 29 * row, TILE_SIZE, TILE_SIZE);
        }
    rectfill(target, 0, 0, SCREEN_WIDTH, 114, makecol(100, 100, 255));
}

// Fills a bitmap with a pattern that no drawing step produces, so that
// pixels the drawing must leave alone are checked too.
void scribble(BITMAP* target)
{
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x)
            putpixel(target, x, y, makecol((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255));
}

// Draws the grid image both ways over the same starting pixels and counts
// the pixels in which they differ; reports the first one.
int differing_pixels()
{
    scribble(field_bitmap);
    std::unique_ptr<BITMAP, void (*)(BITMAP*)> reference(create_bitmap(field_bitmap->w, field_bitmap->h),
                                                         destroy_bitmap);
    blit(field_bitmap, reference.get(), 0, 0, 0, 0, field_bitmap->w, field_bitmap->h);
    int left, top, right, bottom;
    get_clip_rect(field_bitmap, &left, &top, &right, &bottom);
    set_clip_rect(reference.get(), left, top, right, bottom);
    draw_reference(reference.get());
    draw_field_bitmap();
    int differing = 0;
    for (int y = 0; y < field_bitmap->h; ++y)
        for (int x = 0; x < field_bitmap->w; ++x)
            if (getpixel(field_bitmap, x, y) != getpixel(reference.get(), x, y) && differing++ == 0)
                ADD_FAILURE() << "first differing pixel at (" << x << ", " << y << ")";
    return differing;
}

// Every cell type in every column and in every row of the shaft, the
// bottom and top rows and both edge columns included, with quake items on
// some cells, Reserved cells among them.
void paint_every_type()
{
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row) {
            Cell& cell = game_field->at(col, row);
            cell.type = static_cast<CellType>((col + 2 * row) % CELL_TYPE_COUNT);
            cell.item = (col + row) % 4 == 0 ? QuakeItem : NO_ITEM;
        }
}

// Cells of a pattern's 3 x 3 block stand apart, so that 50 patterns fit
// in the grid at once, centred on columns 1, 4 .. 13 and rows 1, 4 .. 28.
constexpr int PATTERN_BLOCKS_ACROSS = 5;
constexpr int PATTERN_BLOCKS_UP = 10;
constexpr int PATTERNS_AT_ONCE = PATTERN_BLOCKS_ACROSS * PATTERN_BLOCKS_UP;

// The patterns first .. first + 49 (of the 512 patterns of which cells of
// a 3 x 3 block draw a backdrop), one per block: a cell of the block is
// Snow where its bit is clear. The centre, whose area shows the pattern, is
// Reserved where its bit is set, so that nothing hides the ground, and its
// other non-Snow cells cycle through the other types.
void paint_patterns(int first)
{
    static const CellType OTHERS[] = {Empty, Reserved, Ice, LooseSnow, Boulder, Rock};
    int other = 0;
    for (Cell& cell : game_field->cells) {
        cell.type = Snow;
        cell.item = NO_ITEM;
    }
    for (int k = 0; k < PATTERNS_AT_ONCE && first + k < GROUND_PATTERNS; ++k) {
        const unsigned pattern = static_cast<unsigned>(first + k);
        const int col = 1 + 3 * (k % PATTERN_BLOCKS_ACROSS);
        const int row = 1 + 3 * (k / PATTERN_BLOCKS_ACROSS);
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                if (!(pattern & ground_bit(dc, dr)))
                    continue;
                Cell& cell = game_field->at(col + dc, row + dr);
                cell.type = dc == 0 && dr == 0 ? Reserved : OTHERS[other++ % 6];
                cell.item = other % 5 == 0 ? QuakeItem : NO_ITEM;
            }
    }
}

void expect_every_pattern_matches()
{
    for (int first = 0; first < GROUND_PATTERNS; first += PATTERNS_AT_ONCE) {
        SCOPED_TRACE(testing::Message() << "patterns from " << first);
        paint_patterns(first);
        EXPECT_EQ(differing_pixels(), 0);
    }
}

// A generated level with a few blocks in motion (Reserved cells, some of
// them over items) and some extra quake items.
void generate_level()
{
    game_field->generate();
    for (int k = 0; k < 20; ++k) {
        Cell& cell = game_field->at(draw_random() % FIELD_COLUMNS, draw_random() % FIELD_ROWS);
        if (k % 2 == 0)
            cell.type = Reserved;
        if (k % 3 == 0)
            cell.item = QuakeItem;
    }
}

// The game's own pictures from gfx/gfx.bmp, prepared by load_assets.
class SheetImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<HeadlessGame>(7);
        if (!game->ok())
            GTEST_SKIP() << "gfx/gfx.bmp and sfx/ are needed";
        ASSERT_TRUE(sprite_cache_ready()) << "load_assets prepares the pictures";
    }
    void TearDown() override { game.reset(); }

    std::unique_ptr<HeadlessGame> game;
};

TEST_F(SheetImage, GeneratedLevelsMatchTheMaskedDrawing)
{
    for (unsigned seed : {1u, 2u, 3u, 42u, 2024u, 65535u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        seed_random(seed);
        generate_level();
        EXPECT_EQ(differing_pixels(), 0);
    }
}

TEST_F(SheetImage, EveryCellTypeWithItemsMatchesTheMaskedDrawing)
{
    paint_every_type();
    EXPECT_EQ(differing_pixels(), 0);
}

TEST_F(SheetImage, EmptyAndFullShaftsMatchTheMaskedDrawing)
{
    // No backdrop at all, and a backdrop behind every cell.
    for (CellType type : {Snow, Empty, Reserved}) {
        SCOPED_TRACE(testing::Message() << "every cell " << cell_symbol(type));
        for (Cell& cell : game_field->cells) {
            cell.type = type;
            cell.item = QuakeItem;
        }
        EXPECT_EQ(differing_pixels(), 0);
    }
}

TEST_F(SheetImage, EveryBackdropPatternMatchesTheMaskedDrawing) { expect_every_pattern_matches(); }

// Synthetic pictures with many transparent runs of every length, the
// first and last column of a picture included.
class SyntheticImage : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        pictures = std::make_unique<TestPictures>();
        punch_holes(backdrop_sprite, 0);
        for (int k = 0; k < TILE_SPRITES; ++k)
            punch_holes(tile_sprites[k], k);
        for (int k = 0; k < ITEM_SPRITES; ++k)
            punch_holes(item_sprites[k], k + 5);
    }
    void TearDown() override
    {
        release_sprite_cache();
        pictures.reset();
        WorldTest::TearDown();
    }

    static void punch_holes(BITMAP* picture, int seed)
    {
        const int mask = bitmap_mask_color(picture);
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x)
                if ((x * (seed + 1) + y * y + seed) % (3 + (y + seed) % 5) == 0)
                    putpixel(picture, x, y, mask);
    }

    // Gives every opaque pixel of a picture a colour of its own place in
    // it, so that where two backdrops overlap, the order shows.
    static void paint_by_place(BITMAP* picture)
    {
        for (int y = 0; y < picture->h; ++y)
            for (int x = 0; x < picture->w; ++x)
                if (getpixel(picture, x, y) != bitmap_mask_color(picture))
                    putpixel(picture, x, y, makecol(x * 6, 40, y * 6));
    }

    std::unique_ptr<TestPictures> pictures;
};

TEST_F(SyntheticImage, BothPathsMatchTheMaskedDrawing)
{
    paint_every_type();
    {
        SCOPED_TRACE("no prepared pictures: the plain path");
        ASSERT_FALSE(sprite_cache_ready());
        EXPECT_EQ(differing_pixels(), 0);
    }
    {
        SCOPED_TRACE("pictures prepared");
        prepare_sprite_cache();
        ASSERT_TRUE(sprite_cache_ready());
        EXPECT_EQ(differing_pixels(), 0);
        seed_random(5);
        generate_level();
        EXPECT_EQ(differing_pixels(), 0);
    }
}

// Pictures freed and made anew, as free_assets and a later load_assets do,
// most likely at the very addresses and sizes of the old ones: the grid
// shows the new pixels whether the cache is released or prepared again,
// never the old prepared ones.
TEST_F(SyntheticImage, NewPicturesAtFreedAddressesNeverDrawStalePixels)
{
    paint_every_type();
    prepare_sprite_cache();
    ASSERT_TRUE(sprite_cache_ready());
    EXPECT_EQ(differing_pixels(), 0);
    const int old_colour = getpixel(field_bitmap, 29 * 2 + 5, 841 - 29 * 8 + 5);   // cell (2, 8) is Empty

    release_sprite_cache();
    EXPECT_FALSE(sprite_cache_ready());
    const BITMAP* freed = tile_sprites[Empty];
    destroy_bitmap(tile_sprites[Empty]);
    tile_sprites[Empty] = create_bitmap(TILE_SIZE, TILE_SIZE);
    clear_to_color(tile_sprites[Empty], makecol(1, 2, 3));
    RecordProperty("same_address", tile_sprites[Empty] == freed ? "yes" : "no");
    ASSERT_NE(makecol(1, 2, 3), old_colour);
    for (const bool prepared_again : {false, true}) {
        SCOPED_TRACE(prepared_again ? "prepared again" : "released");
        if (prepared_again)
            prepare_sprite_cache();
        EXPECT_EQ(sprite_cache_ready(), prepared_again);
        EXPECT_EQ(differing_pixels(), 0);
        EXPECT_EQ(getpixel(field_bitmap, 29 * 2 + 5, 841 - 29 * 8 + 5), makecol(1, 2, 3));
    }
}

TEST_F(SyntheticImage, EveryBackdropPatternMatchesTheMaskedDrawing)
{
    // Holes in the backdrop let earlier backdrops show through later ones,
    // and holes in the Snow tile show the ground of patterns without the
    // centre's bit.
    paint_by_place(backdrop_sprite);
    prepare_sprite_cache();
    expect_every_pattern_matches();
}

TEST_F(SyntheticImage, PicturesPreparedAgainRecomposeTheGrounds)
{
    prepare_sprite_cache();
    paint_every_type();
    EXPECT_EQ(differing_pixels(), 0);
    punch_holes(backdrop_sprite, 3);
    paint_by_place(backdrop_sprite);
    prepare_sprite_cache();
    EXPECT_EQ(differing_pixels(), 0);
}

struct ClipCase {
    const char* name;
    int left, top, right, bottom;   // inclusive, as set_clip_rect takes them
};

const ClipCase CLIPS[] = {
    {"inside the grid, cutting cells", 10, 50, 300, 600},
    {"through the strip right of the grid", 0, 0, 437, 869},
    {"the strip right of the grid alone", 436, 120, 639, 869},
    {"one pixel column", 20, 100, 20, 700},
    {"the bottom rows, under the band's edge", 0, 110, 639, 120},
    {"the lowest lines", 0, 860, 639, 869},
};

TEST_F(SyntheticImage, NarrowedClipIsKeptAndHonoured)
{
    prepare_sprite_cache();
    paint_every_type();
    for (const ClipCase& clip : CLIPS) {
        SCOPED_TRACE(clip.name);
        set_clip_rect(field_bitmap, clip.left, clip.top, clip.right, clip.bottom);
        EXPECT_EQ(differing_pixels(), 0);
        int left, top, right, bottom;
        get_clip_rect(field_bitmap, &left, &top, &right, &bottom);
        EXPECT_EQ(left, clip.left);
        EXPECT_EQ(top, clip.top);
        EXPECT_EQ(right, clip.right);
        EXPECT_EQ(bottom, clip.bottom);
    }
    set_clip_rect(field_bitmap, 0, 0, field_bitmap->w - 1, field_bitmap->h - 1);
}

}   // namespace
