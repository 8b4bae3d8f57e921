#ifndef SHELL_TIMING_H
#define SHELL_TIMING_H

#include <atomic>

// The game's pace: every screen performs one step per timer tick.
constexpr int TICKS_PER_SECOND = 50;

// Shared with the timer callback and the close hook, which run outside the
// main flow; the main flow reads them afresh at every test.
extern std::atomic<int> tick_counter;     // timer ticks not yet consumed by a screen step
extern std::atomic<int> settle_counter;   // timer ticks since the last settling pass
extern std::atomic<bool> quit_requested;  // the program is to end

// The timer callback, 50 times a second: adds 1 to both counters.
void ticker();
// The window close hook: requests the end of the program.
void on_close_button();

#endif
