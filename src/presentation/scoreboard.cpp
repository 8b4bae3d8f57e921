/*
 * Paints the scoreboard into panel_bitmap and copies its two halves onto another bitmap as sliding
 * doors. The doors show whatever the last draw_scoreboard left there, so a changed win count
 * appears only after another call to it. Rows of BOARDS and players are matched by index.
 */
#include "presentation/scoreboard.h"

#include <allegro.h>

#include "common/grid.h"
#include "players/player.h"
#include "presentation/sprites.h"

BITMAP* panel_bitmap = nullptr;

static constexpr int PANEL_CENTRE = SCREEN_WIDTH / 2;
static constexpr int HEADER_BOTTOM = 100;
static constexpr int TOKEN_FIRST_Y = 120;
static constexpr int TOKEN_PITCH = 25;
static constexpr int TOKEN_SLOTS = 5;

struct Board {
    const char* name;
    int text_x;
    int token_x;
    int count_colour[3];
};

static const Board BOARDS[PLAYER_COUNT] = {
    {"PLAYER 1", 270, 250, {255, 0, 0}},
    {"PLAYER 2", 370, 350, {0, 0, 255}},
};

static void draw_token(int entry, int x, int y)
{
    masked_blit(actor_sprites[entry], panel_bitmap, 0, 0, x, y, TILE_SIZE, TILE_SIZE);
}

static void draw_board(const Board& board, int wins)
{
    const int white = makecol(255, 255, 255);
    const int count = makecol(board.count_colour[0], board.count_colour[1], board.count_colour[2]);
    textprintf_centre_ex(panel_bitmap, font, board.text_x, 50, white, -1, "%s", board.name);
    textprintf_centre_ex(panel_bitmap, font, board.text_x, 80, count, -1, "WINS %d/5", wins);

    // Tokens past the bottom of the panel would be clipped away entirely.
    int y = TOKEN_FIRST_Y;
    for (int k = 0; k < wins && y < SCREEN_HEIGHT; ++k, y += TOKEN_PITCH)
        draw_token(ACTOR_WIN_TOKEN, board.token_x, y);
    // y carries on from the win tokens: 2 wins put the empty slots at 170, 195 and 220. Five or
    // more wins add none, and a negative count gives five.
    for (int k = wins < 0 ? 0 : wins; k < TOKEN_SLOTS; ++k, y += TOKEN_PITCH)
        draw_token(ACTOR_EMPTY_TOKEN, board.token_x, y);
}

void draw_scoreboard()
{
    rectfill(panel_bitmap, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(100, 100, 120));
    rectfill(panel_bitmap, 0, 0, SCREEN_WIDTH, HEADER_BOTTOM, makecol(0, 0, 0));
    for (int i = 0; i < PLAYER_COUNT; ++i)
        draw_board(BOARDS[i], players[i]->wins);
}

void draw_doors(BITMAP* dest, int width, int y)
{
    blit(panel_bitmap, dest, PANEL_CENTRE - width, 0, 0, y, width, SCREEN_HEIGHT);
    // This half is copied at full width whatever the opening: at width 100 it starts at column 540
    // and clipping drops what passes the right edge.
    blit(panel_bitmap, dest, PANEL_CENTRE, 0, SCREEN_WIDTH - width, y, PANEL_CENTRE, SCREEN_HEIGHT);
}
