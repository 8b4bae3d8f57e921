// A frame drawn with the prepared pictures must leave world_bitmap and the
// screen exactly as the library's draw_sprite and draw_sprite_h_flip do:
// players facing either way, carrying or not, at the bitmap's edges and
// beyond them, cursors outside the grid, moving blocks.

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "players/player.h"
#include "presentation/field_image.h"
#include "presentation/frame.h"
#include "presentation/sprite_cache.h"
#include "replay/headless.h"
#include "world/block.h"
#include "world/field.h"

namespace {

struct PlayerPose {
    float x, y;
    int facing;
    bool carrying;
    int target_col, target_row;
};

struct FrameCase {
    const char* name;
    PlayerPose p1, p2;
};

// x and y are the players' pos; sprite corners lie at (102 + x, 841 - y).
// The doors cover the margins of the 480 rows of the view, so the pictures
// cut by the bitmap's left and right edges lie above or below them.
const FrameCase CASES[] = {
    {"both facing left", {145, 290, -1, false, 5, 10}, {290, 300, -1, true, 9, 10}},
    {"both facing right", {146, 290, 1, true, 5, 10}, {291.5f, 300, 1, false, 9, 10}},
    {"overlapping, opposite ways", {200, 400, 1, false, 7, 14}, {210, 405, -1, true, 7, 14}},
    {"left edge, above and below the doors", {-115, 800, 1, false, -4, 28}, {-110, 0, -1, true, -3, 1}},
    {"right edge, above and below the doors", {520, 800, 1, true, 18, 28}, {525, 0, -1, false, 19, 1}},
    {"top and bottom edges", {60, 850, 1, false, 2, 30}, {300, -15, -1, true, 10, -1}},
    {"far outside the bitmap", {-400, 2000, 1, false, -40, 90}, {900, -300, -1, false, 40, -20}},
};

void scribble(BITMAP* target, int seed)
{
    for (int y = 0; y < target->h; ++y)
        for (int x = 0; x < target->w; ++x)
            putpixel(target, x, y, makecol((x * 5 + seed) & 255, (y * 3) & 255, (x ^ y) & 255));
}

using Bitmap = std::unique_ptr<BITMAP, void (*)(BITMAP*)>;

Bitmap copy_of(BITMAP* source)
{
    Bitmap copy(create_bitmap(source->w, source->h), destroy_bitmap);
    blit(source, copy.get(), 0, 0, 0, 0, source->w, source->h);
    return copy;
}

int differing_pixels(BITMAP* a, BITMAP* b)
{
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (getpixel(a, x, y) != getpixel(b, x, y) && differing++ == 0)
                ADD_FAILURE() << "first differing pixel at (" << x << ", " << y << ")";
    return differing;
}

void pose(Player& player, const PlayerPose& p)
{
    player.pos = Vec2f(p.x, p.y);
    player.facing = p.facing;
    player.carrying = p.carrying;
    player.target = Vec2i(p.target_col, p.target_row);
}

class FrameSpeedPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<HeadlessGame>(3);
        if (!game->ok())
            GTEST_SKIP() << "gfx/gfx.bmp and sfx/ are needed";
        game->begin_round();
        while (block_list.size() > 0)
            block_list.erase(0);
        // Blocks falling down emptied columns, one of them across the top
        // edge of the bitmap.
        const int columns[] = {0, 6, 14};
        for (int k = 0; k < 3; ++k) {
            for (int row = 0; row < FIELD_ROWS; ++row)
                game_field->at(columns[k], row).type = Empty;
            Block& block = spawn_block();
            block.type = static_cast<CellType>(Boulder + k);
            block.place(columns[k], k == 2 ? FIELD_ROWS - 1 : 12 + k);
            block.start_fall();
        }
        draw_field_bitmap();
        game_field->dirty = false;
    }
    void TearDown() override
    {
        if (game)
            prepare_sprite_cache();
        game.reset();
    }

    std::unique_ptr<HeadlessGame> game;
};

TEST_F(FrameSpeedPath, PreparedPicturesDrawTheLibrarysFrame)
{
    ASSERT_NE(prepared_actor(0, true), nullptr) << "load_assets prepares the actors";
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < block_list.size(); ++i)
        blocks.push_back(block_list[i]);
    for (const FrameCase& c : CASES) {
        SCOPED_TRACE(c.name);
        pose(*players[0], c.p1);
        pose(*players[1], c.p2);
        scribble(world_bitmap, 1);
        scribble(screen, 2);
        const Bitmap world_before = copy_of(world_bitmap), screen_before = copy_of(screen);

        prepare_sprite_cache();
        draw_frame();
        const Bitmap world_fast = copy_of(world_bitmap), screen_fast = copy_of(screen);

        for (std::size_t i = 0; i < blocks.size(); ++i)
            block_list[i] = blocks[i];
        blit(world_before.get(), world_bitmap, 0, 0, 0, 0, world_bitmap->w, world_bitmap->h);
        blit(screen_before.get(), screen, 0, 0, 0, 0, screen->w, screen->h);
        release_sprite_cache();
        ASSERT_EQ(prepared_actor(0, false), nullptr);
        draw_frame();

        EXPECT_EQ(differing_pixels(world_fast.get(), world_bitmap), 0);
        EXPECT_EQ(differing_pixels(screen_fast.get(), screen), 0);
        for (std::size_t i = 0; i < blocks.size(); ++i)
            block_list[i] = blocks[i];
    }
}

}  // namespace
