#include "replay/headless.h"

#include <allegro.h>

#include <vector>

#include <ostream>
#include <string>

#include "players/player.h"
#include "presentation/frame.h"
#include "presentation/scoreboard.h"
#include "presentation/sprites.h"
#include "replay/input_script.h"
#include "shell/counters.h"
#include "support/fixtures.h"
#include "world/field.h"

namespace {

// Scripted players, by tick number.
// Digs the cell below, then drops the snow in front, turning every 16 ticks.
PadInput digger(int t)
{
    PadInput pad;
    const int k = t % 16;
    pad.down = pad.action = k < 2;
    pad.action = pad.action || (k >= 8 && k < 10);
    pad.left = k == 12 && (t / 16) % 2 == 1;
    pad.right = k == 12 && (t / 16) % 2 == 0;
    return pad;
}

// Walks to and fro, jumps, and digs upwards.
PadInput climber(int t)
{
    PadInput pad;
    pad.right = (t / 30) % 2 == 1;
    pad.left = !pad.right;
    pad.jump = t % 25 < 12;
    pad.up = t % 10 < 2;
    pad.action = t % 10 < 2 || t % 10 == 5;
    return pad;
}

PadInput idle(int) { return PadInput(); }

struct RoundCase {
    const char* name;
    const char* tag;   // the test's name
    unsigned seed;
    PadInput (*p1)(int);
    PadInput (*p2)(int);
    int ticks;          // the tick that decides the round
    int winner;         // 0 or 1
    bool block_knock;   // the loser was struck by a block on the way
};

const RoundCase ROUNDS[] = {
    {"player 1 digs through the bottom", "DugThroughTheBottom", 17, digger, idle, 89, 1, false},
    {"a block strikes player 2, who falls out", "StruckByABlock", 6, idle, climber, 97, 0, true},
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

constexpr int TICK_LIMIT = 3000;

class HeadlessRoundTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(HeadlessRoundTest, RoundPlaysOutAsScripted)
{
    const RoundCase& c = GetParam();
    clear_block_list();   // as at program start
    HeadlessGame game(c.seed);
    ASSERT_TRUE(game.ok());
    draw_scoreboard();
    game.begin_round();
    const int loser = 1 - c.winner;
    bool struck_by_block = false;
    int t = 0;
    for (; t < TICK_LIMIT && !game.round_done(); ++t) {
        TickInput input;
        input.p1 = c.p1(t);
        input.p2 = c.p2(t);
        const bool was_normal = players[loser]->is_normal();
        const float shake = game_field->shake_timer;
        game.tick(input);
        if (was_normal && !players[loser]->is_normal() && !(game_field->shake_timer > shake))
            struck_by_block = true;
    }
    EXPECT_EQ(t, c.ticks);
    ASSERT_TRUE(round_over);
    EXPECT_EQ(players[c.winner]->wins, 1);
    EXPECT_EQ(players[loser]->wins, 0);
    EXPECT_LT(players[loser]->cell.row, 0);   // fell out of the bottom
    EXPECT_EQ(struck_by_block, c.block_knock);

    // The view is at the bottom of the shaft, its last row on the screen's.
    EXPECT_EQ(game_field->camera, 480);
    EXPECT_EQ(getpixel(screen, 320, 479), getpixel(world_bitmap, 320, WORLD_HEIGHT - 1));
    // The closing scoreboard shows one win token on the winner's board only.
    draw_scoreboard();
    const int token_x[2] = {250, 350};
    const int win_token = getpixel(actor_sprites[ACTOR_WIN_TOKEN], 14, 10);
    const int empty_token = getpixel(actor_sprites[ACTOR_EMPTY_TOKEN], 14, 10);
    ASSERT_NE(win_token, empty_token);
    EXPECT_EQ(getpixel(panel_bitmap, token_x[c.winner] + 14, 130), win_token);
    EXPECT_EQ(getpixel(panel_bitmap, token_x[loser] + 14, 130), empty_token);
    apply_input(TickInput());
}

INSTANTIATE_TEST_SUITE_P(Rounds, HeadlessRoundTest, ::testing::ValuesIn(ROUNDS),
                         [](const ::testing::TestParamInfo<RoundCase>& round) { return std::string(round.param.tag); });

// The recorded climb: two planning climbers on seed 251; player 1 reaches
// row 27 at tick 3236 and wins, player 2 is still climbing, at row 18.
TEST(HeadlessClimbTest, RoundWonByClimbingToTheTop)
{
    std::vector<InputRun> runs;
    std::string error;
    ASSERT_TRUE(read_input_script(std::string(SOURCE_DIR) + "/tests/replays/climb_to_top.input", runs, error)) << error;
    clear_block_list();
    HeadlessGame game(251);
    ASSERT_TRUE(game.ok());
    game.begin_round();
    long t = 0;
    for (const InputRun& run : runs)
        for (long k = 0; k < run.count && !game.round_done(); ++k, ++t)
            game.tick(run.input);
    ASSERT_TRUE(round_over) << "after " << t << " ticks";
    EXPECT_EQ(t, 3236);
    EXPECT_EQ(players[0]->wins, 1);
    EXPECT_EQ(players[1]->wins, 0);
    EXPECT_GE(players[0]->cell.row, GOAL_ROW);
    EXPECT_EQ(players[1]->cell.row, 18);

    // The view has followed the climbers up the shaft: the screen's top row
    // is the band over the top rows, and player 1's picture is on screen.
    EXPECT_GT(game_field->camera, 800);
    const int view_top = WORLD_HEIGHT - game_field->camera;
    EXPECT_EQ(getpixel(screen, 200, 0), makecol(100, 100, 255));
    const int p1_screen_y = static_cast<int>(ROW0_TOP_Y - players[0]->pos.y) - view_top;
    EXPECT_GE(p1_screen_y, 0);
    EXPECT_LT(p1_screen_y + TILE_SIZE, SCREEN_HEIGHT);
    apply_input(TickInput());
}

}   // namespace
