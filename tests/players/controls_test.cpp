// Reading the controls and acting on them: walking, aiming, shovelling,
// dropping, pushing and jumping. Player 1 is driven through joy[0], player 2
// through key[].

#include <string>
#include <vector>

#include "players/input.h"
#include "presentation/sound_bank.h"
#include "support/fixtures.h"

namespace {

// Adds a standing player 2 to the shared fixture. The cells must be painted and the inputs
// released before standing_player is called, since its tick looks for the floor and would act on a
// held key; the tests press their keys after it.
class ControlsTest : public PlayerTest {
protected:
    // Player 2 on the floor at (4, 4): feet on row 3, body in row 4, after
    // one idle tick that finds the floor.
    Player& standing_player()
    {
        Player& player = p2();
        player.reset_player();
        player.vel = Vec2f();
        player.place(4, 4);
        tick(player);
        return player;
    }
};

// The order of expected is up, down, left, right, jump, action, the same as the indices in
// InputCase::input. Taking the array by reference makes the compiler insist on six values.
bool inputs_equal(const Player& p, const bool (&expected)[6])
{
    const bool read[6] = {p.up, p.down, p.left, p.right, p.jump, p.action};
    for (int k = 0; k < 6; ++k)
        if (read[k] != expected[k])
            return false;
    return true;
}

TEST_F(ControlsTest, EachInputComesFromItsKeyOrJoystickValue)
{
    struct InputCase {
        const char* name;
        int player;   // 0: player 1 (joystick), 1: player 2 (keyboard)
        // A plain function pointer is enough, because the lambdas capture nothing: joy and key are
        // globals.
        void (*press)();
        int input;   // up, down, left, right, jump, action
    };
    const InputCase cases[] = {
        {"stick up", 0, [] { joy[0].stick[0].axis[1].d1 = 1; }, 0},
        {"stick down", 0, [] { joy[0].stick[0].axis[1].d2 = 1; }, 1},
        {"stick left", 0, [] { joy[0].stick[0].axis[0].d1 = 1; }, 2},
        {"stick right", 0, [] { joy[0].stick[0].axis[0].d2 = 1; }, 3},
        {"button 0", 0, [] { joy[0].button[0].b = 1; }, 4},
        {"button 1", 0, [] { joy[0].button[1].b = 1; }, 5},
        {"up arrow", 1, [] { key[KEY_UP] = 1; }, 0},
        {"down arrow", 1, [] { key[KEY_DOWN] = 1; }, 1},
        {"left arrow", 1, [] { key[KEY_LEFT] = 1; }, 2},
        {"right arrow", 1, [] { key[KEY_RIGHT] = 1; }, 3},
        {"space", 1, [] { key[KEY_SPACE] = 1; }, 4},
        {"x", 1, [] { key[KEY_X] = 1; }, 5},
    };
    const bool none[6] = {};
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        release_inputs();
        c.press();
        // Just one input is expected to be set, so a key that also drove a second input would fail
        // the case.
        bool expected[6] = {};
        expected[c.input] = true;
        Player& reader = *players[c.player];
        Player& other = *players[1 - c.player];
        // The keyboard reaches control_step through the copy taken here, so a key written to key[]
        // counts only after this call. The joystick values are written into joy[0] by hand, and
        // this test does not poll, which could overwrite them.
        read_tick_keys();
        reader.control_step();
        read_tick_keys();
        other.control_step();
        EXPECT_TRUE(inputs_equal(reader, expected));
        EXPECT_TRUE(inputs_equal(other, none)) << "read the other player's controls";
    }
}

// The keyboard driver changes key[] from its own thread at any moment: both
// control steps of a tick read the keys as the tick took them.
TEST_F(ControlsTest, BothControlStepsOfATickReadTheKeysTheTickTook)
{
    Player& player = standing_player();
    release_inputs();
    key[KEY_LEFT] = 1;
    // From here on the tick's copy holds Left alone, whatever happens to key[].
    read_tick_keys();
    key[KEY_LEFT] = 0;   // released, and Right pressed, within the tick
    key[KEY_RIGHT] = 1;
    player.control_step();
    player.move_step();
    const bool left_held[6] = {false, false, true, false, false, false};
    EXPECT_TRUE(inputs_equal(player, left_held));
    EXPECT_LT(player.vel.x, 0.0f) << "walked left on both steps";
}

TEST_F(ControlsTest, UpWinsOverDownAndLeftOverRight)
{
    paint(4, 5, {"s"});   // above the body: the up target
    paint(4, 3, {"s"});   // the floor: the down target
    Player& player = standing_player();
    key[KEY_UP] = key[KEY_DOWN] = key[KEY_LEFT] = key[KEY_RIGHT] = 1;
    read_tick_keys();
    player.control_step();
    // Row 5 is the cell above the body in row 4; had Down won, the target would be row 3.
    EXPECT_EQ(player.target.col, 4);
    EXPECT_EQ(player.target.row, 5);
    // One control step from rest adds 0.2 towards the left. Had Right been applied as well, the
    // two would have cancelled out or left the player facing right.
    EXPECT_NEAR(player.vel.x, -0.2f, 1e-6);
    EXPECT_EQ(player.facing, -1);
}

TEST_F(ControlsTest, TargetIsAheadOrAboveOrBelowAndCarryingAlwaysAimsAhead)
{
    struct AimCase {
        const char* name;
        float x;
        int facing;
        int aim_key;   // 0 for none
        bool carrying;
        int col;
        int row;
    };
    // Worked columns, with tiles 29 pixels wide: for "left", 116 - 24 = 92 lies in column 3;
    // beyond the grid, -10 - 24 = -34 gives -1. In the "up, centre" case the middle is at 130.5 +
    // 14.5 = 145 = 5 * 29, the very first pixel of column 5. Targets outside columns 0 to 14 are
    // reported as they are, not clamped.
    const AimCase cases[] = {
        {"right", 116.0f, 1, 0, false, 5, 4},
        {"left", 116.0f, -1, 0, false, 3, 4},
        {"up", 116.0f, 1, KEY_UP, false, 4, 5},
        {"down", 116.0f, -1, KEY_DOWN, false, 4, 3},
        {"up, centre in column 5", 116.0f + 14.5f, 1, KEY_UP, false, 5, 5},
        {"carrying with up held", 116.0f, -1, KEY_UP, true, 3, 4},
        {"carrying with down held", 116.0f, 1, KEY_DOWN, true, 5, 4},
        // c() truncates toward zero: x - 24 from -29 to 0 gives column 0.
        {"left, left edge in column 0", 20.0f, -1, 0, false, 0, 4},
        {"left, beyond the grid", -10.0f, -1, 0, false, -1, 4},
        {"right, beyond the grid", 383.0f, 1, 0, false, 15, 4},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        release_inputs();
        Player& player = p2();
        player.place(4, 4);
        // Set after place, which puts the player at the column's own x. No tick runs in between,
        // so the position and facing are just those of the case when control_step aims.
        player.pos.x = c.x;
        player.facing = c.facing;
        player.carrying = c.carrying;
        if (c.aim_key)
            key[c.aim_key] = 1;
        read_tick_keys();
        player.control_step();
        EXPECT_EQ(player.target.col, c.col);
        EXPECT_EQ(player.target.row, c.row);
    }
}

// A press of action by player 2 at (4, 4) on the floor of row 3, seen in
// columns 2 to 6 and rows 5 to 3 (the player's body cell is the middle of
// the middle line).
struct ActionCase {
    const char* name;
    int facing;
    std::vector<int> keys;   // held besides X
    bool carrying;
    // Top line first: row 5, row 4, row 3. Character 2 of each line is the player's own column 4,
    // so the cell ahead is character 3 facing right and character 1 facing left.
    const char* before[3];
    const char* after[3];
    bool carrying_after;
    std::vector<std::string> sounds;
    CellType rolling;   // the block set rolling, Empty for none
};

// One case a line, as the table reads best.
// clang-format off
const ActionCase ACTION_CASES[] = {
    {"shovel snow ahead", 1, {}, false, {".....", "...s.", "RRRRR"}, {".....", ".....", "RRRRR"}, true, {"shovel"}, Empty},
    {"drop into an empty cell", 1, {}, true, {".....", ".....", "RRRRR"}, {".....", "...L.", "RRRRR"}, false, {}, Empty},
    {"shovel while carrying", 1, {}, true, {".....", "...s.", "RRRRR"}, {".....", "...s.", "RRRRR"}, true, {}, Empty},
    {"drop onto rock", 1, {}, true, {".....", "...R.", "RRRRR"}, {".....", "...R.", "RRRRR"}, true, {}, Empty},
    {"empty hands, empty cell", 1, {}, false, {".....", ".....", "RRRRR"}, {".....", ".....", "RRRRR"}, false, {}, Empty},
    {"rock", 1, {}, false, {".....", "...R.", "RRRRR"}, {".....", "...R.", "RRRRR"}, false, {}, Empty},
    {"ledge", 1, {}, false, {".....", "...=.", "RRRRR"}, {".....", "...=.", "RRRRR"}, false, {}, Empty},
    {"loose snow", -1, {}, false, {".....", ".L...", "RRRRR"}, {".....", ".L...", "RRRRR"}, false, {}, Empty},
    {"reserved", 1, {}, false, {".....", "...X.", "RRRRR"}, {".....", "...X.", "RRRRR"}, false, {}, Empty},
    {"push boulder right", 1, {}, false, {".....", "...B.", "RRRRR"}, {".....", "....X", "RRRRR"}, false, {"roll"}, Boulder},
    {"push stone left", -1, {}, false, {".....", ".S...", "RRRRR"}, {".....", "X....", "RRRRR"}, false, {"roll"}, Stone},
    {"push ice right", 1, {}, false, {".....", "...I.", "RRRRR"}, {".....", "....X", "RRRRR"}, false, {"roll"}, Ice},
    {"push into a reserved cell", 1, {}, false, {".....", "...BX", "RRRRR"}, {".....", "...BX", "RRRRR"}, false, {}, Empty},
    {"push into snow", -1, {}, false, {".....", "sI...", "RRRRR"}, {".....", "sI...", "RRRRR"}, false, {}, Empty},
    {"shovel the floor", 1, {KEY_DOWN}, false, {".....", ".....", "RRsRR"}, {".....", ".....", "RR.RR"}, true, {"shovel"}, Empty},
    {"push the cell above", 1, {KEY_UP}, false, {"..B..", ".....", "RRRRR"}, {"...X.", ".....", "RRRRR"}, false, {"roll"}, Boulder},
    {"push the floor left", -1, {KEY_DOWN}, false, {".....", ".....", "RRSRR"}, {".....", ".....", "RRSRR"}, false, {}, Empty},
    {"carrying drops ahead, not above", 1, {KEY_UP}, true, {".....", ".....", "RRRRR"}, {".....", "...L.", "RRRRR"}, false, {}, Empty},
    {"up and down shovel above", 1, {KEY_UP, KEY_DOWN}, false, {"..s..", ".....", "RRsRR"}, {".....", ".....", "RRsRR"}, true, {"shovel"}, Empty},
};
// clang-format on

TEST_F(ControlsTest, ActionPressChangesTheTargetCellOrNothingButIsAlwaysUsedUp)
{
    // A push empties the target cell, reserves the one beyond it in the facing direction (X) and
    // starts a block. "push boulder right" takes B from column 5, reserves column 6 and adds one
    // Boulder to block_list. "push the cell above" does the same in row 5, from column 4 to column
    // 5.
    for (const ActionCase& c : ACTION_CASES) {
        SCOPED_TRACE(c.name);
        game_field->clear_cells();
        paint(0, 3, {"RRRRRRRRRRRRRRR"});
        // Painted over the full floor of the line before, so a case can open or change the floor
        // in columns 2 to 6. The row given to paint is that of the last line.
        paint(2, 3, {c.before[0], c.before[1], c.before[2]});
        clear_blocks();
        release_inputs();
        Player& player = standing_player();
        // Facing and carrying are set after standing_player, which resets the player.
        player.facing = c.facing;
        player.carrying = c.carrying;
        // Cleared after the painting and the idle tick, so that the check below sees only what the
        // press did. The sound log starts here for the same reason.
        game_field->dirty = false;
        SoundLog sounds;

        key[KEY_X] = 1;
        for (int k : c.keys)
            key[k] = 1;
        read_tick_keys();
        // No move step follows, so the player stays put and the new block is still seen with its
        // starting speed.
        player.control_step();

        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(row_text(5 - line).substr(2, 5), c.after[line]) << "row " << 5 - line;
        EXPECT_EQ(player.carrying, c.carrying_after);
        // Expected in every case, also where no cell changed: the press itself marks the field
        // dirty.
        EXPECT_TRUE(game_field->dirty);
        EXPECT_TRUE(player.action_latch);
        EXPECT_EQ(sounds.names(), c.sounds);
        if (c.rolling == Empty) {
            EXPECT_EQ(block_list.size(), 0u);
        } else {
            // An ASSERT, because the lines below index block_list[0].
            ASSERT_EQ(block_list.size(), 1u);
            EXPECT_EQ(block_list[0].type, c.rolling);
            EXPECT_EQ(block_list[0].state, Rolling);
            EXPECT_EQ(block_list[0].vel.x, 1.5f * c.facing);
        }
    }
}

TEST_F(ControlsTest, HoldingActionFiresOnceAndANewPressNeedsARelease)
{
    paint(5, 4, {"s"});
    Player& player = standing_player();
    key[KEY_X] = 1;
    tick(player);
    ASSERT_TRUE(player.carrying);
    ASSERT_EQ(at(5, 4).type, Empty);
    game_field->dirty = false;
    // If a held key fired again, the second action would drop the load back into the empty cell at
    // (5, 4).
    for (int n = 0; n < 5; ++n)
        tick(player);
    EXPECT_TRUE(player.carrying) << "dropped while the press was held";
    EXPECT_EQ(at(5, 4).type, Empty);
    EXPECT_FALSE(game_field->dirty);

    // One tick with the key up clears action_latch, which lets the next press act. That press
    // drops the load as LooseSnow, not as the Snow that was shovelled.
    key[KEY_X] = 0;
    tick(player);
    EXPECT_FALSE(player.action_latch);
    key[KEY_X] = 1;
    tick(player);
    EXPECT_FALSE(player.carrying);
    EXPECT_EQ(at(5, 4).type, LooseSnow);
}

TEST_F(ControlsTest, ActionOutsideTheGridChangesNothing)
{
    struct EdgeCase {
        const char* name;
        float x;
        int facing;
        int aim_key;
        bool carrying;
        int block_col;   // a Boulder put here in the body row, or -1
    };
    // The drops aim at columns 15 and -1. The pushes from 377 and 29 aim at a Boulder inside the
    // grid, in column 14 or 0, whose next cell lies outside.
    const EdgeCase cases[] = {
        {"drop beyond the right side", 383.0f, 1, 0, true, -1},
        {"drop beyond the left side", -10.0f, -1, 0, true, -1},
        {"push from column 14 to the right", 377.0f, 1, 0, false, 14},
        {"push from column 0 to the left", 29.0f, -1, 0, false, 0},
        {"push above the top row", 116.0f, 1, KEY_UP, false, -1},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        game_field->clear_cells();
        paint(0, 3, {"RRRRRRRRRRRRRRR"});
        clear_blocks();
        release_inputs();
        Player& player = p2();
        const int row = c.aim_key ? 29 : 4;   // at the top, the up target is row 30
        if (c.aim_key)
            paint(0, 28, {"RRRRRRRRRRRRRRR"});
        player.place(4, row);
        player.pos.x = c.x;
        if (c.block_col >= 0)
            at(c.block_col, row).type = Boulder;
        player.facing = c.facing;
        player.carrying = c.carrying;
        // A copy of the whole grid, so a write to a wrong cell anywhere in it shows up, not just
        // one near the player.
        std::vector<std::string> before;
        for (int r = 0; r < FIELD_ROWS; ++r)
            before.push_back(row_text(r));
        key[KEY_X] = 1;
        if (c.aim_key)
            key[c.aim_key] = 1;
        read_tick_keys();
        player.control_step();
        // Checks the case itself: either the target or the cell a push would move into has to be
        // outside, or the case would prove nothing.
        EXPECT_FALSE(inside_grid(player.target.col, player.target.row)
                     && inside_grid(player.target.col + player.facing, player.target.row))
            << "the case does not reach outside the grid";
        for (int r = 0; r < FIELD_ROWS; ++r)
            EXPECT_EQ(row_text(r), before[r]) << "row " << r;
        EXPECT_EQ(player.carrying, c.carrying);
        EXPECT_EQ(block_list.size(), 0u);
        EXPECT_TRUE(player.action_latch);
    }
}

TEST_F(ControlsTest, JumpStartsFromAnyNonEmptyFloor)
{
    // A space stands for no floor, as paint takes a dot for an empty cell. The other characters
    // are floors that must allow a jump, the reserved cell (X) and the ledge (=) among them.
    const char floors[] = "sBSRIL X=";
    for (const char* f = floors; *f; ++f) {
        const bool in_the_air = *f == ' ';
        SCOPED_TRACE(in_the_air ? std::string("no floor") : std::string(1, *f));
        game_field->clear_cells();
        paint(0, 3, {"RRRRRRRRRRRRRRR"});
        // The temporary string behind c_str() lives until the end of this statement, long enough
        // for paint to read it.
        paint(4, 3, {in_the_air ? "." : std::string(1, *f).c_str()});
        release_inputs();
        Player& player = standing_player();
        // Taken after the idle tick, so the change measured below is that of the jump tick alone:
        // a rise of 4.8, or a further fall without a floor.
        const float y = player.pos.y;
        key[KEY_SPACE] = 1;
        tick(player);
        EXPECT_EQ(player.jump_sound_pending, !in_the_air);
        EXPECT_EQ(player.jumping, in_the_air ? 0 : 1);
        if (in_the_air)
            EXPECT_LT(player.pos.y, y);
        else
            EXPECT_NEAR(player.pos.y - y, 4.8f, 1e-4);
    }
}

TEST_F(ControlsTest, ReleasingJumpHalvesOnlyARiseAndANewJumpNeedsANewPress)
{
    Player& player = standing_player();
    key[KEY_SPACE] = 1;
    tick(player);
    key[KEY_SPACE] = 0;
    read_tick_keys();
    player.control_step();
    // The jump's speed of 4.8 is halved to 2.4. Only control steps run here, so no fall from a
    // move step blurs the figure.
    EXPECT_NEAR(player.vel.y, 2.4f, 1e-5);
    read_tick_keys();
    player.control_step();
    EXPECT_NEAR(player.vel.y, 2.4f, 1e-5) << "halved twice";
    EXPECT_EQ(player.jumping, 0);

    // Falling: a release only clears jumping.
    player.vel.y = -1.0f;
    player.jumping = 1;
    read_tick_keys();
    player.control_step();
    // A release that halved falls too would give -0.5.
    EXPECT_EQ(player.vel.y, -1.0f);
    EXPECT_EQ(player.jumping, 0);

    // Held through the landing: no second jump until pressed again.
    game_field->clear_cells();
    paint(0, 3, {"RRRRRRRRRRRRRRR"});
    Player& again = standing_player();
    key[KEY_SPACE] = 1;
    // Long enough for the jump to end and the player to come to rest with Space still held.
    for (int n = 0; n < 80; ++n)
        tick(again);
    // The first jump set this flag and nothing here plays the sound, so it is cleared by hand to
    // show whether the next tick jumps.
    again.jump_sound_pending = false;
    const float rest = again.pos.y;
    tick(again);
    EXPECT_EQ(again.pos.y, rest);
    EXPECT_FALSE(again.jump_sound_pending);
}

TEST_F(ControlsTest, ControllerNeitherKeyboardNorJoystickNeverActs)
{
    paint(4, 5, {"s"});   // the up target
    Player& player = standing_player();
    // A value outside the two controllers in use, set after the idle tick has put the player on
    // the floor.
    player.controller = static_cast<Controller>(2);
    player.vel.x = 1.0f;
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 1;
    joy[0].stick[0].axis[0].d1 = joy[0].stick[0].axis[1].d1 = 1;
    joy[0].button[0].b = joy[0].button[1].b = 1;
    game_field->dirty = false;
    const float x = player.pos.x;
    for (int n = 0; n < 5; ++n)
        tick(player);
    const bool none[6] = {};
    EXPECT_TRUE(inputs_equal(player, none));
    EXPECT_EQ(player.vel.x, 1.0f) << "friction or walking";
    // Five ticks at an unchanged speed of 1.0. Friction would have shortened the way and a walking
    // step would have altered it.
    EXPECT_EQ(player.pos.x, x + 5.0f);
    EXPECT_EQ(player.vel.y, 0.0f);
    // Up and action are both held, so a player reading either device would have shovelled this
    // cell.
    EXPECT_EQ(at(4, 5).type, Snow);
    EXPECT_FALSE(player.carrying);
    EXPECT_FALSE(game_field->dirty);
}

TEST_F(ControlsTest, HelplessPlayerReadsNoInput)
{
    Player& player = standing_player();
    // Knocked down before the keys are pressed, so none of them is seen by an able player first.
    player.knock_down();
    key[KEY_RIGHT] = key[KEY_X] = key[KEY_SPACE] = 1;
    for (int n = 0; n < 5; ++n)
        tick(player);
    const bool none[6] = {};
    EXPECT_TRUE(inputs_equal(player, none));
    EXPECT_EQ(player.vel.x, 0.0f);
    // The held X has not been used up either: the latch stays clear while the player is helpless.
    EXPECT_FALSE(player.action_latch);
    EXPECT_EQ(player.jumping, 0);
}

}   // namespace
