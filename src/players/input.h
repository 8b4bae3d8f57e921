#ifndef PLAYERS_INPUT_H
#define PLAYERS_INPUT_H

// The six inputs of one player in one tick.
struct PadInput {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool jump = false;
    bool action = false;
};

// Player 2's keys and Esc as the current world tick reads them. The
// library's keyboard driver changes key[] from a thread of its own at any
// moment, so update_world takes them once per tick (beside poll_joystick,
// which does the same for the pad) and both control steps of the tick read
// this copy, never key[] itself: a tick sees one keyboard state.
struct TickKeys {
    PadInput pad;
    bool esc = false;
};
extern TickKeys tick_keys;

// Copies the seven keys from key[] into tick_keys.
void read_tick_keys();

#endif
