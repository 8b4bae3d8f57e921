/*
 * Copies key[] into the shared tick_keys, turning nonzero entries into true; each call overwrites
 * all seven values.
 */
#include "players/input.h"

#include <allegro.h>

TickKeys tick_keys;

void read_tick_keys()
{
    tick_keys.pad.up = key[KEY_UP] != 0;
    tick_keys.pad.down = key[KEY_DOWN] != 0;
    tick_keys.pad.left = key[KEY_LEFT] != 0;
    tick_keys.pad.right = key[KEY_RIGHT] != 0;
    tick_keys.pad.jump = key[KEY_SPACE] != 0;
    tick_keys.pad.action = key[KEY_X] != 0;
    tick_keys.esc = key[KEY_ESC] != 0;
}
