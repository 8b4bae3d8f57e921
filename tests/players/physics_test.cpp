// Player movement measured tick by tick on small hand-built fields, with the
// player driven as the world tick drives it: control_step() then move_step().

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "players/input.h"
#include "support/fixtures.h"

namespace {

// Player 2 (keyboard) standing on a Rock floor in row 3, at (4, 4): its feet
// at y = 116, the top of row 3, and its body in row 4.
constexpr float FLOOR_Y = 116.0f;

class PhysicsTest : public PlayerTest {
protected:
    // Places player 2 and lets one idle tick find its floor.
    Player& standing_player(int col = 4, int row = 4)
    {
        Player& player = p2();
        player.reset_player();
        player.vel = Vec2f();
        player.place(col, row);
        tick(player);
        return player;
    }

    // Ticks until the player has been still for 20 ticks (at most 400).
    static void run_until_still(Player& player)
    {
        int still = 0;
        for (int n = 0; n < 400 && still < 20; ++n) {
            const float x = player.pos.x;
            const float y = player.pos.y;
            tick(player);
            still = (player.pos.x == x && player.pos.y == y) ? still + 1 : 0;
        }
        ASSERT_EQ(still, 20) << "never came to rest";
    }

    // The whole grid as text, top row first.
    static std::string grid_text()
    {
        std::string text;
        for (int row = FIELD_ROWS - 1; row >= 0; --row)
            text += row_text(row) + "\n";
        return text;
    }
};

// Upward moves of the ticks of a jump with the jump input held throughout.
std::vector<float> held_jump_moves(Player& player, int ticks)
{
    std::vector<float> moves;
    key[KEY_SPACE] = 1;
    for (int n = 0; n < ticks; ++n) {
        const float y = player.pos.y;
        read_tick_keys();
        player.control_step();
        player.move_step();
        moves.push_back(player.pos.y - y);
    }
    return moves;
}

TEST_F(PhysicsTest, WalkingBuildsUpToTwoInTheFifthTickAndFrictionBringsItBackToZero)
{
    struct Direction {
        const char* name;
        int key_code;
        float sign;
    };
    const Direction directions[] = {{"right", KEY_RIGHT, 1.0f}, {"left", KEY_LEFT, -1.0f}};
    for (const Direction& d : directions) {
        SCOPED_TRACE(d.name);
        Player& player = standing_player(7);
        player.vel.x = 0;
        const float x0 = player.pos.x;
        key[d.key_code] = 1;
        for (int n = 1; n <= 6; ++n) {
            const float x = player.pos.x;
            tick(player);
            SCOPED_TRACE("walking tick " + std::to_string(n));
            if (n < 5)
                EXPECT_NEAR(player.vel.x, d.sign * 0.4f * n, 1e-6);
            else
                EXPECT_EQ(player.vel.x, d.sign * 2.0000002f);
            EXPECT_EQ(player.pos.x, x + player.vel.x);
        }
        EXPECT_NEAR(player.pos.x - x0, d.sign * 8.0f, 1e-4);   // 0.4 + 0.8 + 1.2 + 1.6 + 2 + 2
        EXPECT_EQ(player.facing, d.sign > 0 ? 1 : -1);

        // From 2.0000002 the steps of 0.2 leave a residue of a few 1e-8
        // after the fifth tick, which the first step of the sixth clamps to 0.
        key[d.key_code] = 0;
        for (int n = 1; n <= 7; ++n) {
            tick(player);
            SCOPED_TRACE("friction tick " + std::to_string(n));
            if (n <= 5)
                EXPECT_NEAR(player.vel.x, d.sign * (2.0f - 0.4f * n), 1e-6);
            else
                EXPECT_EQ(player.vel.x, 0.0f);
        }
        EXPECT_EQ(player.pos.y, FLOOR_Y);
    }
}

TEST_F(PhysicsTest, HeldJumpRisesSixtyPixelsOverTwentyFourTicksAndLandsAgain)
{
    Player& player = standing_player();
    const std::vector<float> moves = held_jump_moves(player, 24);
    for (int n = 0; n < 24; ++n) {
        SCOPED_TRACE("tick " + std::to_string(n + 1));
        EXPECT_NEAR(moves[n], 4.8f - 0.2f * n, 1e-4);
    }
    EXPECT_NEAR(player.pos.y - FLOOR_Y, 60.0f, 1e-3);
    EXPECT_TRUE(player.jump_sound_pending);

    // One more tick of a vanishing rise, then the fall.
    const std::vector<float> later = held_jump_moves(player, 2);
    EXPECT_NEAR(later[0], 0.0f, 1e-4);
    EXPECT_LT(later[1], 0.0f);
    run_until_still(player);
    EXPECT_GT(player.pos.y, FLOOR_Y - 0.2f);
    EXPECT_LE(player.pos.y, FLOOR_Y);
    EXPECT_EQ(player.cell.row, 3);
    EXPECT_EQ(player.jumping, 1);   // held all along: no second jump
}

TEST_F(PhysicsTest, ShortJumpPressHalvesTheRiseOnce)
{
    Player& player = standing_player();
    const float first = held_jump_moves(player, 1)[0];
    key[KEY_SPACE] = 0;
    std::vector<float> moves;
    float top = player.pos.y;
    for (int n = 0; n < 40; ++n) {
        const float y = player.pos.y;
        tick(player);
        moves.push_back(player.pos.y - y);
        top = std::max(top, player.pos.y);
    }
    EXPECT_NEAR(first, 4.8f, 1e-4);
    EXPECT_NEAR(moves[0], 2.2f, 1e-4);   // 4.8 / 2 - 0.2
    EXPECT_NEAR(moves[1], 2.0f, 1e-4);
    EXPECT_NEAR(top - FLOOR_Y, 18.0f, 1e-3);   // 4.8 + 2.2 + 2.0 + ... + 0.2
    EXPECT_EQ(player.jumping, 0);
}

TEST_F(PhysicsTest, WallStopsTheMoveWithoutEnteringTheBlockedColumn)
{
    // Rock in the body row at columns 2 and 6; the grid's sides beyond 0 and 14.
    paint(0, 4, {"..R...R........"});
    struct WallCase {
        const char* name;
        int start_col;
        int key_code;
        int edge;          // probe offset from x: the leading edge
        int blocked_col;   // the column the leading edge must never reach
        float stop;        // where the leading edge comes to rest, pixels
    };
    const WallCase cases[] = {
        {"rock on the right", 4, KEY_RIGHT, 24, 6, 174.0f},
        {"rock on the left", 4, KEY_LEFT, 5, 2, 87.0f},
        {"right side of the grid", 13, KEY_RIGHT, 24, 15, 435.0f},
        // Left of x 0 is beside the grid, although truncation would give column 0.
        {"left side of the grid", 1, KEY_LEFT, 5, -1, 0.0f},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        release_inputs();
        Player& player = standing_player(c.start_col);
        player.vel.x = 0;
        key[c.key_code] = 1;
        const int dir = c.key_code == KEY_RIGHT ? 1 : -1;
        for (int n = 0; n < 80; ++n) {
            tick(player);
            ASSERT_LT(dir * cell_of(double(player.pos.x) + c.edge), dir * c.blocked_col) << "tick " << n;
        }
        const float rest = player.pos.x;
        EXPECT_LT(std::abs(rest + c.edge - c.stop), 0.4f);
        for (int n = 0; n < 20; ++n)
            tick(player);
        EXPECT_EQ(player.pos.x, rest) << "edged on while the input was held";
        EXPECT_EQ(player.pos.y, FLOOR_Y);
    }
}

TEST_F(PhysicsTest, WallProbesLookAheadFivePixelsAboveTheFeetAndFourBelowTheTop)
{
    struct ProbeCase {
        const char* name;
        float x;
        float y;
        float vel_x;
        int rock_row;   // in the column the probes look into
        bool stopped;
    };
    // Moving right from x = 150 the probes look into column 6 (150 + 2 + 24
    // = 176); moving left from x = 60, into column 2 (60 - 2 + 5 = 63).
    const ProbeCase cases[] = {
        {"right, high probe below the cell above", 150.0f, 119.9f, 2.0f, 5, false},
        {"right, high probe inside the cell above", 150.0f, 120.1f, 2.0f, 5, true},
        {"right, low probe above the cell below", 150.0f, 111.1f, 2.0f, 3, false},
        {"right, low probe inside the cell below", 150.0f, 110.9f, 2.0f, 3, true},
        {"left, high probe inside the cell above", 60.0f, 120.1f, -2.0f, 5, true},
        {"left, low probe inside the cell below", 60.0f, 110.9f, -2.0f, 3, true},
        {"left, low probe above the cell below", 60.0f, 111.1f, -2.0f, 3, false},
        {"right, not far enough to reach", 148.0f, 116.0f, 1.9f, 4, false},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.name);
        game_field->clear_cells();
        const int col = c.vel_x > 0 ? 6 : 2;
        at(col, c.rock_row).type = Rock;
        Player& player = p2();
        player.reset_player();
        player.pos = Vec2f(c.x, c.y);
        player.vel = Vec2f(c.vel_x, 0.0f);
        player.apply_physics();
        EXPECT_EQ(player.vel.x, c.stopped ? 0.0f : c.vel_x);
        const CellType low = c.vel_x > 0 ? player.wall_right_low : player.wall_left_low;
        const CellType high = c.vel_x > 0 ? player.wall_right_high : player.wall_left_high;
        EXPECT_EQ(low != Empty || high != Empty, c.stopped);
    }
}

TEST_F(PhysicsTest, FallingPlayerLandsWithinAGravityStepOfTheFloorAndStays)
{
    const float heights[] = {0.0f, 0.1f, 0.3f, 13.7f, 60.0f, 300.0f};
    for (float height : heights) {
        SCOPED_TRACE("dropped from " + std::to_string(height));
        Player& player = p2();
        player.place(4, 4);
        player.pos.y = FLOOR_Y + height;
        player.vel.y = 0;
        run_until_still(player);
        EXPECT_GT(player.pos.y, FLOOR_Y - 0.2f);
        EXPECT_LE(player.pos.y, FLOOR_Y);
        EXPECT_EQ(player.vel.y, 0.0f);
        EXPECT_EQ(player.cell.row, 3);
    }
}

TEST_F(PhysicsTest, OneFootOnTheFloorIsEnough)
{
    paint(4, 3, {"."});
    const float xs[] = {116.0f - 6.0f, 116.0f + 6.0f};   // only the left or only the right probe over the gap
    for (float x : xs) {
        SCOPED_TRACE(x);
        Player& player = p2();
        player.reset_player();
        player.vel = Vec2f();
        player.place(4, 4);
        player.pos.x = x;
        run_until_still(player);
        EXPECT_EQ(player.pos.y, FLOOR_Y);
        key[KEY_SPACE] = 1;
        tick(player);
        key[KEY_SPACE] = 0;
        EXPECT_NEAR(player.pos.y - FLOOR_Y, 4.8f, 1e-4) << "no jump from one foot";
    }
    Player& player = p2();
    player.reset_player();
    player.vel = Vec2f();
    player.place(4, 4);
    for (int n = 0; n < 10; ++n)
        tick(player);
    EXPECT_LT(player.pos.y, FLOOR_Y) << "both feet over the gap";
}

TEST_F(PhysicsTest, RisingPlayerEntersACeilingByAtMostOneTicksTravel)
{
    const int ceiling_rows[] = {5, 6, 7};
    for (int row : ceiling_rows) {
        SCOPED_TRACE("ceiling in row " + std::to_string(row));
        game_field->clear_cells();
        paint(0, 3, {"RRRRRRRRRRRRRRR"});
        paint(4, row, {"R"});
        release_inputs();
        Player& player = standing_player();
        key[KEY_SPACE] = 1;
        const float ceiling = float(TILE_SIZE * row);
        float top = 0;
        bool entered = false;
        for (int n = 0; n < 40 && !entered; ++n) {
            const float y = player.pos.y;
            tick(player);
            top = player.pos.y + TILE_SIZE;
            if (top > ceiling) {
                entered = true;
                EXPECT_LE(top - ceiling, player.pos.y - y) << "more than this tick's travel";
            }
        }
        ASSERT_TRUE(entered);
        const float y = player.pos.y;
        tick(player);
        EXPECT_EQ(player.pos.y, y) << "the rise goes on inside the ceiling";
        run_until_still(player);
        EXPECT_GT(player.pos.y, FLOOR_Y - 0.2f);
        EXPECT_LE(player.pos.y, FLOOR_Y);
    }
}

TEST_F(PhysicsTest, PlayerAtTheTopRowRisesFreelyAboveTheGrid)
{
    paint(0, 28, {"RRRRRRRRRRRRRRR"});
    // The cells that follow column 4 in memory: rows above 29 must not
    // read them.
    paint(5, 0, {"R", "R", "R"});
    Player& player = standing_player(4, 29);
    ASSERT_EQ(player.cell.row, 28);
    const float y0 = player.pos.y;
    held_jump_moves(player, 24);
    EXPECT_NEAR(player.pos.y - y0, 60.0f, 1e-3);
}

TEST_F(PhysicsTest, PlayerFallsOutOfTheBottomOfTheGrid)
{
    game_field->clear_cells();   // no floor at all
    paint(3, 29, {"R"});         // precedes column 4 in memory: rows below 0 must not read it
    Player& player = p2();
    player.place(4, 1);
    float lowest_speed = 0;
    for (int n = 0; n < 60; ++n) {
        tick(player);
        lowest_speed = std::min(lowest_speed, player.vel.y);
    }
    read_tick_keys();
    player.control_step();
    EXPECT_LT(player.pos.y, -2.0f * TILE_SIZE);
    EXPECT_LT(player.cell.row, 0);
    EXPECT_LT(player.vel.y, -5.0f);
    EXPECT_GE(lowest_speed, -5.2f - 1e-5f);
}

TEST_F(PhysicsTest, KnockedPlayerHopsTwentyOnePixelsThenFallsThroughItsFloor)
{
    struct HopCase {
        const char* name;
        const char* above;   // row 5, over the player's body
    };
    const HopCase cases[] = {{"open", "."}, {"under rock", "R"}};   // only a Normal head is stopped
    for (const HopCase& c : cases) {
        SCOPED_TRACE(c.name);
        paint(4, 5, {c.above});
        Player& player = standing_player();
        player.knock_down();
        ASSERT_EQ(player.state, Knocked);
        EXPECT_EQ(player.stun_row, 3);
        std::vector<float> moves;
        for (int n = 0; n < 15; ++n) {
            const float y = player.pos.y;
            tick(player);
            moves.push_back(player.pos.y - y);
        }
        for (int n = 0; n < 14; ++n) {
            SCOPED_TRACE("tick " + std::to_string(n + 1));
            EXPECT_NEAR(moves[n], 2.8f - 0.2f * n, 1e-4);
        }
        EXPECT_LE(moves[14], 0.0f);
        float top = FLOOR_Y;
        for (int n = 0; n < 14; ++n)
            top += moves[n];
        EXPECT_NEAR(top - FLOOR_Y, 21.0f, 1e-3);
        EXPECT_EQ(player.spin, 150);
        for (int n = 0; n < 40; ++n)
            tick(player);
        EXPECT_LT(player.pos.y, FLOOR_Y - TILE_SIZE) << "held up by its own floor";
    }
}

TEST_F(PhysicsTest, KnockedBecomesStunnedOnlyBelowItsRowWithAnEmptyCellAboveTheFeet)
{
    // Column 4 under the player: Rock at rows 3 and 2, a gap at row 1, Snow at row 0.
    paint(4, 0, {"R", "R", ".", "s"});
    Player& player = standing_player();
    key[KEY_RIGHT] = 1;   // held all along: shows when the player acts again
    player.knock_down();
    int stunned_at = -1;
    for (int n = 0; n < 200 && stunned_at < 0; ++n) {
        const int row = cell_of(player.pos.y);
        tick(player);
        if (player.state == Stunned) {
            stunned_at = n;
            EXPECT_EQ(row, 0) << "rows 2 and 1 have Rock above the feet";
            EXPECT_EQ(player.stun_timer, 99);
        } else {
            ASSERT_EQ(player.state, Knocked);
        }
    }
    ASSERT_GE(stunned_at, 0);
    int helpless = 1;
    while (player.state != Normal && helpless < 200) {
        EXPECT_EQ(player.vel.x, 0.0f);
        tick(player);
        ++helpless;
    }
    EXPECT_EQ(helpless, 100) << "ticks from becoming Stunned to Normal, both included";
    EXPECT_EQ(player.vel.x, 0.0f) << "acted in the tick it recovered";
    EXPECT_EQ(player.spin, 10 * (stunned_at + 100));

    // It came to rest sunk into the Snow it was falling through; the feet
    // results are blocked, so the next ticks walk and can jump.
    EXPECT_GE(player.pos.y, 0.0f);
    EXPECT_LT(player.pos.y, float(TILE_SIZE));
    const float y = player.pos.y;
    tick(player);
    EXPECT_NEAR(player.vel.x, 0.4f, 1e-6);
    EXPECT_EQ(player.pos.y, y);
    key[KEY_SPACE] = 1;
    tick(player);
    EXPECT_GT(player.pos.y, y);
    EXPECT_EQ(player.spin, 10 * (stunned_at + 100));
}

TEST_F(PhysicsTest, KnockedPlayerOverASolidColumnFallsOutOfTheGrid)
{
    paint(4, 0, {"R", "R", "R", "R"});
    Player& player = standing_player();
    player.knock_down();
    for (int n = 0; n < 80; ++n)
        tick(player);
    read_tick_keys();
    player.control_step();
    EXPECT_LT(player.cell.row, 0);
    EXPECT_LT(player.vel.y, 0.0f);
}

TEST_F(PhysicsTest, KnockDownLinesUpDropsCarriedSnowAndKeepsTheRest)
{
    struct KnockCase {
        const char* name;
        float x;
        bool carrying;
        int col;   // the column lined up with
    };
    const KnockCase cases[] = {
        {"centre in column 4", 116.0f + 14.0f, false, 4},       {"centre just into column 5", 116.0f + 14.5f, true, 5},
        {"carrying, body cell holds Boulder", 116.0f, true, 4}, {"centre beyond the right side", 421.0f, true, 15},
        {"centre beyond the left side", -45.0f, true, -1},
    };
    for (const KnockCase& c : cases) {
        SCOPED_TRACE(c.name);
        game_field->clear_cells();
        paint(0, 3, {"RRRRRRRRRRRRRRR"});
        paint(0, 4, {"BBBBBBBBBBBBBBB"});
        Player& player = p2();
        player.reset_player();
        player.place(4, 4);
        player.pos.x = c.x;
        read_tick_keys();
        player.control_step();
        player.carrying = c.carrying;
        player.facing = -1;
        player.jumping = 1;
        player.action_latch = true;
        player.target.set(7, 8);
        player.spin = 70;
        game_field->dirty = false;
        const std::string before = grid_text();

        player.knock_down();

        EXPECT_EQ(player.cell.col, c.col);
        EXPECT_EQ(player.pos.x, float(TILE_SIZE * c.col));
        EXPECT_EQ(player.pos.y, FLOOR_Y);
        EXPECT_EQ(player.cell.row, 3);
        EXPECT_EQ(player.vel.x, 0.0f);
        EXPECT_EQ(player.vel.y, 3.0f);
        EXPECT_EQ(player.state, Knocked);
        EXPECT_EQ(player.stun_row, 3);
        EXPECT_EQ(player.spin, 0);
        EXPECT_FALSE(player.carrying);
        EXPECT_EQ(player.facing, -1);
        EXPECT_EQ(player.jumping, 1);
        EXPECT_TRUE(player.action_latch);
        EXPECT_EQ(player.target.col, 7);
        EXPECT_EQ(player.target.row, 8);
        EXPECT_FALSE(game_field->dirty);
        if (c.carrying && inside_grid(c.col, 4)) {
            EXPECT_EQ(at(c.col, 4).type, LooseSnow);
            at(c.col, 4).type = Boulder;
        }
        EXPECT_EQ(grid_text(), before) << "changed another cell";
    }
}

TEST_F(PhysicsTest, KnockDownWhileHelplessStartsAfresh)
{
    Player& player = standing_player();
    player.knock_down();
    // Strike again in a tick whose move crossed into a new row: the row
    // that counts is the one of that tick's control steps.
    int row = 0;
    for (int n = 0; n < 60; ++n) {
        row = cell_of(player.pos.y);
        tick(player);
        if (row < 3 && cell_of(player.pos.y) != row)
            break;
    }
    ASSERT_EQ(player.state, Knocked);
    ASSERT_NE(cell_of(player.pos.y), row);
    player.knock_down();
    EXPECT_EQ(player.state, Knocked);
    EXPECT_EQ(player.vel.y, 3.0f);
    EXPECT_EQ(player.stun_row, row);
    EXPECT_EQ(player.spin, 0);
}

}   // namespace
