#ifndef PLAYERS_CONTROLS_H
#define PLAYERS_CONTROLS_H

// Walking and friction change vel.x by WALK_STEP per control step (two
// control steps a tick); walking accelerates only while |vel.x| < WALK_LIMIT.
// Pixels per tick.
constexpr double WALK_STEP = 0.2;
constexpr float WALK_LIMIT = 2.0f;
// Upward speed at the start of a jump, pixels per tick.
constexpr float JUMP_SPEED = 5.0f;

// Player 2's keys and Esc as the current world tick reads them. The
// library's keyboard driver changes key[] from a thread of its own at any
// moment, so update_world takes them once per tick (beside poll_joystick,
// which does the same for the pad) and both control steps of the tick read
// this copy, never key[] itself: a tick sees one keyboard state.
struct TickKeys {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool jump = false;
    bool action = false;
    bool esc = false;
};
extern TickKeys tick_keys;

// Copies the seven keys from key[] into tick_keys.
void read_tick_keys();

#endif
