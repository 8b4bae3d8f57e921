#ifndef BENCH_BENCH_GAME_H
#define BENCH_BENCH_GAME_H

#include <cstddef>
#include <memory>
#include <vector>

#include "common/grid.h"
#include "replay/headless.h"
#include "world/block.h"
#include "world/field.h"

// The whole game with its real pictures and a memory stand-in for the
// screen (HeadlessGame), shared by every benchmark of one run.
HeadlessGame& bench_game();

// A scene that a benchmark can put back between measured runs without
// allocating: the cells and the moving blocks.
class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    // Records the game as it is now.
    void capture();
    // Puts the recorded state back; block_list must hold as many blocks as
    // it did when captured, or the blocks are left as they are.
    void restore() const;

private:
    Cell cells[FIELD_CELLS];
    std::vector<Block> blocks;
};

// A typical frame: a generated level (seeded), both players in their start
// pockets, the grid image drawn and clean, and `moving` blocks falling down
// emptied columns from near the top, each from a cell's edge.
void set_up_typical_frame(unsigned seed, int moving);

// Frames of a typical frame's scene after which it is put back. A falling
// block marks the grid dirty whenever it enters a new cell, so the scene is
// put back before any block has fallen a whole cell: else every twentieth
// frame would re-render the grid and the frame would no longer be steady.
constexpr int FRAMES_PER_SCENE = 16;
static_assert(FRAMES_PER_SCENE * BLOCK_SPEED < TILE_SIZE, "no block enters a new cell within a scene");

// Pixels that the four-layer masked drawing of the current field covers
// (the 39 x 39 backdrops, the 29 x 29 tiles and items, clipped to the
// bitmap), and those pictures' pixels laid out one after another in the
// order of drawing.
std::vector<uint16_t> grid_sprite_pixels();

#endif
