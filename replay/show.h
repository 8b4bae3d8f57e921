#ifndef REPLAY_SHOW_H
#define REPLAY_SHOW_H

#include <vector>

#include "replay/input_script.h"

class LogSink;

// Opens a 640 x 480 window with 16-bit colour and plays the recording in it
// at the game's pace, one tick per tick of the library's 50 Hz timer, each
// tick's frame exactly as the game draws it. Between rounds the doors are
// not shown: the deciding tick's frame is followed by the new round's first
// frame. Keys: Esc ends, Space pauses and resumes, Right plays one step
// while paused, + and - change the speed from 1/4x to 8x. The window title
// gives the tick, the round, the speed and whether the run is paused, over
// or differs from the log. With `expected`, every tick is compared as it is
// played; at the first differing tick (state text on standard error) the
// run stops there and waits for Esc. The run's end waits for Esc as well.
// Needs the library installed with a system driver (a display) and nothing
// else set up. Returns the runner's exit status: 0, 1 after a difference,
// 2 when no window, timer or assets can be had.
int show_recording(unsigned seed, const std::vector<InputRun>& runs, LogSink* expected);

#endif
