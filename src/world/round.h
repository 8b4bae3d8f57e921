#ifndef WORLD_ROUND_H
#define WORLD_ROUND_H

#include "common/vec.h"

// Start cells of player 1 and player 2. start_round makes each and the cell
// above it Empty and the cell two above it a Rock roof.
const Vec2i START_CELLS[2] = {Vec2i(4, 4), Vec2i(10, 4)};

// A player more than this many pixels below camera drops out of the view.
constexpr float LOSE_DISTANCE = 520.0f;

// Sets up a round: a new level (Field::generate), both players reset into
// their start pockets, quit_requested and round_over cleared, settle_counter
// zeroed, field_bitmap redrawn. block_list, the players' velocities and
// wins, the camera and tick_counter are left as they are.
void start_round();

#endif
