// The player record: what a new player holds and what a round start resets.

#include "support/fixtures.h"

namespace {

// Both tests share this check, so a fresh Player and one after reset_player() are held to the same
// values. Fields that a reset keeps, such as wins or pos, must stay out of it, or the reset test
// would fail.
void expect_round_start_state(const Player& p)
{
    EXPECT_FALSE(p.up || p.down || p.left || p.right || p.jump || p.action);
    EXPECT_FALSE(p.jump_sound_pending);
    EXPECT_EQ(p.spin, 0);
    EXPECT_FALSE(p.carrying);
    EXPECT_EQ(p.state, Normal);
    EXPECT_TRUE(p.is_normal());
    EXPECT_EQ(p.target.col, 0);
    EXPECT_EQ(p.target.row, 0);
    const CellType probes[] = {p.feet_right,    p.feet_left,      p.head_right,     p.head_left,
                               p.wall_left_low, p.wall_right_low, p.wall_left_high, p.wall_right_high};
    for (CellType probe : probes)
        EXPECT_EQ(probe, Empty);
    EXPECT_EQ(p.facing, 1);
    EXPECT_EQ(p.jumping, 0);
    EXPECT_FALSE(p.action_latch);
}

TEST(PlayerTest, NewPlayerIsAtRestOnTheKeyboardWithNoWins)
{
    const Player p;
    expect_round_start_state(p);
    // From here on come fields that a reset leaves alone, so their starting values are checked
    // only for a new player.
    EXPECT_EQ(p.controller, Keyboard);
    EXPECT_EQ(p.wins, 0);
    EXPECT_EQ(p.pos.x, 0.0f);
    EXPECT_EQ(p.pos.y, 0.0f);
    EXPECT_EQ(p.vel.x, 0.0f);
    EXPECT_EQ(p.vel.y, 0.0f);
    EXPECT_EQ(p.cell.col, 0);
    EXPECT_EQ(p.cell.row, 0);
}

TEST(PlayerTest, ResetClearsTheRoundStateAndKeepsPositionSpeedControllerAndWins)
{
    Player p;
    // Each value set before the reset differs from a new player's checked value, so a field
    // wrongly skipped or wrongly cleared shows up.
    p.pos = Vec2f(10.5f, 20.5f);
    p.vel = Vec2f(1.5f, -2.5f);
    p.cell.set(3, 4);
    p.controller = Joystick;
    p.wins = 4;
    p.stun_timer = 17;
    p.stun_row = 6;
    p.up = p.down = p.left = p.right = p.jump = p.action = true;
    p.jump_sound_pending = p.carrying = p.action_latch = true;
    p.spin = 90;
    p.state = Stunned;
    p.target.set(7, 8);
    p.feet_right = p.feet_left = p.head_right = p.head_left = Rock;
    p.wall_left_low = p.wall_right_low = p.wall_left_high = p.wall_right_high = Rock;
    p.facing = -1;
    p.jumping = 1;

    p.reset_player();

    expect_round_start_state(p);
    // Exact comparison is sound because halves such as 10.5 and -2.5 have exact binary float
    // values.
    EXPECT_EQ(p.pos.x, 10.5f);
    EXPECT_EQ(p.pos.y, 20.5f);
    EXPECT_EQ(p.vel.x, 1.5f);
    EXPECT_EQ(p.vel.y, -2.5f);
    EXPECT_EQ(p.cell.col, 3);
    EXPECT_EQ(p.cell.row, 4);
    EXPECT_EQ(p.controller, Joystick);
    EXPECT_EQ(p.wins, 4);
    // The state went from Stunned back to Normal, yet the timer keeps its 17, so a non-zero
    // stun_timer alone does not mean a stunned player.
    EXPECT_EQ(p.stun_timer, 17);
    EXPECT_EQ(p.stun_row, 6);
}

}   // namespace
