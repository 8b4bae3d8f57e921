#include "presentation/field_image.h"

#include <allegro.h>

#include <cstdint>
#include <cstring>

#include "common/grid.h"
#include "presentation/sprite_cache.h"
#include "presentation/sprites.h"
#include "world/cell_traits.h"
#include "world/field.h"

BITMAP* field_bitmap = nullptr;

static constexpr bool tiles_in_table()
{
    for (const CellTraits& traits : CELL_TRAITS)
        if (traits.tile != NO_TILE && (traits.tile < 0 || traits.tile >= TILE_SPRITES))
            return false;
    return true;
}
static_assert(tiles_in_table(), "every cell's tile is an entry of tile_sprites");

// The backdrop overhangs its cell by this many pixels on every side.
static constexpr int BACKDROP_OVERHANG = (BACKDROP_SIZE - TILE_SIZE) / 2;
// The band hides rows 27 to 29 and all of row 26 but its lowest line.
static constexpr int BAND_BOTTOM = 114;

static int tile_x(int col) { return TILE_SIZE * col; }
static int tile_y(int row) { return ROW0_TOP_Y - TILE_SIZE * row; }

// Reference drawing: every picture through the library's masked blit.
static void draw_layers_masked()
{
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            if (traits_of(game_field->at(col, row).type).backdrop)
                masked_blit(backdrop_sprite, field_bitmap, 0, 0, tile_x(col) - BACKDROP_OVERHANG,
                            tile_y(row) - BACKDROP_OVERHANG, BACKDROP_SIZE, BACKDROP_SIZE);

    // A second pass, so that every tile and item lies over every backdrop.
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row) {
            const Cell& cell = game_field->at(col, row);
            const int tile = traits_of(cell.type).tile;
            if (tile == NO_TILE)
                continue;
            masked_blit(tile_sprites[tile], field_bitmap, 0, 0, tile_x(col), tile_y(row), TILE_SIZE, TILE_SIZE);
            if (cell.item != NO_ITEM)
                masked_blit(item_sprites[cell.item - 1], field_bitmap, 0, 0, tile_x(col), tile_y(row), TILE_SIZE,
                            TILE_SIZE);
        }
}

// Which cells draw a backdrop, with a border of cells that do not around
// the grid: nothing outside it draws one.
class Backdrops {
public:
    Backdrops()
    {
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            for (int row = 0; row < FIELD_ROWS; ++row)
                drawn[col + 1][row + 1] = traits_of(game_field->at(col, row).type).backdrop;
    }
    virtual ~Backdrops() = default;

    bool at(int col, int row) const { return drawn[col + 1][row + 1]; }

    unsigned pattern(int col, int row) const
    {
        unsigned bits = 0;
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr)
                if (at(col + dc, row + dr))
                    bits |= ground_bit(dc, dr);
        return bits;
    }

private:
    bool drawn[FIELD_COLUMNS + 2][FIELD_ROWS + 2] = {};
};

// The lines first_line .. end_line - 1 of a cell's area and its pixels
// left .. right - 1 (bitmap coordinates), from its composed ground.
static void copy_ground(const uint16_t* ground, int x, int y, int first_line, int end_line, int left, int right)
{
    const bool whole = left == x && right == x + TILE_SIZE;
    for (int line = first_line; line < end_line; ++line) {
        const uint16_t* from = ground + (line - y) * TILE_SIZE;
        uint16_t* to = reinterpret_cast<uint16_t*>(field_bitmap->line[line]);
        // A row of known length compiles to a few vector moves.
        if (whole)
            std::memcpy(to + x, from, TILE_SIZE * sizeof(uint16_t));
        else
            std::memcpy(to + left, from + (left - x), (right - left) * sizeof(uint16_t));
    }
}

// Cell by cell: the cell's ground and backdrops come composed (no two
// cells' areas overlap, and the layers beneath a cell's area are decided by
// its neighbours alone), then its tile and item go over them. A cell whose
// tile is opaque needs no ground. Right of the grid, where the backdrops of
// the last column reach past the ground, the strip is drawn layer by layer.
static void draw_layers_composed(int white)
{
    const Backdrops backdrops;
    const int clip_left = field_bitmap->cl, clip_right = field_bitmap->cr;
    const int clip_top = field_bitmap->ct, clip_bottom = field_bitmap->cb;
    for (int row = FIELD_ROWS - 1; row >= 0; --row) {
        const int y = tile_y(row);
        const int first_line = y > clip_top ? y : clip_top;
        const int end_line = y + TILE_SIZE < clip_bottom ? y + TILE_SIZE : clip_bottom;
        if (first_line >= end_line)
            continue;
        for (int col = 0; col < FIELD_COLUMNS; ++col) {
            const int x = tile_x(col);
            const int left = x > clip_left ? x : clip_left;
            const int right = x + TILE_SIZE < clip_right ? x + TILE_SIZE : clip_right;
            if (left >= right)
                continue;
            const Cell& cell = game_field->at(col, row);
            const int tile = traits_of(cell.type).tile;
            if (tile == NO_TILE || !prepared_opaque(cached_tile(tile)))
                copy_ground(prepared_ground(backdrops.pattern(col, row), white), x, y, first_line, end_line, left,
                            right);
            if (tile == NO_TILE)
                continue;
            draw_prepared(field_bitmap, cached_tile(tile), x, y);
            if (cell.item != NO_ITEM)
                draw_prepared(field_bitmap, cached_item(cell.item - 1), x, y);
        }
    }

    rectfill(field_bitmap, FIELD_WIDTH, 0, FIELD_WIDTH, WORLD_HEIGHT, white);
    const int last = FIELD_COLUMNS - 1;
    const int x = tile_x(last) - BACKDROP_OVERHANG;
    for (int row = 0; row < FIELD_ROWS; ++row)
        if (backdrops.at(last, row))
            draw_prepared_columns(field_bitmap, cached_backdrop(), x, tile_y(row) - BACKDROP_OVERHANG, FIELD_WIDTH - x,
                                  BACKDROP_SIZE);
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

    const int white = makecol(255, 255, 255);
    if (sprite_cache_ready() && prepared_target(field_bitmap)) {
        draw_layers_composed(white);
    } else {
        rectfill(field_bitmap, 0, 0, FIELD_WIDTH, WORLD_HEIGHT, white);
        draw_layers_masked();
    }

    set_clip_rect(field_bitmap, clip_left, clip_top, clip_right, clip_bottom);
    rectfill(field_bitmap, 0, 0, SCREEN_WIDTH, BAND_BOTTOM, makecol(100, 100, 255));
}
