#ifndef TESTS_SOAK_SOAK_PAD_H
#define TESTS_SOAK_SOAK_PAD_H

#include <cstdint>

#include "players/player.h"
#include "replay/headless.h"

// A seeded generator of the soak's own (splitmix64), so that the game's
// rand() sequence stays the game's.
class SoakRandom {
public:
    explicit SoakRandom(uint64_t seed) : state(seed) {}
    virtual ~SoakRandom() = default;
    uint64_t next();
    // A number from 0 to n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    uint64_t state;
};

// Input for one player: mostly a climber that digs, carries snow, builds
// steps, pushes blocks and jumps, sometimes random mashing, sometimes idle.
// It looks at the world (read only) to choose; every choice comes from its
// own generator, so a seed gives the same game every time.
class SoakPad {
public:
    explicit SoakPad(uint64_t seed) : random(seed) {}
    virtual ~SoakPad() = default;

    // Called when a round begins: picks how this player behaves in it.
    void new_round();
    // The input for the next tick.
    PadInput next(const Player& self);

private:
    void plan(const Player& self);
    void hold(const PadInput& input, int ticks);

    SoakRandom random;
    int eagerness = 80;      // percent of plans that climb rather than mash
    PadInput held;
    int held_ticks = 0;
    PadInput after;          // input queued to follow the held one
    int after_ticks = 0;
    int direction = 1;       // the way the climber is heading
    float last_x = 0.0f;
    int stuck = 0;           // plans in a row without moving sideways
};

#endif
