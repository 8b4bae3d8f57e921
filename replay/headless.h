#ifndef REPLAY_HEADLESS_H
#define REPLAY_HEADLESS_H

// The game without a display, tick by tick exactly as the play screen runs
// it, for replays, soaks and tests. Needs the library installed without a
// system driver, colour depth 16, and gfx/ and sfx/ in the working directory.

#include <cstdint>

#include "players/input.h"

// What both players (player 1 on joy[0], player 2 on key[]) and Esc do in
// one tick, and how often the timer ticked before it. The play screen runs
// one world tick per timer tick, but when it catches up after a stall the
// timer ticked many times before the first of those world ticks and none
// before the others, and a tick that lands during a settling pass counts
// for the next: the settling pass follows those timer ticks.
struct TickInput {
    PadInput p1;
    PadInput p2;
    bool esc = false;
    std::int64_t timer_ticks = 1;
};

class HeadlessGame {
public:
    // seed_random(seed), a memory bitmap as the screen, then the game's own
    // load_assets. ok() tells whether that worked.
    explicit HeadlessGame(unsigned seed);
    virtual ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool ok() const { return loaded; }

    // What the opening and play screens do before a round's first tick,
    // without their waits: open_round (the scoreboard, start_round, the
    // doors drawn sliding open), then begin_play.
    void begin_round();
    // One tick of play: the input is applied, ticker runs
    // input.timer_ticks times, then one play_step.
    void tick(const TickInput& input);
    // The round has been decided, or Esc was seen.
    bool round_done() const;

private:
    bool loaded = false;
};

// Sets key[] and joy[0] from an input.
void apply_input(const TickInput& input);

#endif
