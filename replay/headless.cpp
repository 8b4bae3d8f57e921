/*
 * Runs the game's own round and step code against a memory bitmap put in place of the library's
 * global screen, with each tick's input written straight into key[] and joy[0]. These globals
 * belong to the whole process, so only one instance may live at a time.
 */
#include "replay/headless.h"

#include <allegro.h>

#include "common/grid.h"
#include "common/random.h"
#include "shell/assets.h"
#include "shell/counters.h"
#include "shell/screens.h"
#include "shell/timing.h"

static BITMAP* saved_screen = nullptr;

HeadlessGame::HeadlessGame(unsigned seed)
{
    seed_random(seed);
    saved_screen = screen;
    screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_bitmap(screen);
    loaded = load_assets();
}

HeadlessGame::~HeadlessGame()
{
    if (loaded)
        free_assets();
    // Must come before the restore: until then screen still points at the constructor's bitmap.
    destroy_bitmap(screen);
    screen = saved_screen;
}

void HeadlessGame::begin_round()
{
    open_round(nullptr);
    begin_play();
}

void apply_input(const TickInput& input)
{
    key[KEY_UP] = input.p2.up;
    key[KEY_DOWN] = input.p2.down;
    key[KEY_LEFT] = input.p2.left;
    key[KEY_RIGHT] = input.p2.right;
    key[KEY_SPACE] = input.p2.jump;
    key[KEY_X] = input.p2.action;
    key[KEY_ESC] = input.esc;
    JOYSTICK_INFO& pad = joy[0];
    pad.stick[0].axis[1].d1 = input.p1.up;
    pad.stick[0].axis[1].d2 = input.p1.down;
    pad.stick[0].axis[0].d1 = input.p1.left;
    pad.stick[0].axis[0].d2 = input.p1.right;
    pad.button[0].b = input.p1.jump;
    pad.button[1].b = input.p1.action;
}

void HeadlessGame::tick(const TickInput& input)
{
    apply_input(input);
    // May run zero times; the step then follows without a new timer tick.
    for (std::int64_t k = 0; k < input.timer_ticks; ++k)
        ticker();
    play_step();
}

bool HeadlessGame::round_done() const { return round_over || quit_requested; }
