#ifndef WORLD_ROUND_H
#define WORLD_ROUND_H

#include "common/vec.h"

// Start cells of player 1 and player 2; each has an Empty cell above it and
// a Rock roof two above it.
const Vec2i START_CELLS[2] = {Vec2i(4, 4), Vec2i(10, 4)};

// A player more than this many pixels below camera drops out of the view.
constexpr float LOSE_DISTANCE = 520.0f;

// Sets up a round: a new level, both players reset into their start pockets,
// quit_requested and round_over cleared, settling restarted, field_bitmap
// redrawn. Moving blocks, the players' velocities, wins and camera carry over.
void start_round();

#endif
