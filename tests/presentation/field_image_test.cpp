#include "presentation/field_image.h"

#include <cstring>

#include "common/random.h"
#include "presentation/sprites.h"
#include "support/fixtures.h"

namespace {

// Top-left pixel of a cell's tile in field_bitmap; the test pictures leave
// that one pixel transparent, so it shows what lies below the tile.
int cell_x(int col) { return TILE_SIZE * col; }
int cell_y(int row) { return ROW0_TOP_Y - TILE_SIZE * row; }

int white() { return makecol(255, 255, 255); }
int band() { return makecol(100, 100, 255); }
int pixel(int x, int y) { return getpixel(field_bitmap, x, y); }

class FieldImageTest : public WorldTest {
protected:
    TestPictures pictures;

    void fill(CellType type)
    {
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            for (int row = 0; row < FIELD_ROWS; ++row)
                at(col, row).type = type;
    }
};

TEST_F(FieldImageTest, SnowHasNoBackdropOfItsOwnButEveryOtherTypeDoes)
{
    fill(Snow);
    at(5, 10).type = Empty;
    at(8, 10).type = Rock;
    at(11, 10).type = Reserved;
    draw_field_bitmap();

    // Through the tile's transparent corner: white ground under Snow, the
    // backdrop under every other type.
    EXPECT_EQ(pixel(cell_x(2), cell_y(10)), white());
    EXPECT_EQ(pixel(cell_x(5), cell_y(10)), backdrop_colour());
    EXPECT_EQ(pixel(cell_x(8), cell_y(10)), backdrop_colour());
    EXPECT_EQ(pixel(cell_x(11), cell_y(10)), backdrop_colour());
    // Empty cells carry the Empty tile like any other type.
    EXPECT_EQ(pixel(cell_x(5) + 10, cell_y(10) + 10), tile_colour(Empty));
    EXPECT_EQ(pixel(cell_x(2) + 10, cell_y(10) + 10), tile_colour(Snow));
}

TEST_F(FieldImageTest, BackdropOverhangsFivePixelsAndTilesLieAboveEveryBackdrop)
{
    fill(Snow);
    at(5, 10).type = Empty;
    at(7, 10).type = Empty;
    at(7, 11).type = Empty;
    draw_field_bitmap();
    // The corner of the Snow cell (6, 10) lies on the overhang of (5, 10).
    EXPECT_EQ(pixel(cell_x(6), cell_y(10)), backdrop_colour());
    // (4, 10) and (7, 10) come before the backdrops of (5, 10) and (7, 11)
    // in cell order, yet their tiles cover the overhang.
    EXPECT_EQ(pixel(cell_x(4) + 27, cell_y(10) + 10), tile_colour(Snow));
    EXPECT_EQ(pixel(cell_x(7) + 10, cell_y(10) + 1), tile_colour(Empty));

    // With see-through Snow tiles the whole backdrop of (5, 10) shows:
    // x 140 .. 178, y 546 .. 584, its own corner pixel transparent.
    destroy_bitmap(tile_sprites[Snow]);
    tile_sprites[Snow] = create_bitmap(TILE_SIZE, TILE_SIZE);
    clear_to_color(tile_sprites[Snow], bitmap_mask_color(tile_sprites[Snow]));
    draw_field_bitmap();
    const int left = 140, right = 178, top = 546, bottom = 584;
    EXPECT_EQ(pixel(left, top), white());
    EXPECT_EQ(pixel(left, top + 1), backdrop_colour());
    EXPECT_EQ(pixel(left + 1, top), backdrop_colour());
    EXPECT_EQ(pixel(right, bottom), backdrop_colour());
    EXPECT_EQ(pixel(left - 1, top + 1), white());
    EXPECT_EQ(pixel(left + 1, top - 1), white());
    EXPECT_EQ(pixel(left + 10, bottom + 1), white());
    EXPECT_EQ(pixel(cell_x(2) + 10, cell_y(10) + 10), white());
}

TEST_F(FieldImageTest, ReservedShowsOnlyItsBackdropAndItemsLieOverTiles)
{
    at(3, 8).type = Reserved;
    at(3, 8).item = QuakeItem;
    at(6, 8).type = Rock;
    at(6, 8).item = QuakeItem;
    draw_field_bitmap();
    EXPECT_EQ(pixel(cell_x(3) + 10, cell_y(8) + 10), backdrop_colour());
    EXPECT_EQ(pixel(cell_x(6) + 10, cell_y(8) + 10), item_colour(QuakeItem));

    // Once the block has landed the item shows again.
    at(3, 8).type = Stone;
    draw_field_bitmap();
    EXPECT_EQ(pixel(cell_x(3) + 10, cell_y(8) + 10), item_colour(QuakeItem));
}

TEST_F(FieldImageTest, BandCoversRowsAboveTheLowestLineOfRow26)
{
    fill(Rock);
    draw_field_bitmap();
    const int row26_bottom = cell_y(26) + TILE_SIZE - 1;
    ASSERT_EQ(row26_bottom, 115);
    for (int x : {0, 200, 434, 435, 639}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixel(x, 0), band());
        EXPECT_EQ(pixel(x, row26_bottom - 1), band());
    }
    EXPECT_EQ(pixel(200, row26_bottom), tile_colour(Rock));
    EXPECT_EQ(pixel(434, row26_bottom), tile_colour(Rock));
}

TEST_F(FieldImageTest, GroundReachesColumn435AndEdgeBackdropsAreClipped)
{
    fill(Snow);
    draw_field_bitmap();
    EXPECT_EQ(pixel(435, 300), white());
    EXPECT_EQ(pixel(436, 300), 0);   // untouched since the test pictures cleared it

    fill(Empty);
    draw_field_bitmap();
    // Column 14's backdrops reach x 439; row 0's are cut at the bottom edge.
    EXPECT_EQ(pixel(437, 300), backdrop_colour());
    EXPECT_EQ(pixel(439, 300), backdrop_colour());
    EXPECT_EQ(pixel(440, 300), 0);
    EXPECT_EQ(pixel(10, WORLD_HEIGHT - 1), tile_colour(Empty));
    EXPECT_EQ(pixel(cell_x(0), cell_y(0)), backdrop_colour());
}

TEST_F(FieldImageTest, DrawingTwiceGivesTheSameImageAndLeavesDirtyAlone)
{
    seed_random(11);
    game_field->generate();
    for (bool dirty : {true, false}) {
        SCOPED_TRACE(dirty);
        game_field->dirty = dirty;
        draw_field_bitmap();
        BITMAP* first = create_bitmap(SCREEN_WIDTH, WORLD_HEIGHT);
        blit(field_bitmap, first, 0, 0, 0, 0, SCREEN_WIDTH, WORLD_HEIGHT);
        draw_field_bitmap();
        EXPECT_EQ(game_field->dirty, dirty);
        int differing_lines = 0;
        for (int y = 0; y < WORLD_HEIGHT; ++y)
            if (memcmp(first->line[y], field_bitmap->line[y], SCREEN_WIDTH * 2) != 0)
                ++differing_lines;
        EXPECT_EQ(differing_lines, 0);
        destroy_bitmap(first);
    }
}

}   // namespace
