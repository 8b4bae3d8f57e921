#include "shell/screens.h"

#include <allegro.h>

#include "common/grid.h"
#include "presentation/field_image.h"
#include "presentation/frame.h"
#include "presentation/scoreboard.h"
#include "shell/counters.h"
#include "shell/termination.h"
#include "world/round.h"
#include "world/tick.h"

ScreenState screen_state = Title;
ScreenPollHook screen_poll_hook = nullptr;
PlayHook round_begun_hook = nullptr;
PlayHook play_step_hook = nullptr;

// The door screens show the bottom 480 rows of the world bitmap.
static constexpr int BOTTOM_VIEW_Y = WORLD_HEIGHT - SCREEN_HEIGHT;   // 390
// Stage of the Enter detector at which the title ends.
static constexpr int ENTER_RELEASED = 3;

static void reset_counters()
{
    tick_counter = 0;
    settle_counter = 0;
}

static void poll_once()
{
    end_if_killed();
    if (screen_poll_hook)
        screen_poll_hook();
}

// Spins until a timer tick is pending, then consumes it. A game behind its
// clock finds a tick pending at every call and never polls: a kill is looked
// at before every step all the same, and ends the game within one.
static void wait_for_tick()
{
    end_if_killed();
    while (tick_counter <= 0)
        poll_once();
    --tick_counter;
}

// Moves on a stage per step: Enter seen up, then down, then up again.
static int advance_enter_detector(int stage)
{
    const bool down = key[KEY_ENTER] != 0;
    switch (stage) {
    case 0: return down ? 0 : 1;
    case 1: return down ? 2 : 1;
    case 2: return down ? 2 : 3;
    default: return stage;
    }
}

static void run_title()
{
    reset_counters();
    int stage = 0;
    draw_scoreboard();
    textprintf_ex(panel_bitmap, font, 20, 465, makecol(255, 0, 0), -1, "V " SNOWRACE_VERSION);
    textprintf_centre_ex(panel_bitmap, font, 320, 400, makecol(255, 255, 255), -1, "Press [Enter] To Play");
    // With no pad attached the library's joystick set-up succeeds all the
    // same, and player 1 would stand still in every round with no word why.
    if (num_joysticks == 0)
        textprintf_centre_ex(panel_bitmap, font, 320, 416, makecol(255, 255, 0), -1,
                             "No gamepad found: player 1 needs one");
    while (stage != ENTER_RELEASED) {
        wait_for_tick();
        blit(panel_bitmap, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        stage = advance_enter_detector(stage);
        clear_keybuf();
    }
    screen_state = Opening;
}

// One step of a door animation over the bare grid at the bottom of the shaft.
static void show_doors(int width)
{
    blit(field_bitmap, world_bitmap, 0, 0, FIELD_LEFT, 0, FIELD_WIDTH, field_bitmap->h);
    draw_doors(world_bitmap, width, BOTTOM_VIEW_Y);
    blit(world_bitmap, screen, 0, BOTTOM_VIEW_Y, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT + 10);
}

void open_round(void (*before_step)())
{
    draw_scoreboard();
    start_round();
    draw_field_bitmap();
    reset_counters();
    int width = DOORS_CLOSED;
    while (width > DOORS_OPEN) {
        if (before_step)
            before_step();
        width -= DOOR_STEP;
        show_doors(width);
    }
}

static void run_opening()
{
    open_round(wait_for_tick);
    screen_state = Playing;
}

static void run_closing()
{
    draw_scoreboard();
    reset_counters();
    int width = DOORS_OPEN;
    while (width < DOORS_CLOSED) {
        wait_for_tick();
        width += DOOR_STEP;
        show_doors(width);
    }
    screen_state = Title;
}

void begin_play()
{
    draw_field_bitmap();
    round_over = false;
    draw_frame();
    reset_counters();
    if (round_begun_hook)
        round_begun_hook();
}

void play_step()
{
    update_world();
    --tick_counter;
    draw_frame();
    if (play_step_hook)
        play_step_hook();
}

// Plays until the round is decided (false) or a quit is requested (true).
static bool run_playing()
{
    begin_play();
    for (;;) {
        while (tick_counter > 0 && !round_over) {
            // The steps that catch up with the clock reach no poll.
            end_if_killed();
            if (quit_requested)
                return true;
            play_step();
        }
        if (quit_requested)
            return true;
        if (round_over) {
            screen_state = Closing;
            return false;
        }
        poll_once();
    }
}

void run_screens()
{
    for (;;) {
        switch (screen_state) {
        case Title: run_title(); break;
        case Opening: run_opening(); break;
        case Playing:
            if (run_playing())
                return;
            break;
        case Closing: run_closing(); break;
        }
        if (quit_requested)
            return;
    }
}
