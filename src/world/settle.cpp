#include "world/settle.h"

#include "common/random.h"

#include "world/block.h"
#include "world/cell_traits.h"
#include "world/field.h"

enum class Side { None, Left, Right };

static CellType type_at(int col, int row) { return game_field->at(col, row).type; }

// With both sides open one draw_random() % 100 decides; otherwise no draw is made.
static Side choose_side(bool left_open, bool right_open)
{
    if (left_open && right_open)
        return draw_random() % 100 < 50 ? Side::Right : Side::Left;
    if (left_open)
        return Side::Left;
    if (right_open)
        return Side::Right;
    return Side::None;
}

// Lifts the cell's content into a new block placed on that cell.
static Block& lift_block(int col, int row, CellType type)
{
    Block& block = spawn_block();
    game_field->at(col, row).type = Empty;
    block.type = type;
    block.place(col, row);
    return block;
}

static bool start_sideways(int col, int row, CellType type, Side side)
{
    if (side == Side::None)
        return false;
    Block& block = lift_block(col, row, type);
    if (side == Side::Left)
        block.start_roll_left();
    else
        block.start_roll_right();
    return true;
}

// A cell that rolls (a Boulder) rolls into a side whose cell and the cell
// below it are both Empty.
static bool roll_sideways(int col, int row, CellType type)
{
    const bool left_open = col >= 1 && type_at(col - 1, row) == Empty && type_at(col - 1, row - 1) == Empty;
    const bool right_open = col <= FIELD_COLUMNS - 2 && type_at(col + 1, row) == Empty
        && type_at(col + 1, row - 1) == Empty;
    return start_sideways(col, row, type, choose_side(left_open, right_open));
}

// A cell that slides (a Stone) slides into an Empty side cell that has
// nothing under it, or into any Empty side cell when something other than
// Snow or Rock presses on it.
static bool slide_sideways(int col, int row, CellType type)
{
    const CellType above = row + 1 < FIELD_ROWS ? type_at(col, row + 1) : Empty;
    const bool pressed = above != Empty && above != Snow && above != Rock;
    const bool left_open = col >= 1 && type_at(col - 1, row) == Empty
        && (type_at(col - 1, row - 1) == Empty || pressed);
    const bool right_open = col <= FIELD_COLUMNS - 2 && type_at(col + 1, row) == Empty
        && (type_at(col + 1, row - 1) == Empty || pressed);
    return start_sideways(col, row, type, choose_side(left_open, right_open));
}

static bool settle_cell(int col, int row)
{
    const CellType type = type_at(col, row);
    const CellType below = type_at(col, row - 1);
    const CellTraits& traits = traits_of(type);

    if (below == Empty && traits.loose) {
        lift_block(col, row, type).start_fall();
        return true;
    }
    switch (traits.settling) {
    case Settling::Hardens:
        game_field->at(col, row).type = Snow;
        game_field->mark_dirty();
        return false;
    case Settling::Rolls: return below != Snow && roll_sideways(col, row, type);
    case Settling::Slides: return slide_sideways(col, row, type);
    case Settling::Stays: return false;
    }
    return false;
}

bool settle_field()
{
    bool started = false;
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 1; row < FIELD_ROWS; ++row)
            if (settle_cell(col, row))
                started = true;
    return started;
}
