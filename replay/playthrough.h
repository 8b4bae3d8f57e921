#ifndef REPLAY_PLAYTHROUGH_H
#define REPLAY_PLAYTHROUGH_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay/headless.h"
#include "replay/input_script.h"

// The ticks a recorded input plays: every run's count, up to and including
// the first tick with Esc held, after which the run ends.
std::int64_t recording_length(const std::vector<InputRun>& runs);

// A recording played from its seed on the headless game, one tick per input
// tick as the play screen plays it. A decided round is followed by the next
// one before the next tick, as the closing, title and opening screens would
// start it (they change nothing in the world but the new level); their
// waits are skipped. After every step the screen holds the frame the game
// shows.
class Playthrough {
public:
    // Loads the assets and starts round 1: the screen holds tick 0's frame.
    // Needs what HeadlessGame needs; ok() tells whether the assets loaded.
    Playthrough(unsigned seed, const std::vector<InputRun>& runs);
    virtual ~Playthrough() = default;
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    bool ok() const { return game.ok(); }

    enum Step { Tick, NewRound, End };
    // Starts the next round when the last tick decided one (NewRound),
    // otherwise plays the next tick (Tick); End once the input is used up
    // or a tick held Esc, and at every call after that.
    Step advance();

    std::int64_t tick() const { return ticks; }     // ticks played so far
    std::int64_t round() const { return rounds; }   // the round on show, from 1

private:
    HeadlessGame game;
    const std::vector<InputRun>& runs;
    std::size_t run_index = 0;
    std::int64_t played_in_run = 0;
    std::int64_t ticks = 0;
    std::int64_t rounds = 1;
};

#endif
