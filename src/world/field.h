#ifndef WORLD_FIELD_H
#define WORLD_FIELD_H

#include <cstdint>

#include "common/grid.h"

enum CellType : int32_t {
    Empty = 0,
    Snow = 1,
    Boulder = 2,
    Stone = 3,
    Rock = 4,
    Ice = 5,
    LooseSnow = 6,
    Reserved = 7,   // the cell a moving block is entering
    Ledge = 8,
};
constexpr int CELL_TYPE_COUNT = 9;

// Item values a cell can hold; the item stays when the cell's type changes.
constexpr int32_t NO_ITEM = 0;
constexpr int32_t QuakeItem = 1;

class Cell {
public:
    Cell() = default;
    virtual ~Cell() = default;
    Cell(const Cell&) = default;
    Cell& operator=(const Cell&) = default;

    CellType type = Empty;
    int32_t item = NO_ITEM;
};

// Where the camera starts: the top of the shaft.
constexpr int CAMERA_TOP = WORLD_HEIGHT;
// A quake shakes the screen for this many player passes (two per tick).
constexpr float QUAKE_DURATION = 150.0f;

// The playing area. The constructor generates a first level.
class Field {
public:
    Field();
    virtual ~Field() = default;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Clears the grid and fills it with a new random level. Makes exactly
    // 990 draw_random() calls for the cells, then two per quake-item draw.
    void generate();
    // Stops the shake and sets every cell to Empty with no item; dirty and
    // camera are kept.
    void clear_cells();
    void mark_dirty() { dirty = true; }
    // Starts the shake over: timer 150, offset 0.
    void trigger_quake();

    // The cell at (col, row); both must be inside the grid.
    Cell& at(int col, int row) { return cells[col * FIELD_ROWS + row]; }
    const Cell& at(int col, int row) const { return cells[col * FIELD_ROWS + row]; }

    bool dirty = true;             // grid changed since field_bitmap was drawn
    Cell cells[FIELD_CELLS];       // column-major: col * 30 + row
    int32_t camera = CAMERA_TOP;   // world y of the top edge of the view
    float shake_offset = 0.0f;     // vertical screen offset, pixels
    float shake_timer = 0.0f;      // the shake runs while this is above 0
};

// The one field, created at start-up.
extern Field* game_field;

#endif
