#ifndef SHELL_COUNTERS_H
#define SHELL_COUNTERS_H

#include <atomic>

// The flags and counters that the screens and the world share, all zero at
// start. The first three are shared with the timer callback and the close
// hook too, which run outside the main flow: the main flow reads them
// afresh at every test.
extern std::atomic<int> tick_counter;      // timer ticks not yet consumed by a screen step
extern std::atomic<int> settle_counter;    // timer ticks not yet taken by a settling pass
extern std::atomic<bool> quit_requested;   // the program is to end
// Main flow only: set by the round rules in update_world, cleared by
// start_round and the play screen's entry.
extern bool round_over;   // the current round has been decided

#endif
