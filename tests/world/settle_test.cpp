#include <gtest/gtest.h>

#include <string>

#include "common/random.h"
#include "support/fixtures.h"
#include "world/block.h"
#include "world/settle.h"

namespace {

class SettleTest : public WorldTest {
protected:
    // One pass; remembers its result and the draw_random() calls it made.
    bool pass()
    {
        const std::uint64_t before = random_draws;
        result = settle_field();
        draws = random_draws - before;
        return result;
    }

    // The blocks started, front (newest) first: type, then 'v' falling,
    // '>' or '<' rolling, '-' resting; separated by spaces.
    static std::string blocks()
    {
        std::string text;
        for (std::size_t k = 0; k < block_list.size(); ++k) {
            const Block& block = block_list[k];
            if (!text.empty())
                text += ' ';
            text += cell_symbol(block.type);
            if (block.state == Falling)
                text += 'v';
            else if (block.state == Rolling)
                text += block.vel.x > 0 ? '>' : '<';
            else
                text += '-';
        }
        return text;
    }

    // Columns first .. first + width - 1 of a row.
    static std::string part(int row, int first, int width) { return row_text(row).substr(first, width); }

    void reset()
    {
        clear_blocks();
        game_field->clear_cells();
        game_field->dirty = false;
    }

    bool result = false;
    std::uint64_t draws = 0;
    SoundLog sounds;
};

// A seed whose first draw_random() % 100 falls on the wanted side of 50.
unsigned seed_drawing(bool below_50)
{
    for (unsigned seed = 1; seed < 1000; ++seed) {
        seed_random(seed);
        if ((draw_random() % 100 < 50) == below_50)
            return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 1;
}

}   // namespace

// A Boulder with its left closed and its right open, on each support type.
// In row 0 the support is never examined, so every support but Snow and
// Empty lets it roll. In row 1 the support is examined first: a pressed
// Stone slides out into the Boulder's side cell and the Boulder falls into
// its place; LooseSnow hardens to Snow, on which the Boulder stays.
TEST_F(SettleTest, BoulderOnEachSupport)
{
    struct Case {
        char support;
        int row;             // of the support
        const char* upper;   // columns 4..6 of the Boulder's row after the pass
        const char* lower;   // columns 4..6 of the support's row
        const char* blocks;
        bool result;
    };
    const Case CASES[] = {
        {'.', 0, "R..", "RX.", "Bv", true}, {'s', 0, "RB.", "Rs.", "", false},  {'R', 0, "R.X", "RR.", "B>", true},
        {'=', 0, "R.X", "R=.", "B>", true}, {'I', 0, "R.X", "RI.", "B>", true}, {'S', 0, "R.X", "RS.", "B>", true},
        {'B', 0, "R.X", "RB.", "B>", true}, {'L', 0, "R.X", "RL.", "B>", true}, {'X', 0, "R.X", "RX.", "B>", true},
        {'R', 1, "R.X", "RR.", "B>", true}, {'=', 1, "R.X", "R=.", "B>", true}, {'I', 1, "R.X", "RI.", "B>", true},
        {'B', 1, "R.X", "RB.", "B>", true}, {'X', 1, "R.X", "RX.", "B>", true}, {'S', 1, "R..", "RXX", "Bv S>", true},
        {'L', 1, "RB.", "Rs.", "", false},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string("support ") + c.support + " in row " + std::to_string(c.row));
        reset();
        paint(0, 0, {"sssssssssssssss"});
        paint(4, c.row, {"RB.", "R ."});
        at(5, c.row).type = cell_type_of(c.support);
        pass();
        EXPECT_EQ(part(c.row + 1, 4, 3), c.upper);
        EXPECT_EQ(part(c.row, 4, 3), c.lower);
        EXPECT_EQ(blocks(), c.blocks);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(draws, 0u);
    }
}

// A Stone on Snow whose only Empty side cell lies over Snow slides only when
// something other than Empty, Snow or Rock lies on it; what lay on it then
// falls after it, unless it is Reserved or a Ledge.
TEST_F(SettleTest, StonePressedFromAbove)
{
    struct Case {
        char above;
        const char* blocks;
    };
    const Case CASES[] = {
        {'.', ""},      {'s', ""},      {'R', ""},   {'B', "Bv S>"}, {'S', "Sv S>"},
        {'I', "Iv S>"}, {'L', "Lv S>"}, {'X', "S>"}, {'=', "S>"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string("above ") + c.above);
        reset();
        paint(0, 0, {"sssssssssssssss"});
        paint(4, 1, {"RS."});
        at(5, 2).type = cell_type_of(c.above);
        pass();
        EXPECT_EQ(blocks(), c.blocks);
        EXPECT_EQ(at(6, 1).type, *c.blocks ? Reserved : Empty);
        EXPECT_EQ(result, *c.blocks != '\0');
        EXPECT_EQ(draws, 0u);
    }
}

TEST_F(SettleTest, UnpressedStoneSlidesWhereSideCellHasNothingBelow)
{
    paint(4, 0, {"RS.", "ss."});
    EXPECT_TRUE(pass());
    EXPECT_EQ(blocks(), "S>");
    EXPECT_EQ(part(1, 4, 3), "R.X");
    EXPECT_EQ(at(6, 0).type, Empty);
    EXPECT_EQ(sounds.names(), std::vector<std::string>{"roll"});
}

// With both sides open one draw_random() % 100 decides, below 50 to the right;
// with one side open no number is drawn.
TEST_F(SettleTest, DirectionRule)
{
    struct Case {
        const char* name;
        char above;          // cell (5, 2)
        const char* upper;   // columns 4..6 of row 1, the mover in column 5
        const char* lower;   // columns 4..6 of row 0
        int draw;            // -1 none, 0 seed drawing >= 50, 1 seed drawing < 50
        const char* blocks;
    };
    const Case CASES[] = {
        {"boulder both open, low draw", '.', ".B.", ".R.", 1, "B>"},
        {"boulder both open, high draw", '.', ".B.", ".R.", 0, "B<"},
        {"boulder left only", '.', ".B.", ".Rs", -1, "B<"},
        {"boulder right only", '.', "RB.", ".R.", -1, "B>"},
        {"boulder neither", '.', ".BR", "sR.", -1, ""},
        {"stone both open, low draw", '.', ".S.", ".R.", 1, "S>"},
        {"stone both open, high draw", '.', ".S.", ".R.", 0, "S<"},
        {"pressed stone both open, low draw", 'X', ".S.", "sRs", 1, "S>"},
        {"pressed stone both open, high draw", 'X', ".S.", "sRs", 0, "S<"},
        {"stone left only", '.', ".S.", ".Rs", -1, "S<"},
        {"stone neither", '.', "=S.", "sRs", -1, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        reset();
        paint(4, 0, {c.upper, c.lower});
        at(5, 2).type = cell_type_of(c.above);
        seed_random(c.draw < 0 ? 1 : seed_drawing(c.draw == 1));
        pass();
        EXPECT_EQ(blocks(), c.blocks);
        EXPECT_EQ(draws, c.draw < 0 ? 0u : 1u);
    }
}

// Column 0 has no left side and column 14 no right side: no draw, and no
// roll ever starts towards a column outside the grid.
TEST_F(SettleTest, EdgeColumns)
{
    struct Case {
        int col;
        char type;
        bool inner_open;
        const char* blocks;
    };
    const Case CASES[] = {
        {0, 'B', true, "B>"},  {0, 'B', false, ""},  {0, 'S', true, "S>"},  {0, 'S', false, ""},
        {14, 'B', true, "B<"}, {14, 'B', false, ""}, {14, 'S', true, "S<"}, {14, 'S', false, ""},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(std::string(1, c.type) + " in column " + std::to_string(c.col));
        reset();
        at(c.col, 0).type = Rock;
        at(c.col, 1).type = cell_type_of(c.type);
        const int inner = c.col == 0 ? 1 : 13;
        if (!c.inner_open)
            at(inner, 1).type = Ledge;
        pass();
        EXPECT_EQ(blocks(), c.blocks);
        EXPECT_EQ(draws, 0u);
        if (block_list.size() > 0) {
            EXPECT_EQ(at(inner, 1).type, Reserved);
            EXPECT_EQ(block_list[0].target_x, 29 * inner);
        }
    }
}

TEST_F(SettleTest, IceNeverMovesSideways)
{
    for (char support : std::string("sR=SBIX")) {
        SCOPED_TRACE(std::string("support ") + support);
        reset();
        // Both sides open and a Ledge pressing on it.
        paint(4, 0, {" = ", ".I.", ". ."});
        at(5, 0).type = cell_type_of(support);
        EXPECT_FALSE(pass());
        EXPECT_EQ(at(5, 1).type, Ice);
        EXPECT_EQ(blocks(), "");
        EXPECT_EQ(draws, 0u);
    }
}

// LooseSnow on anything becomes Snow and marks the field dirty; a pass that
// only hardens returns false.
TEST_F(SettleTest, LooseSnowHardensOnAnySupport)
{
    for (char support : std::string("sRX=BSIL")) {
        SCOPED_TRACE(std::string("support ") + support);
        reset();
        paint(0, 0, {"sssssssssssssss"});
        at(8, 2).type = LooseSnow;
        at(8, 1).type = cell_type_of(support);
        if (support == 'B' || support == 'S')
            paint(7, 1, {"R R"});
        EXPECT_FALSE(pass());
        EXPECT_EQ(at(8, 2).type, Snow);
        EXPECT_TRUE(game_field->dirty);
        EXPECT_EQ(blocks(), "");
    }
}

TEST_F(SettleTest, RowZeroIsNeverExamined)
{
    paint(0, 0, {"LBSI.L......ISB"});
    const std::string before = row_text(0);
    EXPECT_FALSE(pass());
    EXPECT_EQ(row_text(0), before);
    EXPECT_FALSE(game_field->dirty);
    EXPECT_EQ(blocks(), "");
}

// The scan sees its own changes: a stack over a gap starts together, each
// cell reserving the one its lower neighbour just left.
TEST_F(SettleTest, ThreeStackedCellsStartInOnePass)
{
    paint(5, 0, {"s", "L", "S", "I", "."});
    EXPECT_TRUE(pass());
    EXPECT_EQ(blocks(), "Lv Sv Iv");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(block_list[k].cell.row, 3 - k);
    std::string column;
    for (int row = 0; row <= 4; ++row)
        column += cell_symbol(at(5, row).type);
    EXPECT_EQ(column, "XXX.s");
    EXPECT_FALSE(game_field->dirty) << "starts are shown through the result";
    EXPECT_TRUE(sounds.names().empty());
}

TEST_F(SettleTest, BoulderRollingAwayDropsLooseSnowAbove)
{
    paint(4, 0, {" L ", "RB.", ".R."});
    EXPECT_TRUE(pass());
    EXPECT_EQ(blocks(), "Lv B>");
    EXPECT_EQ(part(2, 4, 3), "...");
    EXPECT_EQ(part(1, 4, 3), "RXX");
}

// Columns are scanned left to right: a roll to the right reserves a cell the
// scan reaches later, which then supports what lies on it; a fall in an
// earlier column closes the side of a Boulder to its right.
TEST_F(SettleTest, ColumnsSeeEarlierColumns)
{
    paint(4, 0, {"  L", "RB.", ".R."});
    EXPECT_TRUE(pass());
    EXPECT_EQ(blocks(), "B>");
    EXPECT_EQ(part(2, 4, 3), "..s");
    EXPECT_EQ(part(1, 4, 3), "R.X");

    reset();
    paint(6, 0, {"L  ", ".BR", ".R."});
    EXPECT_TRUE(pass());
    EXPECT_EQ(blocks(), "Lv");
    EXPECT_EQ(part(1, 6, 3), "XBR");
    EXPECT_EQ(draws, 0u);
}

// The top row is scanned too; a Stone there counts nothing above it as Empty.
TEST_F(SettleTest, TopRowIsScanned)
{
    paint(3, 28, {"I.RS.", ".sRss"});
    EXPECT_TRUE(pass());
    EXPECT_EQ(blocks(), "Iv");
    EXPECT_EQ(at(3, 28).type, Reserved);
    EXPECT_EQ(at(6, 29).type, Stone);
}
