/*
 * Holds the two player slots, null at start, and sets a player's starting state; the constructor
 * builds on reset_player.
 */
#include "players/player.h"

Player* players[PLAYER_COUNT] = {nullptr, nullptr};

Player::Player()
{
    target.set(0, 0);
    controller = Keyboard;
    reset_player();
    // Set separately because reset_player keeps wins across rounds.
    wins = 0;
}

void Player::reset_player()
{
    up = down = left = right = jump = action = false;
    jump_sound_pending = false;
    spin = 0;
    carrying = false;
    state = Normal;
    target.set(0, 0);
    feet_right = feet_left = head_right = head_left = Empty;
    wall_left_low = wall_right_low = wall_left_high = wall_right_high = Empty;
    facing = 1;
    jumping = 0;
    action_latch = false;
}
