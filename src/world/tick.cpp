#include "world/tick.h"

#include <allegro.h>

#include "common/random.h"
#include "common/rounding.h"

#include "players/input.h"
#include "players/player.h"
#include "presentation/field_image.h"
#include "presentation/playback.h"
#include "shell/counters.h"
#include "world/block.h"
#include "world/field.h"
#include "world/round.h"
#include "world/settle.h"

// Screen offsets of the quake shake: -SHAKE_RANGE / 2 .. SHAKE_RANGE / 2 - 1.
static constexpr int SHAKE_RANGE = 60;
// A new offset is drawn whenever the truncated timer is a multiple of this.
static constexpr int SHAKE_PERIOD = 10;
// A block hits a player when their corners are this close, pixels.
static constexpr float HIT_REACH_Y = 29.0f;
static constexpr float HIT_REACH_X = 24.0f;

int settle_check_read = 0;

static void read_quit_key()
{
    if (tick_keys.esc)
        quit_requested = true;
}

// The item in the cell beside the player's target, at the height of its body.
static void touch_quake_item(Player& player, Player& opponent)
{
    const int col = player.target.col - player.facing;
    const int row = player.cell.row + 1;
    if (!inside_grid(col, row) || game_field->at(col, row).item != QuakeItem)
        return;
    game_field->at(col, row).item = NO_ITEM;
    game_field->mark_dirty();
    opponent.knock_down();
    game_field->trigger_quake();
    play_game_sample(quake_sample);
}

static void apply_lose_rule(const Player& player, Player& opponent)
{
    // The distance is a float difference, rounded before it is compared on every target.
    const float below_view = round_to_float(static_cast<float>(game_field->camera) - player.pos.y);
    const bool dropped_out = below_view > LOSE_DISTANCE || player.cell.row < 0;
    if (dropped_out && !round_over) {
        opponent.wins += 1;
        round_over = true;
    }
}

static void apply_win_rule(Player& player)
{
    if (player.cell.row >= GOAL_ROW && !round_over) {
        player.wins += 1;
        round_over = true;
    }
}

static void count_down_shake()
{
    Field& field = *game_field;
    if (field.shake_timer <= 0)
        return;
    // Timer and offset hold whole numbers far below 2^24: exact as floats
    // at any precision, so they need no rounding.
    if (static_cast<int>(field.shake_timer) % SHAKE_PERIOD == 0)
        field.shake_offset = static_cast<float>(draw_random() % SHAKE_RANGE - SHAKE_RANGE / 2);
    field.shake_timer -= 1.0f;
}

static void play_jump_sound(Player& player)
{
    if (!player.jump_sound_pending)
        return;
    player.jump_sound_pending = false;
    play_game_sample(jump_sample);
}

// The round rules read cell.row from the control steps, before the move,
// and pos from after it.
static void player_pass(Player& player, Player& opponent)
{
    if (round_over)
        return;
    player.control_step();
    player.move_step();
    touch_quake_item(player, opponent);
    apply_lose_rule(player, opponent);   // before the win rule: a pass that loses cannot win
    apply_win_rule(player);
    count_down_shake();
    play_jump_sound(player);
}

static bool block_hits(const Block& block, const Player& player)
{
    // Each float difference is rounded before it is compared or added to,
    // as a float on every target.
    constexpr float SIDE_GAP = TILE_SIZE - HIT_REACH_X;
    const float block_low = round_to_float(block.pos.y - HIT_REACH_Y);
    const float player_low = round_to_float(player.pos.y - HIT_REACH_Y);
    const float block_left = round_to_float(block.pos.x - TILE_SIZE);
    const float player_left = round_to_float(player.pos.x - SIDE_GAP);
    const float player_reach = round_to_float(round_to_float(player.pos.x - TILE_SIZE) + SIDE_GAP);
    return block_low <= player.pos.y && player_low <= block.pos.y && block_left <= player_left
        && player_reach <= block.pos.x;
}

// Steps every block, newest first; rested ones leave the list in place.
static void block_pass()
{
    std::size_t i = 0;
    while (i < block_list.size()) {
        Block& block = block_list[i];
        block.step_block();
        if (block.state == Resting) {
            block_list.erase(i);
            continue;
        }
        for (Player* player : players)
            if (block_hits(block, *player))
                player->knock_down();
        ++i;
    }
}

// Paced by elapsed timer ticks, not by world ticks. The counter is read
// once, and the pass takes off what it read: a timer tick that lands during
// the pass counts towards the next one. After a stall the first check still
// takes the whole count.
static void settle_step()
{
    const int elapsed = settle_counter;
    settle_check_read = elapsed;
    if (elapsed < SETTLE_PERIOD)
        return;
    if (settle_field())
        draw_field_bitmap();   // the cells just emptied and reserved show this tick
    settle_counter -= elapsed;
}

void update_world()
{
    read_tick_keys();   // both control steps of this tick see one keyboard state
    read_quit_key();
    poll_joystick();   // and one joystick state
    player_pass(*players[0], *players[1]);
    player_pass(*players[1], *players[0]);
    block_pass();
    settle_step();
}
