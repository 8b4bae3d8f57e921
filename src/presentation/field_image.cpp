#include "presentation/field_image.h"

#include <allegro.h>

#include "common/grid.h"
#include "presentation/sprite_cache.h"
#include "shell/assets.h"
#include "world/field.h"

// The backdrop overhangs its cell by this many pixels on every side.
static constexpr int BACKDROP_OVERHANG = (BACKDROP_SIZE - TILE_SIZE) / 2;
// The band hides rows 27 to 29 and all of row 26 but its lowest line.
static constexpr int BAND_BOTTOM = 114;

static int tile_x(int col) { return TILE_SIZE * col; }
static int tile_y(int row) { return TOP_ROW_Y - TILE_SIZE * row; }

// Reference drawing: every picture through the library's masked blit.
static void draw_layers_masked()
{
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            if (game_field->at(col, row).type != Snow)
                masked_blit(backdrop_sprite, field_bitmap, 0, 0, tile_x(col) - BACKDROP_OVERHANG,
                            tile_y(row) - BACKDROP_OVERHANG, BACKDROP_SIZE, BACKDROP_SIZE);

    // A second pass, so that every tile and item lies over every backdrop.
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row) {
            const Cell& cell = game_field->at(col, row);
            if (cell.type == Reserved)
                continue;
            masked_blit(tile_sprites[cell.type], field_bitmap, 0, 0, tile_x(col), tile_y(row), TILE_SIZE,
                        TILE_SIZE);
            if (cell.item != NO_ITEM)
                masked_blit(item_sprites[cell.item - 1], field_bitmap, 0, 0, tile_x(col), tile_y(row),
                            TILE_SIZE, TILE_SIZE);
        }
}

static void draw_column_backdrops(int col)
{
    const PreparedSprite& backdrop = cached_backdrop();
    for (int row = 0; row < FIELD_ROWS; ++row)
        if (game_field->at(col, row).type != Snow)
            draw_prepared(field_bitmap, backdrop, tile_x(col) - BACKDROP_OVERHANG, tile_y(row) - BACKDROP_OVERHANG);
}

static void draw_column_tiles(int col)
{
    for (int row = 0; row < FIELD_ROWS; ++row) {
        const Cell& cell = game_field->at(col, row);
        if (cell.type == Reserved)
            continue;
        draw_prepared(field_bitmap, cached_tile(cell.type), tile_x(col), tile_y(row));
        if (cell.item != NO_ITEM)
            draw_prepared(field_bitmap, cached_item(cell.item - 1), tile_x(col), tile_y(row));
    }
}

// The same pixels from the prepared pictures, a column strip at a time so
// that the strip is still in the cache when its tiles follow its backdrops.
// A tile covers only its own cell, which only the backdrops of its own and
// the two neighbouring columns reach; so once the backdrops of column
// col + 1 are down, the tiles of column col lie over every backdrop that
// touches them, exactly as after the whole backdrop pass.
static void draw_layers_prepared()
{
    for (int col = 0; col < FIELD_COLUMNS; ++col) {
        draw_column_backdrops(col);
        if (col > 0)
            draw_column_tiles(col - 1);
    }
    draw_column_tiles(FIELD_COLUMNS - 1);
}

void draw_field_bitmap()
{
    // The band is filled last and overwrites everything above its bottom
    // edge, so the layers beneath it are clipped away there; the result is
    // the same, with a tenth less drawing.
    int clip_left, clip_top, clip_right, clip_bottom;
    get_clip_rect(field_bitmap, &clip_left, &clip_top, &clip_right, &clip_bottom);
    set_clip_rect(field_bitmap, clip_left, clip_top > BAND_BOTTOM ? clip_top : BAND_BOTTOM + 1, clip_right,
                  clip_bottom);

    rectfill(field_bitmap, 0, 0, FIELD_WIDTH, WORLD_HEIGHT, makecol(255, 255, 255));
    if (sprite_cache_ready() && is_memory_bitmap(field_bitmap) && bitmap_color_depth(field_bitmap) == 16
        && field_bitmap->clip)
        draw_layers_prepared();
    else
        draw_layers_masked();

    set_clip_rect(field_bitmap, clip_left, clip_top, clip_right, clip_bottom);
    rectfill(field_bitmap, 0, 0, SCREEN_WIDTH, BAND_BOTTOM, makecol(100, 100, 255));
}
