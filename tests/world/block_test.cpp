/*
 * Checks how a moving block and the grid stay in step. A test lifts a block onto a cell, starts a
 * fall or a roll and counts step_block() calls: the start marks the cell ahead as Reserved, and
 * steps of 1.5 units carry the block across cells 29 units wide. On arrival the cell beneath
 * decides whether it lands, writing its type into the grid, or falls on. The checks therefore read
 * the block, the grid and the sound log side by side. Tests that loop over cases share one
 * fixture, so they clear blocks and cells, and the sounds where a case compares them, before going
 * on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "world/block.h"
#include "world/settle.h"

namespace {

using Names = std::vector<std::string>;

// GoogleTest builds a new fixture for each TEST_F, but not for each case of a table inside one, so
// state left by one case reaches the next unless the loop clears it.
class BlockTest : public WorldTest {
protected:
    // Starts a block on (col, row) the way the settling pass and a push do.
    Block& lift(int col, int row, CellType type)
    {
        Block& block = spawn_block();
        block.type = type;
        block.place(col, row);
        return block;
    }

    // One motion step for every block, front to back.
    void step_all(int steps = 1)
    {
        // The order matters: new blocks go in at the front, so within one step the newest block
        // moves first and sees the cells of older blocks as they were before their move.
        for (int n = 0; n < steps; ++n)
            for (std::size_t k = 0; k < block_list.size(); ++k)
                block_list[k].step_block();
    }

    // Names pile up in order over the whole test, so a comparison also proves that no extra sound
    // was played.
    SoundLog sounds;
};

}   // namespace

TEST_F(BlockTest, NewBlockIsZeroAndResting)
{
    // A const object without an initializer compiles only if Block sets its own members by
    // default, so the zeros checked here cannot be leftovers from memory.
    const Block block;
    EXPECT_EQ(block.pos.x, 0.0f);
    EXPECT_EQ(block.pos.y, 0.0f);
    EXPECT_EQ(block.cell.col, 0);
    EXPECT_EQ(block.cell.row, 0);
    EXPECT_EQ(block.vel.x, 0.0f);
    EXPECT_EQ(block.vel.y, 0.0f);
    EXPECT_EQ(block.type, Empty);
    EXPECT_EQ(block.state, Resting);
    EXPECT_EQ(block.target_x, 0);
}

TEST_F(BlockTest, ListTakesNewBlocksAtFrontAndErasesInOrder)
{
    // Spawned in the order Boulder, Stone, Ice, LooseSnow, the list reads LooseSnow, Ice, Stone,
    // Boulder.
    for (CellType type : {Boulder, Stone, Ice, LooseSnow})
        spawn_block().type = type;
    ASSERT_EQ(block_list.size(), 4u);
    EXPECT_EQ(block_list[0].type, LooseSnow);
    EXPECT_EQ(block_list[3].type, Boulder);

    // Index 1 is Ice; the blocks behind it move up one place and keep their order.
    block_list.erase(1);
    ASSERT_EQ(block_list.size(), 3u);
    EXPECT_EQ(block_list[0].type, LooseSnow);
    EXPECT_EQ(block_list[1].type, Stone);
    EXPECT_EQ(block_list[2].type, Boulder);
}

// x = 29c +- 1.5n for 19 steps, cell unchanged; the 20th snaps onto the
// next cell, which lands the block over a solid cell.
TEST_F(BlockTest, RollTakesTwentySteps)
{
    struct Case {
        int col;
        bool right;
    };
    // Columns 0 and 14 are the grid's edges, so the table rolls away from both edges and also onto
    // both, through 13 to 14 and 1 to 0.
    const Case CASES[] = {{0, true}, {6, true}, {13, true}, {14, false}, {6, false}, {1, false}};
    for (const Case& c : CASES) {
        SCOPED_TRACE("col " + std::to_string(c.col) + (c.right ? " right" : " left"));
        clear_blocks();
        game_field->clear_cells();
        // A solid floor under the full row makes the block rest on arrival; over an Empty cell it
        // would go on into a fall.
        paint(0, 0, {"RRRRRRRRRRRRRRR"});
        const int to = c.right ? c.col + 1 : c.col - 1;
        Block& block = lift(c.col, 1, Boulder);
        if (c.right)
            block.start_roll_right();
        else
            block.start_roll_left();
        EXPECT_EQ(block.state, Rolling);
        EXPECT_EQ(block.vel.x, c.right ? 1.5f : -1.5f);
        EXPECT_EQ(block.vel.y, 0.0f);
        EXPECT_EQ(block.target_x, 29 * to);
        EXPECT_EQ(at(c.col, 1).type, Empty);
        EXPECT_EQ(at(to, 1).type, Reserved);

        for (int n = 1; n <= 19; ++n) {
            block.step_block();
            // Exact comparison of floats is sound here, because multiples of 1.5 of this size have
            // no rounding error. At step 19 the block has moved 28.5, still short of 29.
            ASSERT_EQ(block.pos.x, 29 * c.col + (c.right ? 1.5f : -1.5f) * n) << "step " << n;
            ASSERT_EQ(block.cell.col, c.col) << "step " << n;
            ASSERT_EQ(block.state, Rolling);
            ASSERT_EQ(at(to, 1).type, Reserved);
        }
        // Cleared just before the arriving step, so that a true flag afterwards can only come from
        // that step.
        game_field->dirty = false;
        block.step_block();
        EXPECT_EQ(block.pos.x, 29.0f * to);
        EXPECT_EQ(block.pos.y, 29.0f);
        EXPECT_EQ(block.cell.col, to);
        EXPECT_EQ(block.cell.row, 1);
        EXPECT_EQ(block.state, Resting);
        EXPECT_EQ(at(to, 1).type, Boulder);
        EXPECT_EQ(at(c.col, 1).type, Empty);
        EXPECT_TRUE(game_field->dirty);
    }
}

// The first change of row comes at the 20th step (y = 29r - 30); the block
// keeps exactly one Reserved cell below it all the way down.
TEST_F(BlockTest, FallChangesRowAtTwentiethStep)
{
    // Row 29 is the top of the grid. Row 2 is the lowest start that still has a cell to reserve
    // after the first change: the block enters row 1 and reserves row 0.
    for (int row : {2, 9, 29}) {
        SCOPED_TRACE("row " + std::to_string(row));
        clear_blocks();
        game_field->clear_cells();
        Block& block = lift(4, row, Stone);
        block.start_fall();
        EXPECT_EQ(block.state, Falling);
        EXPECT_EQ(block.vel.x, 0.0f);
        EXPECT_EQ(block.vel.y, -1.5f);
        for (int n = 1; n <= 19; ++n) {
            block.step_block();
            ASSERT_EQ(block.cell.row, row) << "step " << n;
            ASSERT_EQ(at(4, row).type, Empty);
            ASSERT_EQ(at(4, row - 1).type, Reserved);
        }
        game_field->dirty = false;
        block.step_block();
        // Unlike a roll, a fall does not snap: the block is 1 unit past the line of its new row
        // and carries that into the next one.
        EXPECT_EQ(block.pos.y, 29.0f * row - 30.0f);
        EXPECT_EQ(block.pos.x, 29.0f * 4);
        EXPECT_EQ(block.cell.row, row - 1);
        EXPECT_EQ(block.state, Falling);
        EXPECT_EQ(at(4, row - 1).type, Empty);
        EXPECT_EQ(at(4, row - 2).type, Reserved);
        EXPECT_TRUE(game_field->dirty);
    }
    // The log is not cleared between the rows, so this covers all three runs: neither starting a
    // fall nor passing into another row makes a sound.
    EXPECT_TRUE(sounds.names().empty());
}

// Later rows follow every 19 or 20 steps, unsnapped, until the block lands
// on the first solid cell, one step after entering the cell above it.
TEST_F(BlockTest, FallGoesOnUntilSolidCell)
{
    paint(4, 0, {"s"});
    Block& block = lift(4, 6, Boulder);
    block.start_fall();
    std::vector<int> changes;
    int row = 6;
    // The limit of 200 ends the loop even if the block never lands; the full fall needs only 97
    // steps.
    for (int n = 1; n <= 200 && block.state == Falling; ++n) {
        block.step_block();
        if (block.cell.row != row) {
            row = block.cell.row;
            changes.push_back(n);
            for (int r = 1; r < FIELD_ROWS; ++r) {
                // Compared both ways: the cell below a falling block must be Reserved, and no
                // other may be. Row 0 is left out because it holds the Snow.
                const bool held = r == row - 1 && block.state == Falling;
                ASSERT_EQ(at(4, r).type == Reserved, held) << "step " << n << " row " << r;
            }
        }
    }
    // Change k comes at the first step n with 1.5n >= 29k. For k = 2, 39 steps give 58.5 against
    // 58; for k = 4, 77 steps give 115.5, just short of 116, so it takes 78.
    EXPECT_EQ(changes, (std::vector<int>{20, 39, 58, 78, 97}));
    EXPECT_EQ(block.state, Resting);
    EXPECT_EQ(block.cell.row, 1);
    EXPECT_EQ(at(4, 1).type, Boulder);
    EXPECT_EQ(sounds.names(), Names{"rock"});
}

TEST_F(BlockTest, LandingSoundByType)
{
    struct Case {
        CellType type;
        const char* sound;
    };
    const Case CASES[] = {{Ice, "ice"}, {LooseSnow, "snow"}, {Boulder, "rock"}, {Stone, "rock"}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(cell_symbol(c.type));
        clear_blocks();
        game_field->clear_cells();
        sounds.clear();
        paint(2, 0, {"s"});
        Block& block = lift(2, 2, c.type);
        block.start_fall();
        // One row down takes 20 steps, and the Snow in row 0 stops the block on that same step.
        step_all(20);
        EXPECT_EQ(block.state, Resting);
        EXPECT_EQ(at(2, 1).type, c.type);
        EXPECT_EQ(sounds.names(), Names{c.sound});
    }
}

// Arriving over Empty the block falls on at once, silently; over Reserved
// (or anything else) it lands.
TEST_F(BlockTest, RollArrivalFallsOnOrLands)
{
    struct Case {
        char below;
        BlockState state;
        Names sounds;
    };
    // The "roll" comes from the start of the motion, so it is there in all three cases; only a
    // landing adds "ice".
    const Case CASES[] = {
        {'.', Falling, {"roll"}},
        {'X', Resting, {"roll", "ice"}},
        {'s', Resting, {"roll", "ice"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string("below ") + c.below);
        clear_blocks();
        game_field->clear_cells();
        sounds.clear();
        paint(7, 3, {"I.", "R "});
        // Set after paint(), since this one cell is what differs between the cases.
        at(8, 3).type = cell_type_of(c.below);
        Block& block = lift(7, 4, Ice);
        block.start_roll_right();
        step_all(20);
        EXPECT_EQ(block.state, c.state);
        EXPECT_EQ(block.cell.col, 8);
        EXPECT_EQ(block.cell.row, 4);
        EXPECT_EQ(at(7, 4).type, Empty);
        if (c.state == Falling) {
            EXPECT_EQ(block.vel.x, 0.0f);
            EXPECT_EQ(block.vel.y, -1.5f);
            EXPECT_EQ(at(8, 4).type, Empty);
            EXPECT_EQ(at(8, 3).type, Reserved);
        } else {
            EXPECT_EQ(at(8, 4).type, Ice);
            EXPECT_EQ(at(8, 3).type, cell_type_of(c.below));
        }
        EXPECT_EQ(sounds.names(), c.sounds);
    }
}

// Two loose cells started in one pass change row at the same step; the
// upper one, stepped first, still finds the lower one's Reserved cell and
// lands. Over a gap of one both land; over a longer gap the lower falls on.
TEST_F(BlockTest, StackedFallOverGaps)
{
    struct Case {
        int gap;
        const char* column_after;   // rows 0 .. 5, bottom first
        BlockState lower;
        Names sounds;
    };
    // For gap 2 the Snow is in row 1. At step 20 the upper block enters row 4, finds row 3 still
    // Reserved and lands; then the lower one enters row 3, finds row 2 Empty and reserves it. From
    // row 0 up that reads ".sX.L.".
    const Case CASES[] = {
        {1, "..sLL.", Resting, {"snow", "snow"}},
        {2, ".sX.L.", Falling, {"snow"}},
        {3, "s.X.L.", Falling, {"snow"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        clear_blocks();
        game_field->clear_cells();
        sounds.clear();
        at(3, 3 - c.gap).type = Snow;
        at(3, 4).type = LooseSnow;
        at(3, 5).type = LooseSnow;
        ASSERT_TRUE(settle_field());
        ASSERT_EQ(block_list.size(), 2u);
        // Stopping one step short shows that neither block lands early, so the sounds checked
        // below belong to step 20 alone.
        step_all(19);
        EXPECT_TRUE(sounds.names().empty());
        step_all(1);
        std::string column;
        for (int row = 0; row < 6; ++row)
            column += cell_symbol(at(3, row).type);
        EXPECT_EQ(column, c.column_after);
        EXPECT_EQ(block_list[0].state, Resting);
        EXPECT_EQ(block_list[0].cell.row, 4);
        EXPECT_EQ(block_list[1].state, c.lower);
        EXPECT_EQ(block_list[1].cell.row, 3);
        EXPECT_EQ(sounds.names(), c.sounds);
    }
}

TEST_F(BlockTest, ItemsStayInTheirCells)
{
    // Strings run from the top row down, so the Stone is in row 3 and the Snow in row 0, with two
    // empty cells between them.
    paint(5, 0, {"S", ".", ".", "s"});
    for (int row = 0; row <= 3; ++row)
        at(5, row).item = QuakeItem;
    at(6, 3).item = QuakeItem;
    ASSERT_TRUE(settle_field());
    // More than enough: falling two rows takes 39 steps, and further steps must leave the resting
    // block where it is.
    step_all(60);
    EXPECT_EQ(block_list[0].state, Resting);
    EXPECT_EQ(at(5, 1).type, Stone);
    for (int row = 0; row <= 3; ++row)
        EXPECT_EQ(at(5, row).item, QuakeItem) << row;

    // Rolls off into (6, 2), falls through it and lands in (6, 1).
    paint(5, 2, {"S."});
    paint(6, 0, {"s"});
    at(6, 1).item = at(6, 2).item = QuakeItem;
    Block& block = lift(5, 2, Stone);
    block.start_roll_right();
    step_all(60);
    EXPECT_EQ(block.state, Resting);
    EXPECT_EQ(at(6, 1).type, Stone);
    EXPECT_EQ(at(5, 2).item, QuakeItem);
    EXPECT_EQ(at(6, 2).item, QuakeItem);
    EXPECT_EQ(at(6, 1).item, QuakeItem);
    EXPECT_EQ(at(6, 3).item, QuakeItem);
}

// Without the Snow of row 0, a block that needs the cell below row 0 rests in
// row 0, however it gets there.
TEST_F(BlockTest, BottomEdgeStopsInRowZero)
{
    struct Case {
        const char* how;
        int col, row;
        // Picks the start call by its sign, so that one table can hold falls and rolls.
        int start;   // 0 fall, 1 roll right, -1 roll left
        int steps;
        int rest_col;
        Names sounds;
    };
    const Case CASES[] = {
        {"fall into row 0", 5, 1, 0, 20, 5, {"ice"}},
        {"roll right in row 0", 5, 0, 1, 20, 6, {"roll", "ice"}},
        {"roll left in row 0", 5, 0, -1, 20, 4, {"roll", "ice"}},
        {"fall started in row 0", 5, 0, 0, 60, 5, {"ice"}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.how);
        clear_blocks();
        game_field->clear_cells();
        sounds.clear();
        Block& block = lift(c.col, c.row, Ice);
        if (c.start == 0)
            block.start_fall();
        else if (c.start > 0)
            block.start_roll_right();
        else
            block.start_roll_left();
        step_all(c.steps);
        EXPECT_EQ(block.state, Resting);
        EXPECT_EQ(block.cell.row, 0);
        EXPECT_EQ(block.cell.col, c.rest_col);
        EXPECT_EQ(at(c.rest_col, 0).type, Ice);
        EXPECT_EQ(sounds.names(), c.sounds);
        // A Reserved cell left behind would count as occupied and stop later blocks in mid-air, so
        // the whole grid is searched.
        int reserved = 0;
        for (const Cell& cell : game_field->cells)
            reserved += cell.type == Reserved;
        EXPECT_EQ(reserved, 0);
    }
}

TEST_F(BlockTest, BelowIsEmptyReadsOnlyInsideGrid)
{
    Block& block = lift(3, 0, Boulder);
    // Row 0 has no cell beneath it, and the answer must be "not empty" without reading outside the
    // grid.
    EXPECT_FALSE(block.below_is_empty());
    block.place(3, 1);
    EXPECT_TRUE(block.below_is_empty());
    // A cell another block is heading for counts as taken, although nothing is in it yet.
    at(3, 0).type = Reserved;
    EXPECT_FALSE(block.below_is_empty());
}

TEST_F(BlockTest, LandingOverwritesWhateverTheCellHolds)
{
    Block& block = lift(9, 5, Boulder);
    block.start_fall();
    // Changes the cell behind the block's back after the start, so that the landing meets
    // something other than Empty.
    at(9, 5).type = Snow;
    block.land_block();
    EXPECT_EQ(at(9, 5).type, Boulder);
    EXPECT_EQ(at(9, 4).type, Reserved) << "landing touches only the block's own cell";
    EXPECT_EQ(block.state, Resting);
    EXPECT_EQ(sounds.names(), Names{"rock"});
}
