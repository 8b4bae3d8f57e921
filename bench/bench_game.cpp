/*
 * Puts the game into a repeatable scene for the benchmarks and restores it between measured
 * frames. The state lives in the globals game_field and block_list: set_up_typical_frame fills
 * them, a Scene copies them out and back, and grid_sprite_pixels walks the same field to gather
 * the pixels its pictures cover.
 */
#include "bench_game.h"

#include <allegro.h>

#include "common/random.h"
#include "players/player.h"
#include "presentation/field_image.h"
#include "presentation/sprites.h"
#include "shell/counters.h"
#include "world/cell_traits.h"
#include "world/round.h"

HeadlessGame& bench_game()
{
    // Built on the first call rather than at program start, so main can install the library and
    // set the colour depth first.
    static HeadlessGame game(1);
    return game;
}

void Scene::capture()
{
    for (int k = 0; k < FIELD_CELLS; ++k)
        cells[k] = game_field->cells[k];
    blocks.clear();
    for (std::size_t i = 0; i < block_list.size(); ++i)
        blocks.push_back(block_list[i]);
}

void Scene::restore() const
{
    // Only cells and blocks come back; the camera, the dirty flag and the counters keep their
    // current values.
    for (int k = 0; k < FIELD_CELLS; ++k)
        game_field->cells[k] = cells[k];
    if (block_list.size() == blocks.size())
        for (std::size_t i = 0; i < blocks.size(); ++i)
            block_list[i] = blocks[i];
}

static void clear_block_list()
{
    while (block_list.size() > 0)
        block_list.erase(0);
}

void set_up_typical_frame(unsigned seed, int moving)
{
    seed_random(seed);
    clear_block_list();
    bench_game().begin_round();
    // Columns 0, 2, 12 and 14 lie clear of both start pockets.
    static const int COLUMNS[] = {0, 2, 12, 14, 1, 13};
    for (int k = 0; k < moving; ++k) {
        // Block 7, for example, takes COLUMNS[1], which is column 2, one row below block 1, with
        // type Boulder + 3.
        const int col = COLUMNS[k % 6];
        for (int row = 0; row < FIELD_ROWS; ++row)
            game_field->at(col, row).type = Empty;
        Block& block = spawn_block();
        block.type = static_cast<CellType>(Boulder + k % 4);
        block.place(col, FIELD_ROWS - 2 - k / 6);
        block.start_fall();
    }
    // Drawn after the columns are emptied, so the image matches the field once dirty is cleared.
    draw_field_bitmap();
    game_field->dirty = false;
    tick_counter = 0;
    settle_counter = 0;
}

// Appends the pixels of a picture drawn with its top-left corner at (x, y)
// that fall inside field_bitmap.
static void append_clipped(std::vector<uint16_t>& pixels, BITMAP* picture, int x, int y)
{
    for (int row = 0; row < picture->h; ++row) {
        if (y + row < 0 || y + row >= field_bitmap->h)
            continue;
        const auto* line = reinterpret_cast<const uint16_t*>(picture->line[row]);
        for (int col = 0; col < picture->w; ++col)
            if (x + col >= 0 && x + col < field_bitmap->w)
                pixels.push_back(line[col]);
    }
}

std::vector<uint16_t> grid_sprite_pixels()
{
    std::vector<uint16_t> pixels;
    // With 39-pixel backdrops and 29-pixel tiles this is 5, so a backdrop in column 0 starts at x
    // = -5 and loses five pixel columns to clipping.
    const int overhang = (BACKDROP_SIZE - TILE_SIZE) / 2;
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            if (traits_of(game_field->at(col, row).type).backdrop)
                append_clipped(pixels, backdrop_sprite, TILE_SIZE * col - overhang,
                               ROW0_TOP_Y - TILE_SIZE * row - overhang);
    // A second pass, because every backdrop must precede the first tile in drawing order.
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row) {
            const Cell& cell = game_field->at(col, row);
            const int tile = traits_of(cell.type).tile;
            if (tile == NO_TILE)
                continue;
            append_clipped(pixels, tile_sprites[tile], TILE_SIZE * col, ROW0_TOP_Y - TILE_SIZE * row);
            // Items count from 1, so item 1 is item_sprites[0]; a cell without a tile never gets
            // here.
            if (cell.item != NO_ITEM)
                append_clipped(pixels, item_sprites[cell.item - 1], TILE_SIZE * col, ROW0_TOP_Y - TILE_SIZE * row);
        }
    return pixels;
}
