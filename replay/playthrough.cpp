/*
 * Steps a headless game through the recorded runs, with run_index and played_in_run marking the
 * next input tick.
 */
#include "replay/playthrough.h"

#include "shell/counters.h"

std::int64_t recording_length(const std::vector<InputRun>& runs)
{
    std::int64_t length = 0;
    for (const InputRun& run : runs) {
        // A run of 10 followed by an Esc run of 5 gives 11.
        if (run.input.esc)
            return length + 1;
        length += run.count;
    }
    return length;
}

Playthrough::Playthrough(unsigned seed, const std::vector<InputRun>& input) : game(seed), runs(input)
{
    if (game.ok())
        game.begin_round();
}

Playthrough::Step Playthrough::advance()
{
    // Tested before round_over, so a last tick that decides a round starts no further one.
    if (quit_requested || run_index == runs.size())
        return End;
    if (round_over) {
        game.begin_round();
        ++rounds;
        return NewRound;
    }
    game.tick(runs[run_index].input);
    ++ticks;
    if (++played_in_run == runs[run_index].count) {
        ++run_index;
        played_in_run = 0;
    }
    return Tick;
}
