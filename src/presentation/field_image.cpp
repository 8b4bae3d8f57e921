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

// Which cells hide everything beneath them: a fully opaque tile lies over
// every backdrop, so the backdrop pixels there never show. Cells left of,
// above and below the grid lie outside the bitmap, where nothing is drawn;
// the column right of the grid is never hidden.
class HiddenCells {
public:
    HiddenCells()
    {
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            for (int row = 0; row < FIELD_ROWS; ++row) {
                const CellType type = game_field->at(col, row).type;
                hidden[col][row] = type != Reserved && prepared_opaque(cached_tile(type));
            }
    }
    virtual ~HiddenCells() = default;

    bool at(int col, int row) const
    {
        if (col < 0 || row < 0 || row >= FIELD_ROWS)
            return true;
        return col < FIELD_COLUMNS && hidden[col][row];
    }

private:
    bool hidden[FIELD_COLUMNS][FIELD_ROWS];
};

static int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
static int column_at(int x) { return floor_div(x, TILE_SIZE); }


static constexpr int BACKDROP_CHUNKS = (BACKDROP_SIZE + SPRITE_CHUNK - 1) / SPRITE_CHUNK;

// The rows of the backdrop of cell (col, row) that lie on grid row
// band_row, without the chunks that lie wholly on hidden cells there. Each
// chunk spans one or two grid columns.
static void draw_backdrop_band(const HiddenCells& hidden, int col, int row, int band_row)
{
    const int x = tile_x(col) - BACKDROP_OVERHANG;
    const int y = tile_y(row) - BACKDROP_OVERHANG;
    unsigned shown = 0;
    for (int chunk = 0; chunk < BACKDROP_CHUNKS; ++chunk) {
        const int last_pixel = chunk * SPRITE_CHUNK + SPRITE_CHUNK - 1;
        const int left = column_at(x + chunk * SPRITE_CHUNK);
        const int right = column_at(x + (last_pixel < BACKDROP_SIZE ? last_pixel : BACKDROP_SIZE - 1));
        for (int c = left; c <= right; ++c)
            if (!hidden.at(c, band_row))
                shown |= 1u << chunk;
    }
    const int band_top = tile_y(band_row) - y;
    const int first = band_top > 0 ? band_top : 0;
    const int end = band_top + TILE_SIZE < BACKDROP_SIZE ? band_top + TILE_SIZE : BACKDROP_SIZE;
    // Runs of shown chunks, drawn one call each.
    for (int chunk = 0; chunk < BACKDROP_CHUNKS;) {
        if (!(shown >> chunk & 1u)) {
            ++chunk;
            continue;
        }
        const int run = chunk;
        while (chunk < BACKDROP_CHUNKS && (shown >> chunk & 1u))
            ++chunk;
        draw_prepared_part(field_bitmap, cached_backdrop(), x, y, first, end, run, chunk);
    }
}

// One grid row's strip of the image, complete: ground, then the parts of
// the backdrops that reach it (of this row and the rows beside it, in the
// order of the backdrop pass), then its tiles and items. The strip is small
// enough to stay in the cache while its layers are put down, and nothing
// drawn for one strip reaches another, so strip by strip gives the image of
// layer by layer.
static void draw_row_strip(const HiddenCells& hidden, int band_row, int white)
{
    const int top = tile_y(band_row);
    rectfill(field_bitmap, 0, top, FIELD_WIDTH, top + TILE_SIZE - 1, white);
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = band_row - 1; row <= band_row + 1; ++row)
            if (row >= 0 && row < FIELD_ROWS && game_field->at(col, row).type != Snow)
                draw_backdrop_band(hidden, col, row, band_row);
    for (int col = 0; col < FIELD_COLUMNS; ++col) {
        const Cell& cell = game_field->at(col, band_row);
        if (cell.type == Reserved)
            continue;
        draw_prepared(field_bitmap, cached_tile(cell.type), tile_x(col), top);
        if (cell.item != NO_ITEM)
            draw_prepared(field_bitmap, cached_item(cell.item - 1), tile_x(col), top);
    }
}

static void draw_layers_prepared(int white)
{
    const HiddenCells hidden;
    for (int row = FIELD_ROWS - 1; row >= 0; --row)
        draw_row_strip(hidden, row, white);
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
        draw_layers_prepared(white);
    } else {
        rectfill(field_bitmap, 0, 0, FIELD_WIDTH, WORLD_HEIGHT, white);
        draw_layers_masked();
    }

    set_clip_rect(field_bitmap, clip_left, clip_top, clip_right, clip_bottom);
    rectfill(field_bitmap, 0, 0, SCREEN_WIDTH, BAND_BOTTOM, makecol(100, 100, 255));
}
