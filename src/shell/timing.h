#ifndef SHELL_TIMING_H
#define SHELL_TIMING_H

// The game's pace: every screen performs one step per timer tick.
constexpr int TICKS_PER_SECOND = 50;

// The timer callback, 50 times a second: adds 1 to tick_counter and then to
// settle_counter, and does nothing else.
void ticker();
// The window close hook: sets quit_requested, and does nothing else.
void on_close_button();

#endif
