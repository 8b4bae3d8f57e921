#include "world/round.h"

#include <cmath>
#include <string>
#include <vector>

#include "common/random.h"
#include "players/physics.h"
#include "presentation/field_image.h"
#include "shell/counters.h"
#include "shell/timing.h"
#include "support/fixtures.h"
#include "world/tick.h"

namespace {

class RoundTest : public WorldTest {
protected:
    TestPictures pictures;

    // The view at the bottom of the shaft, where no player here drops out.
    void SetUp() override
    {
        WorldTest::SetUp();
        game_field->camera = 480;
    }

    // A Rock floor in row 3 across the shaft.
    void floor_row_3()
    {
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            at(col, 3).type = Rock;
    }
    // Standing on the floor of row 3 in a column, as the last tick left it.
    static void stand(Player& player, int col)
    {
        player.place(col, 4);
        player.cell.row = 3;
    }
    // A boulder falling from (col, row), after `steps` motion steps.
    static Block& falling_boulder(int col, int row, int steps)
    {
        Block& block = spawn_block();
        block.type = Boulder;
        block.place(col, row);
        block.start_fall();
        for (int k = 0; k < steps; ++k)
            block.step_block();
        return block;
    }
    // A boulder rolling one cell from (col, row), after `steps` motion steps.
    static Block& rolling_boulder(int col, int row, int direction, int steps)
    {
        Block& block = spawn_block();
        block.type = Boulder;
        block.place(col, row);
        if (direction > 0)
            block.start_roll_right();
        else
            block.start_roll_left();
        for (int k = 0; k < steps; ++k)
            block.step_block();
        return block;
    }
};

TEST_F(RoundTest, RoundIsDecidedByTheFirstRuleThatFiresAndGivesOnePoint)
{
    struct Case {
        const char* name;
        int camera;
        float y1, y2;   // both players in mid-air
        int wins1, wins2;
        bool second_pass_runs;
    };
    const Case cases[] = {
        {"both reach row 27", 870, 790, 790, 1, 0, false},
        {"player 1 drops out as player 2 reaches 27", 870, 300, 790, 0, 1, false},
        {"player 1 reaches 27 as player 2 drops out", 870, 790, 300, 1, 0, false},
        {"player 2 reaches 27", 870, 600, 790, 0, 1, true},
        {"player 2 drops out", 870, 600, 300, 1, 0, true},
        {"more than 520 below the camera", 870, 349.5f, 600, 0, 1, false},
        {"just within 520 of the camera", 870, 350.5f, 600, 0, 0, true},
        {"row -1 within 520 of the camera", 480, -30, 100, 0, 1, false},
        {"row 0 at the very bottom", 480, -29, 100, 0, 0, true},
        {"row 26 is short of the goal", 870, 782, 600, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p1().wins = p2().wins = 0;
        p1().state = p2().state = Normal;
        p1().vel = p2().vel = Vec2f(0, 0);
        p1().pos = Vec2f(116, c.y1);
        p2().pos = Vec2f(290, c.y2);
        game_field->camera = c.camera;
        game_field->shake_timer = 21;   // counted down once per pass that runs
        round_over = false;
        update_world();
        EXPECT_EQ(p1().wins, c.wins1);
        EXPECT_EQ(p2().wins, c.wins2);
        EXPECT_EQ(round_over, c.wins1 + c.wins2 > 0);
        EXPECT_EQ(p2().pos.y != c.y2, c.second_pass_runs);
        EXPECT_FLOAT_EQ(game_field->shake_timer, c.second_pass_runs ? 19 : 20);
    }
}

TEST_F(RoundTest, QuakeItemKnocksTheOpponentDownWhateverItsState)
{
    floor_row_3();
    for (PlayerState before : {Normal, Knocked, Stunned}) {
        SCOPED_TRACE(before);
        SoundLog sounds;
        stand(p1(), 4);
        stand(p2(), 10);
        p1().vel = p2().vel = Vec2f(0, 0);
        p2().state = before;
        p2().spin = 200;
        at(4, 4).item = QuakeItem;   // the body cell behind player 1's target
        game_field->dirty = false;
        game_field->shake_timer = 0;
        update_world();
        EXPECT_EQ(at(4, 4).item, NO_ITEM);
        EXPECT_TRUE(game_field->dirty);
        EXPECT_EQ(p2().state, Knocked);
        EXPECT_EQ(p2().spin, SPIN_STEP);   // restarted, then one tick of tumble
        EXPECT_GT(p2().vel.y, 0);
        EXPECT_EQ(p1().state, Normal);
        EXPECT_FLOAT_EQ(game_field->shake_timer, 148);
        EXPECT_EQ(sounds.names(), std::vector<std::string>{"quake"});
    }
}

TEST_F(RoundTest, SecondQuakeRestartsTheShake)
{
    floor_row_3();
    stand(p1(), 4);
    stand(p2(), 10);
    at(4, 4).item = QuakeItem;
    game_field->shake_timer = 40;
    update_world();
    EXPECT_FLOAT_EQ(game_field->shake_timer, 148);
}

TEST_F(RoundTest, ShakeLasts75TicksWith15OffsetsFromTheRandomSequence)
{
    floor_row_3();
    stand(p1(), 4);
    stand(p2(), 10);
    seed_random(5);
    std::vector<float> expected;
    for (int k = 0; k < 15; ++k)
        expected.push_back(static_cast<float>(draw_random() % 60 - 30));
    seed_random(5);
    game_field->trigger_quake();
    std::vector<float> offsets;
    std::vector<int> draw_ticks;
    int ticks = 0;
    while (game_field->shake_timer > 0 && ticks < 200) {
        const std::uint64_t draws = random_draws;
        update_world();
        ++ticks;
        if (random_draws != draws) {
            EXPECT_EQ(random_draws, draws + 1);
            offsets.push_back(game_field->shake_offset);
            draw_ticks.push_back(ticks);
        }
    }
    EXPECT_EQ(ticks, 75);
    EXPECT_EQ(offsets, expected);
    ASSERT_EQ(draw_ticks.size(), 15u);
    for (std::size_t k = 0; k < draw_ticks.size(); ++k)
        EXPECT_EQ(draw_ticks[k], 1 + 5 * static_cast<int>(k));
    EXPECT_EQ(game_field->shake_offset, expected.back());   // the last one stays to the end
}

TEST_F(RoundTest, BlocksThatRestLeaveTheListWithoutHittingAnyone)
{
    floor_row_3();
    stand(p1(), 4);
    stand(p2(), 10);
    // Oldest first: a boulder falling onto player 2, one landing on player
    // 1's floor in this tick's step, and one that landed in the last frame.
    falling_boulder(10, 5, 0);
    falling_boulder(4, 5, 19);
    Block& rested = spawn_block();
    rested.type = Stone;
    rested.place(4, 4);
    ASSERT_EQ(rested.state, Resting);

    update_world();
    ASSERT_EQ(block_list.size(), 1u);
    EXPECT_EQ(block_list[0].cell.col, 10);
    EXPECT_FLOAT_EQ(block_list[0].pos.y, 145 - BLOCK_SPEED);
    EXPECT_EQ(at(4, 4).type, Boulder);
    EXPECT_EQ(p1().state, Normal);
    EXPECT_EQ(p2().state, Knocked);
}

TEST_F(RoundTest, PlayerIsKnockedDownAgainInEveryTickOfAnOverlap)
{
    floor_row_3();
    stand(p1(), 4);
    stand(p2(), 10);
    falling_boulder(4, 5, 0);
    for (int tick = 1; tick <= 4; ++tick) {
        SCOPED_TRACE(tick);
        update_world();
        EXPECT_EQ(p1().state, Knocked);
        EXPECT_EQ(p1().spin, 0);
        EXPECT_EQ(p1().vel.y, KNOCK_HOP_SPEED);
    }
    EXPECT_EQ(p2().state, Normal);
}

TEST_F(RoundTest, EscFinishesItsTick)
{
    at(12, 9).type = Rock;
    at(12, 10).type = LooseSnow;
    Block& block = falling_boulder(7, 20, 0);
    const float block_y = block.pos.y;
    p1().pos = Vec2f(116, 400);
    settle_counter = 8;
    key[KEY_ESC] = 1;
    update_world();
    EXPECT_TRUE(quit_requested);
    EXPECT_LT(p1().pos.y, 400);
    EXPECT_FLOAT_EQ(block_list[0].pos.y, block_y - BLOCK_SPEED);
    EXPECT_EQ(at(12, 10).type, Snow);
    EXPECT_EQ(settle_counter, 0);
}

// The library's timer firing while the settling pass redraws the grid
// image: the first fill of field_bitmap runs the real ticker `ticks` times.
class TimerDuringRedraw {
public:
    explicit TimerDuringRedraw(int ticks) : saved(field_bitmap->vtable), table(*field_bitmap->vtable)
    {
        pending = ticks;
        original_fill = table.rectfill;
        table.rectfill = fill_with_ticks;
        field_bitmap->vtable = &table;
    }
    ~TimerDuringRedraw() { field_bitmap->vtable = saved; }
    TimerDuringRedraw(const TimerDuringRedraw&) = delete;
    TimerDuringRedraw& operator=(const TimerDuringRedraw&) = delete;

private:
    static void fill_with_ticks(BITMAP* bmp, int x1, int y1, int x2, int y2, int colour)
    {
        for (; pending > 0; --pending)
            ticker();
        original_fill(bmp, x1, y1, x2, y2, colour);
    }

    static int pending;
    static void (*original_fill)(BITMAP*, int, int, int, int, int);
    GFX_VTABLE* saved;
    GFX_VTABLE table;
};
int TimerDuringRedraw::pending = 0;
void (*TimerDuringRedraw::original_fill)(BITMAP*, int, int, int, int, int) = nullptr;

// A pass takes off the count it read, so timer ticks that land during it
// count towards the next; after a stall the first tick takes the whole count.
TEST_F(RoundTest, SettlingRunsOnceThe8thTimerTickHasPassedAndKeepsTicksThatLandDuringIt)
{
    struct Case {
        int counter;
        int ticks_during_pass;
        bool pass;
        int counter_after;
    };
    const Case cases[] = {{7, 0, false, 7}, {8, 0, true, 0}, {20, 0, true, 0}, {8, 1, true, 1}, {20, 3, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " + " << c.ticks_during_pass);
        clear_blocks();
        game_field->clear_cells();
        at(12, 10).type = LooseSnow;   // falls as soon as a pass looks at it
        clear_bitmap(field_bitmap);
        settle_counter = c.counter;
        const int ticks_before = tick_counter;
        {
            TimerDuringRedraw timer(c.ticks_during_pass);
            update_world();
        }
        EXPECT_EQ(settle_counter, c.counter_after);
        EXPECT_EQ(tick_counter, ticks_before + c.ticks_during_pass) << "the ticks did land in the pass";
        EXPECT_EQ(block_list.size(), c.pass ? 1u : 0u);
        EXPECT_EQ(at(12, 9).type, c.pass ? Reserved : Empty);
        // A pass that started a block redraws the grid image at once.
        const int x = 12 * TILE_SIZE + 10, y = ROW0_TOP_Y - 9 * TILE_SIZE + 10;
        EXPECT_EQ(getpixel(field_bitmap, x, y), c.pass ? backdrop_colour() : 0);
    }
}

TEST_F(RoundTest, StartRoundCarvesPocketsAndCarriesBlocksVelocitiesAndWinsOver)
{
    Block& block = falling_boulder(7, 20, 5);
    const Vec2f block_pos = block.pos;
    p1().vel = Vec2f(1.2f, -3);
    p2().vel = Vec2f(-0.4f, 2);
    p1().wins = 2;
    p2().wins = 3;
    p1().state = Knocked;
    p2().carrying = true;
    game_field->camera = 600;
    quit_requested = true;
    round_over = true;
    settle_counter = 5;
    tick_counter = 4;
    seed_random(104);   // a level with quake items in cells (10, 4) and (10, 6)
    start_round();

    ASSERT_EQ(block_list.size(), 1u);
    EXPECT_EQ(block_list[0].pos.y, block_pos.y);
    EXPECT_EQ(block_list[0].state, Falling);
    struct Expected {
        const Player& player;
        Vec2f vel;
        int wins;
        int col;
    };
    const Expected expected[] = {{p1(), Vec2f(1.2f, -3), 2, 4}, {p2(), Vec2f(-0.4f, 2), 3, 10}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.col);
        EXPECT_EQ(e.player.pos.x, 29.0f * e.col);
        EXPECT_EQ(e.player.pos.y, 116.0f);
        EXPECT_EQ(e.player.cell.col, e.col);
        EXPECT_EQ(e.player.cell.row, 4);
        EXPECT_EQ(e.player.vel.x, e.vel.x);
        EXPECT_EQ(e.player.vel.y, e.vel.y);
        EXPECT_EQ(e.player.wins, e.wins);
        EXPECT_TRUE(e.player.is_normal());
        EXPECT_FALSE(e.player.carrying);
        EXPECT_EQ(at(e.col, 4).type, Empty);
        EXPECT_EQ(at(e.col, 5).type, Empty);
        EXPECT_EQ(at(e.col, 6).type, Rock);
    }
    EXPECT_EQ(row_text(3), "...............");
    EXPECT_EQ(at(10, 4).item, QuakeItem);
    EXPECT_EQ(at(10, 6).item, QuakeItem);
    EXPECT_EQ(game_field->camera, 600);
    EXPECT_FALSE(quit_requested);
    EXPECT_FALSE(round_over);
    EXPECT_EQ(settle_counter, 0);
    EXPECT_EQ(tick_counter, 4);
    // The grid image is the new level's: the Rock roof over player 2 with
    // its item.
    EXPECT_EQ(getpixel(field_bitmap, 10 * TILE_SIZE + 10, ROW0_TOP_Y - 6 * TILE_SIZE + 10), item_colour(QuakeItem));

    // In the first tick player 2 touches the item in its start cell, and
    // the block from the last round moves on.
    SoundLog sounds;
    p1().vel = p2().vel = Vec2f(0, 0);
    update_world();
    EXPECT_EQ(at(10, 4).item, NO_ITEM);
    EXPECT_EQ(p1().state, Knocked);
    EXPECT_EQ(sounds.names(), std::vector<std::string>{"quake"});
    EXPECT_FLOAT_EQ(block_list[0].pos.y, block_pos.y - BLOCK_SPEED);
}

// With the round decided, the tick skips both player passes, so the players
// stay exactly where they are put, and the block pass still runs. The block
// rolls right from (5, 10): after its step in the tick its corner is at
// (146.5, 290). It hits a player whose corner is at most 24 px left or right
// of it and at most 29 px above or below it, both bounds included.
TEST_F(RoundTest, BlockHitsAPlayerWithinItsReachBoundsIncluded)
{
    constexpr float BX = 5 * TILE_SIZE + BLOCK_SPEED, BY = 10 * TILE_SIZE;
    constexpr float UP = 1000, DOWN = -1000;
    struct Case {
        const char* name;
        float x, y;   // the player's corner
        bool hit;
    };
    const Case cases[] = {
        {"on the block's corner", BX, BY, true},
        {"24 px right of the block", BX + 24, BY, true},
        {"just over 24 px right", std::nextafter(BX + 24, UP), BY, false},
        {"24 px left of the block", BX - 24, BY, true},
        {"just over 24 px left", std::nextafter(BX - 24, DOWN), BY, false},
        {"29 px above the block", BX, BY + 29, true},
        {"just over 29 px above", BX, std::nextafter(BY + 29, UP), false},
        {"29 px below the block", BX, BY - 29, true},
        {"just over 29 px below", BX, std::nextafter(BY - 29, DOWN), false},
        {"at the upper right corner of the reach", BX + 24, BY + 29, true},
        {"at the lower left corner of the reach", BX - 24, BY - 29, true},
        {"just beyond both bounds", std::nextafter(BX + 24, UP), std::nextafter(BY - 29, DOWN), false},
    };
    for (int struck = 0; struck < PLAYER_COUNT; ++struck) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", player " + std::to_string(struck + 1));
            clear_blocks();
            game_field->clear_cells();
            Player& player = *players[struck];
            Player& other = *players[1 - struck];
            player.state = other.state = Normal;
            player.pos = Vec2f(c.x, c.y);
            other.pos = Vec2f(400, 600);
            rolling_boulder(5, 10, 1, 0);
            round_over = true;
            update_world();
            ASSERT_EQ(block_list.size(), 1u);
            ASSERT_EQ(block_list[0].pos.x, BX);
            ASSERT_EQ(block_list[0].pos.y, BY);
            EXPECT_EQ(player.state, c.hit ? Knocked : Normal);
            EXPECT_EQ(other.state, Normal);
        }
    }
}

TEST_F(RoundTest, OneBlockHitsBothPlayersInItsStep)
{
    Block& block = rolling_boulder(5, 10, 1, 0);
    p1().pos = Vec2f(127.5f, 280);   // 20 px left of the block and below it
    p2().pos = Vec2f(165.5f, 300);   // 20 px right of it and above it
    round_over = true;
    update_world();
    ASSERT_EQ(block.pos.x, 146.5f);
    // Each is struck and lined up with the column that holds its centre.
    EXPECT_EQ(p1().state, Knocked);
    EXPECT_EQ(p1().pos.x, 4 * TILE_SIZE);
    EXPECT_EQ(p2().state, Knocked);
    EXPECT_EQ(p2().pos.x, 6 * TILE_SIZE);
    ASSERT_EQ(block_list.size(), 1u);
}

// A boulder falls onto player 2 from above while a newer one rolls into it
// from the right: the strike of the first one walked does not end the walk,
// so both make their step, stay in the list, and the player is knocked down
// afresh in each tick of the overlap.
TEST_F(RoundTest, TwoBlocksOverlappingOnePlayerInOneTick)
{
    floor_row_3();
    stand(p1(), 4);
    stand(p2(), 10);
    falling_boulder(10, 5, 0);
    rolling_boulder(11, 4, -1, 3);
    for (int tick = 1; tick <= 2; ++tick) {
        SCOPED_TRACE(tick);
        update_world();
        ASSERT_EQ(block_list.size(), 2u);
        EXPECT_FLOAT_EQ(block_list[0].pos.x, 11 * TILE_SIZE - (3 + tick) * BLOCK_SPEED);
        EXPECT_EQ(block_list[0].state, Rolling);
        EXPECT_FLOAT_EQ(block_list[1].pos.y, 5 * TILE_SIZE - tick * BLOCK_SPEED);
        EXPECT_EQ(block_list[1].state, Falling);
        EXPECT_EQ(p2().state, Knocked);
        EXPECT_EQ(p2().spin, 0);
        EXPECT_EQ(p2().vel.y, KNOCK_HOP_SPEED);
        EXPECT_EQ(p1().state, Normal);
    }
}

// Player 2, standing on the floor with its body in row 4, touches the item
// in the column behind its target: its own column, except where the target
// stops at the grid's edge. Quake items lie in every column of row 4 beside
// and under it; a touched cell beside the grid holds no item, and nothing
// happens.
TEST_F(RoundTest, QuakeItemsTouchedFromTheGridsEdgeColumns)
{
    struct Case {
        const char* name;
        int col;
        int facing;
        bool aim_up;
        int touched;   // the column whose item goes, -1 for none
    };
    const Case cases[] = {
        {"column 0 facing right", 0, 1, false, 0},
        // The target before the left edge, c(-24), truncates to column 0.
        {"column 0 facing left", 0, -1, false, 1},
        {"column 0 aiming up, facing right", 0, 1, true, -1},
        {"column 0 aiming up, facing left", 0, -1, true, 1},
        {"column 14 facing right", 14, 1, false, 14},
        {"column 14 facing left", 14, -1, false, 14},
        {"column 14 aiming up, facing left", 14, -1, true, -1},
        {"column 14 aiming up, facing right", 14, 1, true, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_field->clear_cells();
        floor_row_3();
        for (int col = c.col - 1; col <= c.col + 1; ++col)
            if (inside_grid(col, 4))
                at(col, 4).item = QuakeItem;
        stand(p1(), 7);
        stand(p2(), c.col);
        p1().state = p2().state = Normal;
        p1().vel = p2().vel = Vec2f(0, 0);
        p2().facing = c.facing;
        key[KEY_UP] = c.aim_up;
        game_field->shake_timer = 0;
        SoundLog sounds;
        update_world();
        for (int col = c.col - 1; col <= c.col + 1; ++col) {
            if (inside_grid(col, 4)) {
                EXPECT_EQ(at(col, 4).item, col == c.touched ? NO_ITEM : QuakeItem) << "column " << col;
            }
        }
        const bool quake = c.touched >= 0;
        EXPECT_EQ(p1().state, quake ? Knocked : Normal);
        EXPECT_EQ(p2().state, Normal);
        EXPECT_EQ(game_field->shake_timer > 0, quake);
        EXPECT_EQ(sounds.names(), quake ? std::vector<std::string>{"quake"} : std::vector<std::string>{});
    }
}

}   // namespace
