#ifndef TESTS_SOAK_SOAK_PAD_H
#define TESTS_SOAK_SOAK_PAD_H

#include <cstdint>

#include "players/player.h"
#include "replay/headless.h"
#include "tests/soak/soak_plan.h"

// A seeded generator of the soak's own (splitmix64), so that the game's
// random sequence stays the game's.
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

// Input for one player. In most rounds a climber that plans on the grid
// (walks, jumps onto steps, digs snow and drops it where it makes a step,
// waits for the other player when far ahead); in the others a player that
// mashes, digs, pushes and walks into things at random. It looks at the
// world (read only, but for the trial jumps of the planner, which put back
// what they touch) to choose; every choice comes from its own generator,
// so a seed gives the same game every time.
class SoakPad {
public:
    explicit SoakPad(uint64_t seed) : random(seed) {}
    virtual ~SoakPad() = default;

    // Called when a round begins: picks how this player behaves in it.
    void new_round();
    // The input for the next tick.
    PadInput next(const Player& self, const Player& other);

private:
    enum Doing { Idle, Walk, Jump, Act, Wait, Mash };

    PadInput wander(const Player& self);
    void plan(const Player& self);
    void hold(const PadInput& input, int ticks);

    PadInput climb(const Player& self, const Player& other);
    void decide(const Player& self, const Player& other);
    void start(const Move& move, int col, int floor);
    PadInput drive(const Player& self);

    SoakRandom random;
    bool climber = true;
    int eagerness = 80;   // percent of plans that climb rather than mash
    PadInput held;
    int held_ticks = 0;
    PadInput after;   // input queued to follow the held one
    int after_ticks = 0;
    int direction = 1;   // the way the wanderer is heading
    float last_x = 0.0f;
    int stuck = 0;   // plans in a row without moving sideways

    Doing doing = Idle;
    int ticks_left = 0;
    float goal_x = 0.0f;
    int aim = 0;   // of an action: +1 up, -1 down, 0 ahead
    int dir = 1;   // of an action or a jump
    PadInput mash;
    bool released = false;
    int airborne = 0;
    long round_ticks = 0;
    int best_row = 0;
    long best_tick = 0;   // when the best row last rose
    int idle_plans = 0;   // plans since the best row last rose
    int avoid_col = -1;   // the cell last dug beside: not filled again at once
    int avoid_row = -1;
    Move jobs[MAX_BUILDS];   // builds planned, each to be made at its `to`
    int job_count = 0;
    int job_next = 0;
    int job_plans = 0;          // plans spent on the way to the next build
    unsigned round_noise = 0;   // how the planner breaks ties this round
};

#endif
