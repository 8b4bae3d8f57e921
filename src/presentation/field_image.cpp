#include "presentation/field_image.h"

#include <allegro.h>

#include "common/grid.h"
#include "shell/assets.h"
#include "world/field.h"

// The backdrop overhangs its cell by this many pixels on every side.
static constexpr int BACKDROP_OVERHANG = (BACKDROP_SIZE - TILE_SIZE) / 2;
// The band hides rows 27 to 29 and all of row 26 but its lowest line.
static constexpr int BAND_BOTTOM = 114;

void draw_field_bitmap()
{
    rectfill(field_bitmap, 0, 0, FIELD_WIDTH, WORLD_HEIGHT, makecol(255, 255, 255));

    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            if (game_field->at(col, row).type != Snow)
                masked_blit(backdrop_sprite, field_bitmap, 0, 0, TILE_SIZE * col - BACKDROP_OVERHANG,
                            TOP_ROW_Y - BACKDROP_OVERHANG - TILE_SIZE * row, BACKDROP_SIZE, BACKDROP_SIZE);

    // A second pass, so that every tile and item lies over every backdrop.
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row) {
            const Cell& cell = game_field->at(col, row);
            if (cell.type == Reserved)
                continue;
            const int x = TILE_SIZE * col;
            const int y = TOP_ROW_Y - TILE_SIZE * row;
            masked_blit(tile_sprites[cell.type], field_bitmap, 0, 0, x, y, TILE_SIZE, TILE_SIZE);
            if (cell.item != NO_ITEM)
                masked_blit(item_sprites[cell.item - 1], field_bitmap, 0, 0, x, y, TILE_SIZE, TILE_SIZE);
        }

    rectfill(field_bitmap, 0, 0, SCREEN_WIDTH, BAND_BOTTOM, makecol(100, 100, 255));
}
