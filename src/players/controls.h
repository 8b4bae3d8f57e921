#ifndef PLAYERS_CONTROLS_H
#define PLAYERS_CONTROLS_H

// Walking and friction change vel.x by WALK_STEP per control step (two
// control steps a tick); walking accelerates only while |vel.x| < WALK_LIMIT.
// Pixels per tick.
constexpr double WALK_STEP = 0.2;
constexpr float WALK_LIMIT = 2.0f;
// Upward speed at the start of a jump, pixels per tick.
constexpr float JUMP_SPEED = 5.0f;

#endif
