/*
 * Builds the random level and keeps the state of the quake's shake. generate() clears the grid,
 * draws the cells by row, lays the floor and then scatters quake items; the items come last
 * because their placing tests the finished cell types. All draws come from draw_random(), so
 * changing their number or order changes the level.
 */
#include "world/field.h"

#include "common/random.h"

Field* game_field = nullptr;

// Rows generate() fills; the four above stay Empty.
static constexpr int GENERATED_ROWS = 26;
static constexpr int QUAKE_ITEMS = 5;

Field::Field()
{
    generate();
    dirty = true;
    camera = CAMERA_TOP;
    shake_offset = 0.0f;
    shake_timer = 0.0f;
}

void Field::clear_cells()
{
    shake_offset = 0.0f;
    shake_timer = 0.0f;
    for (Cell& cell : cells) {
        cell.type = Empty;
        cell.item = NO_ITEM;
    }
}

void Field::trigger_quake()
{
    shake_timer = QUAKE_DURATION;
    shake_offset = 0.0f;
}

// One cell of the level, by its row mod 4. Every draw of a rule is made
// whatever the earlier ones gave, and a later hit overwrites an earlier one.
static CellType generate_cell(int row)
{
    // A column takes 7 x 4 + 7 x 2 + 6 x 4 = 66 draws over rows 0 to 25; rows with remainder 3
    // take none and stay Empty.
    CellType type = Empty;
    switch (row % 4) {
    case 0:
        if (draw_random() % 8 == 0)
            type = Snow;
        if (draw_random() % 10 == 0)
            type = Ice;
        if (draw_random() % 20 == 0)
            type = Stone;
        if (draw_random() % 20 == 0)
            type = Rock;
        break;
    case 1:
        if (draw_random() % 7 > 1)
            type = Snow;
        if (draw_random() % 5 > 1)
            type = Ledge;
        break;
    case 2:
        if (draw_random() % 7 > 1)
            type = Snow;
        if (draw_random() % 10 == 0)
            type = Boulder;
        if (draw_random() % 10 == 0)
            type = Stone;
        if (draw_random() % 10 == 0)
            type = Ice;
        break;
    default: break;
    }
    return type;
}

void Field::generate()
{
    clear_cells();
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < GENERATED_ROWS; ++row)
            at(col, row).type = generate_cell(row);

    // Replaces whatever row 0 drew, after its draws are spent.
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        at(col, 0).type = Snow;

    for (int i = 0; i < QUAKE_ITEMS; ++i) {
        int col, row;
        // Adding 1 keeps items out of column 0 and row 0. Two may land on one cell, which then
        // holds a single item.
        do {
            col = draw_random() % (FIELD_COLUMNS - 1) + 1;
            row = draw_random() % (GENERATED_ROWS - 1) + 1;
        } while (at(col, row).type == Rock);
        at(col, row).item = QuakeItem;
    }
}
