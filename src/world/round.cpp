/*
 * Prepares a round; the pockets are carved after generate(), which would overwrite them.
 */
#include "world/round.h"

#include "players/player.h"
#include "presentation/field_image.h"
#include "shell/counters.h"
#include "world/field.h"

static void carve_pocket(const Vec2i& start)
{
    game_field->at(start.col, start.row).type = Empty;
    game_field->at(start.col, start.row + 1).type = Empty;
    // Rock is not loose, so the roof stays and stops blocks falling in.
    game_field->at(start.col, start.row + 2).type = Rock;
}

void start_round()
{
    game_field->generate();
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        players[i]->reset_player();
        players[i]->place(START_CELLS[i].col, START_CELLS[i].row);
        carve_pocket(START_CELLS[i]);
    }
    quit_requested = false;
    round_over = false;
    settle_counter = 0;
    // Drawn last, once the pockets are in the grid.
    draw_field_bitmap();
}
