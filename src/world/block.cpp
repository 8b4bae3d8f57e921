#include "world/block.h"

#include "common/rounding.h"
#include "presentation/sound_bank.h"
#include "world/cell_traits.h"

BlockList block_list;

// Room for far more blocks than a level can set moving at once, so that a
// steady game never grows the list.
static constexpr std::size_t BLOCK_LIST_CAPACITY = 256;

BlockList::BlockList() { blocks.reserve(BLOCK_LIST_CAPACITY); }

Block& BlockList::push_front(const Block& block)
{
    blocks.insert(blocks.begin(), block);
    return blocks.front();
}

void BlockList::erase(std::size_t index) { blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(index)); }

Block& spawn_block() { return block_list.push_front(Block()); }

// Cells outside the grid are never written; reading one gives `outside`.
static CellType type_at(int col, int row, CellType outside)
{
    return inside_grid(col, row) ? game_field->at(col, row).type : outside;
}

static void set_type(int col, int row, CellType type)
{
    if (inside_grid(col, row))
        game_field->at(col, row).type = type;
}

void Block::start_fall()
{
    // Row 0 has nothing below it to fall into: the block lands where it is
    // instead of sinking out of the grid and losing its content.
    if (cell.row == 0) {
        land_block();
        return;
    }
    state = Falling;
    vel = Vec2f(0.0f, -BLOCK_SPEED);
    set_type(cell.col, cell.row, Empty);
    set_type(cell.col, cell.row - 1, Reserved);
}

void Block::start_roll_right()
{
    state = Rolling;
    set_type(cell.col, cell.row, Empty);
    set_type(cell.col + 1, cell.row, Reserved);
    vel = Vec2f(BLOCK_SPEED, 0.0f);
    target_x = static_cast<int32_t>(pos.x + TILE_SIZE);
    sound_bank->play(SfxRoll);
}

void Block::start_roll_left()
{
    state = Rolling;
    set_type(cell.col, cell.row, Empty);
    set_type(cell.col - 1, cell.row, Reserved);
    vel = Vec2f(-BLOCK_SPEED, 0.0f);
    target_x = static_cast<int32_t>(pos.x - TILE_SIZE);
    sound_bank->play(SfxRoll);
}

bool Block::below_is_empty() const
{
    // Below row 0 there is nothing to fall into: the block rests in row 0.
    return type_at(cell.col, cell.row - 1, Rock) == Empty;
}

void Block::land_block()
{
    state = Resting;
    set_type(cell.col, cell.row, type);
    sound_bank->play(traits_of(type).landing);
}

void Block::step_block()
{
    switch (state) {
    case Resting: break;
    case Falling: {
        // Stored as float sums on every target before the row is taken from them.
        pos.x = round_to_float(pos.x + vel.x);
        pos.y = round_to_float(pos.y + vel.y);
        const int old_row = cell.row;
        cell.row = cell_of(double(pos.y) + TILE_SIZE);   // the top edge
        if (cell.row == old_row)
            break;
        set_type(cell.col, cell.row, Empty);
        if (below_is_empty()) {
            set_type(cell.col, cell.row - 1, Reserved);
            game_field->mark_dirty();
        } else {
            land_block();
            game_field->mark_dirty();
        }
        break;
    }
    case Rolling: {
        const float nx = round_to_float(pos.x + vel.x);   // compared as the float it is stored as
        const bool arrived = vel.x > 0 ? nx >= target_x : nx <= target_x;
        if (!arrived) {
            pos.x = nx;
            break;
        }
        game_field->mark_dirty();
        place(vel.x > 0 ? cell.col + 1 : cell.col - 1, cell.row);
        if (below_is_empty())
            start_fall();
        else
            land_block();
        break;
    }
    }
}
