#ifndef SHELL_SCREENS_H
#define SHELL_SCREENS_H

enum ScreenState : int {
    Title = 0,     // scoreboard, waits for a press and release of Enter
    Opening = 1,   // a new round; the doors slide open
    Playing = 2,
    Closing = 3,   // the doors slide shut
};

// Door widths, pixels: closed, the side panels during play, and the slide
// per step.
constexpr int DOORS_CLOSED = 320;
constexpr int DOORS_OPEN = 102;
constexpr int DOOR_STEP = 6;

extern ScreenState screen_state;   // the screen that runs next

// Runs screens, starting with screen_state, until a quit is requested.
void run_screens();

// The play screen's entry, which the headless game runs too after
// open_round: draws field_bitmap, clears round_over, shows the first frame
// and sets tick_counter and settle_counter to 0.
void begin_play();
// One step of play, for one pending timer tick: update_world, 1 taken off
// tick_counter, draw_frame. The caller looks at quit_requested and
// round_over before each step; the play screen takes none once either is set.
void play_step();
// The opening screen's work: the scoreboard, a new round (start_round), then
// the doors slide open over its grid, one step after each call of
// `before_step` (null: no wait), each step drawn into world_bitmap and copied
// to the screen. The doors' last steps leave pixels in world_bitmap beside
// the field that the play screen's frames show, so a headless round start
// draws them too.
void open_round(void (*before_step)());

// Called at every poll of a screen loop while it waits for a tick; null in
// the game. Lets a test play the timer and the keyboard.
using ScreenPollHook = void (*)();
extern ScreenPollHook screen_poll_hook;

// Called at the end of begin_play (a round's first frame is shown and the
// counters are zeroed) and at the end of every play_step; null in the game.
// Let a test copy of the program record what the real loop played.
using PlayHook = void (*)();
extern PlayHook round_begun_hook;
extern PlayHook play_step_hook;

#endif
