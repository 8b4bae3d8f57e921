#include "presentation/frame.h"

#include <cstring>
#include <vector>

#include "presentation/field_image.h"
#include "presentation/scoreboard.h"
#include "presentation/sprites.h"
#include "support/fixtures.h"

namespace {

// A picture transparent but for one rectangle in one colour.
BITMAP* part_picture(int x0, int y0, int x1, int y1, int colour)
{
    BITMAP* picture = create_bitmap(TILE_SIZE, TILE_SIZE);
    clear_to_color(picture, bitmap_mask_color(picture));
    rectfill(picture, x0, y0, x1, y1, colour);
    return picture;
}

void replace(BITMAP*& slot, BITMAP* picture)
{
    destroy_bitmap(slot);
    slot = picture;
}

// Body pictures cover only their upper left quarter and walk frames only
// their lower left part, so that flipping, body and legs can each be told
// apart by a pixel.
constexpr int LEFT_X = 2, RIGHT_X = 26, BODY_Y = 5, LEGS_Y = 20;

bool screen_row_shows(int screen_row, int world_row)
{
    return memcmp(screen->line[screen_row], world_bitmap->line[world_row], SCREEN_WIDTH * 2) == 0;
}

class FrameTest : public WorldTest {
protected:
    TestPictures pictures;

    void SetUp() override
    {
        WorldTest::SetUp();
        for (int entry : {0, 1, 3, 4})
            replace(actor_sprites[entry], part_picture(0, 0, 9, 14, actor_colour(entry)));
        for (int f = 0; f < WALK_FRAMES; ++f)
            replace(actor_sprites[ACTOR_WALK_FIRST + f],
                    part_picture(0, 15, 9, 28, actor_colour(ACTOR_WALK_FIRST + f)));
        p1().pos = Vec2f(145, 290);
        p2().pos = Vec2f(290, 580);
        game_field->dirty = true;
    }

    // World bitmap pixel at an offset from a player's sprite corner.
    int sprite_pixel(const Player& player, int dx, int dy)
    {
        return getpixel(world_bitmap, static_cast<int>(FIELD_LEFT + player.pos.x) + dx,
                        static_cast<int>(ROW0_TOP_Y - player.pos.y) + dy);
    }

    // Pixels of one colour in and around a player's sprite.
    int count_around(const Player& player, int colour)
    {
        const int sx = static_cast<int>(FIELD_LEFT + player.pos.x);
        const int sy = static_cast<int>(ROW0_TOP_Y - player.pos.y);
        int count = 0;
        for (int y = sy - 10; y < sy + 40; ++y)
            for (int x = sx - 10; x < sx + 40; ++x)
                count += getpixel(world_bitmap, x, y) == colour;
        return count;
    }
};

TEST_F(FrameTest, CameraKeepsTheMeanHeight280BelowTheTopWithinTheShaft)
{
    struct Case {
        float y1, y2;
        int camera;
    };
    const Case cases[] = {
        {0, 0, 480},     {200, 201.9f, 480}, {201, 201, 481}, {400, -100, 480},
        {589, 590, 869}, {590, 590, 870},    {2000, 0, 870},  {700, 700, 870},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y1 << " " << c.y2);
        EXPECT_EQ(camera_for(c.y1, c.y2), c.camera);
        p1().pos.y = c.y1;
        p2().pos.y = c.y2;
        draw_frame();
        EXPECT_EQ(game_field->camera, c.camera);
        // Unshaken, the screen shows world rows 870 - camera onwards: at 480
        // its bottom row is the shaft's bottom row, at 870 its top the top.
        const int first = WORLD_HEIGHT - c.camera;
        int wrong_rows = 0;
        for (int r = 0; r < SCREEN_HEIGHT; ++r)
            wrong_rows += !screen_row_shows(r, first + r);
        EXPECT_EQ(wrong_rows, 0);
    }
}

TEST_F(FrameTest, GridIsRedrawnOnlyWhenDirtyAndTheFlagIsCleared)
{
    at(5, 5).type = Rock;
    draw_frame();
    EXPECT_FALSE(game_field->dirty);
    const int x = 5 * TILE_SIZE + 10, y = ROW0_TOP_Y - 5 * TILE_SIZE + 10;
    EXPECT_EQ(getpixel(field_bitmap, x, y), tile_colour(Rock));
    EXPECT_EQ(getpixel(world_bitmap, FIELD_LEFT + x, y), tile_colour(Rock));

    at(5, 5).type = Ice;
    draw_frame();
    EXPECT_EQ(getpixel(world_bitmap, FIELD_LEFT + x, y), tile_colour(Rock));
    game_field->mark_dirty();
    draw_frame();
    EXPECT_EQ(getpixel(world_bitmap, FIELD_LEFT + x, y), tile_colour(Ice));
}

TEST_F(FrameTest, WalkFramesFollowThePositionOverEach24Pixels)
{
    const int sequence[24] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0};
    for (int x = 0; x < 72; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(walk_frame(static_cast<float>(x)), sequence[x % 24]);
        EXPECT_EQ(walk_frame(x + 0.9f), sequence[x % 24]);
    }
    p1().facing = -1;
    for (int x : {0, 2, 11, 12, 14, 23}) {
        SCOPED_TRACE(x);
        p1().pos.x = 144.0f + x;   // 144 is a whole number of cycles
        draw_frame();
        EXPECT_EQ(sprite_pixel(p1(), LEFT_X, LEGS_Y), actor_colour(ACTOR_WALK_FIRST + sequence[x]));
    }
}

TEST_F(FrameTest, BodyFacesLeftAsDrawnAndIsFlippedToFaceRight)
{
    struct Case {
        int player;
        int facing;
        bool carrying;
        int body;   // actor entry
    };
    const Case cases[] = {
        {0, -1, false, 0}, {0, 1, false, 0}, {0, -1, true, 1}, {1, 1, false, 3}, {1, -1, true, 4}, {1, 1, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player + 1 << " facing " << c.facing
                                        << (c.carrying ? " carrying" : ""));
        Player& player = *players[c.player];
        player.facing = c.facing;
        player.carrying = c.carrying;
        draw_frame();
        const int near = c.facing == -1 ? LEFT_X : RIGHT_X;
        const int far = c.facing == -1 ? RIGHT_X : LEFT_X;
        const int legs = actor_colour(ACTOR_WALK_FIRST + walk_frame(player.pos.x));
        EXPECT_EQ(sprite_pixel(player, near, BODY_Y), actor_colour(c.body));
        EXPECT_EQ(sprite_pixel(player, far, BODY_Y), tile_colour(Empty));
        EXPECT_EQ(sprite_pixel(player, near, LEGS_Y), legs);
        EXPECT_EQ(sprite_pixel(player, far, LEGS_Y), tile_colour(Empty));
    }
}

TEST_F(FrameTest, TumblingPlayerBlinksEveryQuarterTurnWithThePlainBody)
{
    struct Case {
        int spin;
        bool shown;
    };
    const Case cases[] = {
        {0, true},   {63, true},   {64, false},  {127, false}, {128, true},
        {191, true}, {192, false}, {255, false}, {266, true},  {330, false},
    };
    p1().carrying = true;
    for (PlayerState state : {Knocked, Stunned}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "state " << state << " spin " << c.spin);
            p1().state = state;
            p1().spin = c.spin;
            draw_frame();
            EXPECT_EQ(count_around(p1(), actor_colour(0)) > 0, c.shown);
            EXPECT_EQ(count_around(p1(), actor_colour(1)), 0);
            for (int f = 0; f < WALK_FRAMES; ++f)
                EXPECT_EQ(count_around(p1(), actor_colour(ACTOR_WALK_FIRST + f)), 0);
        }
    }
}

TEST_F(FrameTest, CursorsAreDrawnAtTheTargetEvenOutsideTheGrid)
{
    // Camera 480: the doors cover the margins from world row 390 down.
    p1().pos = Vec2f(145, 0);
    p2().pos = Vec2f(290, 0);
    const int panel = makecol(0, 255, 255);
    clear_to_color(panel_bitmap, panel);
    p1().state = Knocked;
    p1().spin = 64;   // the body is hidden, the cursor is not
    p1().target.set(-1, 20);
    p2().target.set(15, 5);
    draw_frame();
    const int p1_cursor = actor_colour(ACTOR_CURSOR);
    const int p2_cursor = actor_colour(ACTORS_PER_PLAYER + ACTOR_CURSOR);
    // (-1, 20): x 73 .. 101, y 261 .. 289, above the door band.
    EXPECT_EQ(getpixel(world_bitmap, 80, 270), p1_cursor);
    EXPECT_EQ(getpixel(world_bitmap, 101, 289), p1_cursor);
    // (15, 5): x 537 .. 565, y 696 ..; the right door hides all but x 537.
    EXPECT_EQ(getpixel(world_bitmap, 537, 700), p2_cursor);
    EXPECT_EQ(getpixel(world_bitmap, 538, 700), panel);

    // Far outside the bitmap, nothing is drawn and nothing breaks.
    p1().target.set(-30, 60);
    p2().target.set(40, -20);
    draw_frame();
    EXPECT_EQ(game_field->camera, 480);
}

TEST_F(FrameTest, DoorsCoverTheMarginsOfThe480RowsOfTheView)
{
    p1().pos.y = 320;
    p2().pos.y = 320;   // camera 600: the view begins at world row 270
    const int panel = makecol(0, 255, 255);
    clear_to_color(panel_bitmap, panel);
    draw_frame();
    ASSERT_EQ(game_field->camera, 600);
    struct Point {
        int x, y;
        bool door;
    };
    const Point points[] = {
        {50, 269, false}, {50, 270, true},   {50, 749, true},   {50, 750, false}, {0, 300, true},
        {101, 300, true}, {102, 300, false}, {537, 300, false}, {538, 300, true}, {639, 749, true},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(getpixel(world_bitmap, p.x, p.y) == panel, p.door);
    }
    EXPECT_EQ(getpixel(screen, 0, 0), panel);
    EXPECT_EQ(getpixel(screen, 639, 479), panel);
}

TEST_F(FrameTest, ShakeShiftsTheViewAndRowsPastTheBitmapKeepThePreviousFrame)
{
    struct Case {
        float height;   // both players; sets the camera
        float timer;
        float offset;
        int source_top;   // world row shown on screen row 0
        int first_kept;   // screen rows outside first..last keep the old frame
        int last_kept;
    };
    const Case cases[] = {
        {700, 10, -20.7f, -20, 0, 19},   // camera 870, shifted up past row 0
        {0, 10, 25.9f, 415, 455, 479},   // camera 480, shifted down past row 869
        {0, 0, 25, 390, -1, -1},         // no shake once the timer has run out
        {320, 3, -30, 240, -1, -1},      // camera 600: the window stays inside
    };
    const int old_frame = makecol(255, 128, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " offset " << c.offset);
        p1().pos.y = c.height;
        p2().pos.y = c.height;
        game_field->shake_timer = c.timer;
        game_field->shake_offset = c.offset;
        clear_to_color(screen, old_frame);
        draw_frame();
        int wrong_rows = 0;
        for (int r = 0; r < SCREEN_HEIGHT; ++r) {
            if (r >= c.first_kept && r <= c.last_kept)
                wrong_rows += getpixel(screen, 320, r) != old_frame || getpixel(screen, 0, r) != old_frame;
            else
                wrong_rows += !screen_row_shows(r, c.source_top + r);
        }
        EXPECT_EQ(wrong_rows, 0);
    }
}

class FrameBlockTest : public FrameTest {
protected:
    // A boulder falling from (col, 13) onto Rock in row 11, after `steps`
    // motion steps of its own.
    Block& falling_boulder(int col, int steps)
    {
        at(col, 11).type = Rock;
        Block& block = spawn_block();
        block.type = Boulder;
        block.place(col, 13);
        block.start_fall();
        for (int k = 0; k < steps; ++k)
            block.step_block();
        return block;
    }
};

TEST_F(FrameBlockTest, MovingBlockTakesOneMoreStepAndIsDrawnWhereItGot)
{
    falling_boulder(5, 0);
    draw_frame();
    ASSERT_EQ(block_list.size(), 1u);
    EXPECT_FLOAT_EQ(block_list[0].pos.y, 377 - BLOCK_SPEED);
    // Drawn from row trunc(841 - 375.5) = 465.
    const int x = FIELD_LEFT + 5 * TILE_SIZE + 10;
    EXPECT_EQ(getpixel(world_bitmap, x, 464), tile_colour(Empty));
    EXPECT_EQ(getpixel(world_bitmap, x, 465), tile_colour(Boulder));
    EXPECT_EQ(getpixel(world_bitmap, x, 493), tile_colour(Boulder));
}

TEST_F(FrameBlockTest, BlockLandingInTheFramesStepIsDrawnOnceMoreAsASprite)
{
    // The 20th step carries its top edge into row 12, where it lands.
    falling_boulder(8, 19);
    draw_frame();
    ASSERT_EQ(block_list.size(), 1u);
    EXPECT_EQ(block_list[0].state, Resting);
    EXPECT_EQ(at(8, 12).type, Boulder);
    // The grid image still shows the reserved cell; the sprite covers it.
    const int x = 8 * TILE_SIZE + 10, y = ROW0_TOP_Y - static_cast<int>(block_list[0].pos.y) + 10;
    EXPECT_EQ(getpixel(field_bitmap, x, y), backdrop_colour());
    EXPECT_EQ(getpixel(world_bitmap, FIELD_LEFT + x, y), tile_colour(Boulder));
    EXPECT_TRUE(game_field->dirty);   // the next frame draws it as a tile
}

TEST_F(FrameBlockTest, RestingBlockIsNeitherSteppedNorDrawn)
{
    Block& block = spawn_block();
    block.type = Stone;
    block.place(10, 7);
    block.vel = Vec2f(0, -BLOCK_SPEED);
    draw_frame();
    EXPECT_EQ(block_list[0].pos.y, 7 * TILE_SIZE);
    const int x = FIELD_LEFT + 10 * TILE_SIZE + 10, y = ROW0_TOP_Y - 7 * TILE_SIZE + 10;
    EXPECT_EQ(getpixel(world_bitmap, x, y), tile_colour(Empty));
}

}   // namespace
