#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/random.h"
#include "support/fixtures.h"
#include "world/cell_traits.h"
#include "world/field.h"

namespace {

class FieldTest : public WorldTest {
protected:
    // Generates the level of `seed` and gives the number of draw_random() calls made.
    std::uint64_t generate_with(unsigned seed)
    {
        seed_random(seed);
        const std::uint64_t before = random_draws;
        game_field->generate();
        return random_draws - before;
    }

    std::set<std::pair<int, int>> item_cells()
    {
        std::set<std::pair<int, int>> cells;
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            for (int row = 0; row < FIELD_ROWS; ++row)
                if (at(col, row).item == QuakeItem)
                    cells.insert({col, row});
        return cells;
    }
};

// The raw draw_random() values a seed yields, as generate() will meet them.
std::vector<int> replay_draws(unsigned seed, int count)
{
    seed_random(seed);
    std::vector<int> draws;
    for (int k = 0; k < count; ++k)
        draws.push_back(draw_random());
    return draws;
}

constexpr int CELL_DRAWS = 990;
constexpr int DRAWS_PER_COLUMN = 66;

// Index of the first draw a cell's rule makes: each group of four rows takes
// 4 + 2 + 4 + 0 calls.
int first_draw_of(int col, int row)
{
    static const int IN_GROUP[4] = {0, 4, 6, 10};
    return col * DRAWS_PER_COLUMN + (row / 4) * 10 + IN_GROUP[row % 4];
}

}   // namespace

TEST_F(FieldTest, ConstructorGeneratesThenResetsState)
{
    seed_random(5);
    const std::uint64_t before = random_draws;
    std::unique_ptr<Field> field(new Field());
    EXPECT_GE(random_draws - before, 1000u);
    EXPECT_TRUE(field->dirty);
    EXPECT_EQ(field->camera, 870);
    EXPECT_EQ(field->shake_offset, 0.0f);
    EXPECT_EQ(field->shake_timer, 0.0f);
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        EXPECT_EQ(field->at(col, 0).type, Snow);
}

TEST_F(FieldTest, CellsAreColumnMajor)
{
    at(3, 7).type = Ice;
    EXPECT_EQ(game_field->cells[3 * 30 + 7].type, Ice);
    EXPECT_EQ(&game_field->at(14, 29), &game_field->cells[FIELD_CELLS - 1]);
}

TEST_F(FieldTest, ClearCellsEmptiesGridAndStopsShakeOnly)
{
    generate_with(9);
    game_field->dirty = true;
    game_field->camera = 300;
    game_field->trigger_quake();
    game_field->shake_offset = 3.0f;
    game_field->clear_cells();
    EXPECT_TRUE(game_field->dirty);
    EXPECT_EQ(game_field->camera, 300);
    EXPECT_EQ(game_field->shake_timer, 0.0f);
    EXPECT_EQ(game_field->shake_offset, 0.0f);
    for (const Cell& cell : game_field->cells) {
        EXPECT_EQ(cell.type, Empty);
        EXPECT_EQ(cell.item, NO_ITEM);
    }

    game_field->dirty = false;
    game_field->clear_cells();
    EXPECT_FALSE(game_field->dirty);
}

TEST_F(FieldTest, QuakeRestartsAtFullLength)
{
    game_field->trigger_quake();
    EXPECT_EQ(game_field->shake_timer, 150.0f);
    game_field->shake_timer = 12.5f;
    game_field->shake_offset = -4.0f;
    game_field->trigger_quake();
    EXPECT_EQ(game_field->shake_timer, 150.0f);
    EXPECT_EQ(game_field->shake_offset, 0.0f);
}

TEST_F(FieldTest, GenerateLeavesDirtyAndCameraAlone)
{
    game_field->dirty = false;
    game_field->camera = 123;
    generate_with(3);
    EXPECT_FALSE(game_field->dirty);
    EXPECT_EQ(game_field->camera, 123);
}

// Every seed: 990 draws for the cells, then two per item draw, one more pair
// for each draw that met a Rock; the items land where those draws say.
TEST_F(FieldTest, DrawSequenceIsCellsThenItemPairs)
{
    for (unsigned seed : {1u, 4u, 38u, 61u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::uint64_t made = generate_with(seed);

        const std::vector<int> draws = replay_draws(seed, CELL_DRAWS + 200);
        std::set<std::pair<int, int>> expected;
        std::size_t next = CELL_DRAWS;
        for (int item = 0; item < 5; ++item) {
            int col, row;
            do {
                col = draws[next++] % 14 + 1;
                row = draws[next++] % 25 + 1;
            } while (at(col, row).type == Rock);
            expected.insert({col, row});
        }
        EXPECT_EQ(made, next);
        EXPECT_EQ(item_cells(), expected);
    }
}

TEST_F(FieldTest, SameSeedSameLevel)
{
    generate_with(77);
    std::vector<std::string> first;
    for (int row = 0; row < FIELD_ROWS; ++row)
        first.push_back(row_text(row));
    const auto items = item_cells();
    generate_with(77);
    for (int row = 0; row < FIELD_ROWS; ++row)
        EXPECT_EQ(row_text(row), first[row]) << "row " << row;
    EXPECT_EQ(item_cells(), items);
}

// Levels worked out by hand from the rules and glibc's rand() sequence.
TEST_F(FieldTest, PinnedLevels)
{
    struct Pinned {
        unsigned seed;
        std::uint64_t draws;
        std::vector<std::pair<int, std::string>> rows;
        std::set<std::pair<int, int>> items;
    };
    const Pinned LEVELS[] = {
        {1,
         1000,
         {{1, ".s======.=s==s="},
          {2, "sssIsB.sIssIssS"},
          {4, "...sIs.s.....Ss"},
          {5, "s===ss==s====s="},
          {6, "ssSsBsSIII.B.sI"},
          {8, ".....I........."}},
         {{5, 21}, {13, 1}, {4, 9}, {7, 3}, {5, 22}}},
        // Two item draws meet the same cell: four items.
        {4, 1000, {}, {{5, 11}, {4, 10}, {4, 7}, {10, 4}}},
        // One item draw meets a Rock and is made again.
        {38,
         1002,
         {{4, "......I....S..."}, {8, ".S.I....I......"}, {12, "RssIS.Rs.I....."}, {24, ".s....sI....s.."}},
         {{13, 24}, {4, 10}, {11, 4}, {6, 13}, {4, 12}}},
        {2024,
         1000,
         {{1, "==s.ssss.==ss=s"}, {4, ".R...S..RIRS..."}, {8, "...R.....I....."}},
         {{12, 10}, {12, 17}, {6, 3}, {8, 20}, {13, 23}}},
    };
    for (const Pinned& level : LEVELS) {
        SCOPED_TRACE("seed " + std::to_string(level.seed));
        EXPECT_EQ(generate_with(level.seed), level.draws);
        for (const auto& row : level.rows)
            EXPECT_EQ(row_text(row.first), row.second) << "row " << row.first;
        EXPECT_EQ(item_cells(), level.items);
    }
}

// Which types each row may hold, over many seeds.
TEST_F(FieldTest, RowsHoldOnlyTheirTypes)
{
    struct RowRule {
        const char* name;
        std::string allowed;
    };
    auto rule_of = [](int row) -> RowRule {
        if (row == 0)
            return {"bottom", "s"};
        if (row >= 26)
            return {"top", "."};
        switch (row % 4) {
        case 0: return {"mod 0", ".sISR"};
        case 1: return {"mod 1", ".s="};
        case 2: return {"mod 2", ".sBSI"};
        default: return {"mod 3", "."};
        }
    };
    std::set<char> seen_mod[4];
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        generate_with(seed);
        for (int row = 0; row < FIELD_ROWS; ++row) {
            const RowRule rule = rule_of(row);
            const std::string text = row_text(row);
            EXPECT_EQ(text.find_first_not_of(rule.allowed), std::string::npos)
                << "row " << row << " (" << rule.name << "): " << text;
            if (row > 0 && row < 26)
                seen_mod[row % 4].insert(text.begin(), text.end());
        }

        const auto items = item_cells();
        EXPECT_GE(items.size(), 1u);
        EXPECT_LE(items.size(), 5u);
        for (const auto& cell : items) {
            EXPECT_GE(cell.first, 1);
            EXPECT_LE(cell.first, 14);
            EXPECT_GE(cell.second, 1);
            EXPECT_LE(cell.second, 25);
            EXPECT_NE(at(cell.first, cell.second).type, Rock);
        }
    }
    // Every allowed type does occur somewhere, so the table is not vacuous.
    EXPECT_EQ(seen_mod[0], (std::set<char>{'.', 's', 'I', 'S', 'R'}));
    EXPECT_EQ(seen_mod[1], (std::set<char>{'.', 's', '='}));
    EXPECT_EQ(seen_mod[2], (std::set<char>{'.', 's', 'B', 'S', 'I'}));
}

// Replays the draws and checks the cells where two hits of one rule overlap:
// the later one wins. Row 0 makes its four draws and still ends as Snow.
TEST_F(FieldTest, LastHitWins)
{
    int rock_over_stone = 0, ice_over_stone = 0, ledge_over_snow = 0, row0_hits = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::vector<int> d = replay_draws(seed, CELL_DRAWS);
        generate_with(seed);
        for (int col = 0; col < FIELD_COLUMNS; ++col) {
            for (int row = 0; row < 26; ++row) {
                const int k = first_draw_of(col, row);
                const CellType type = at(col, row).type;
                if (row % 4 == 0 && d[k + 2] % 20 == 0 && d[k + 3] % 20 == 0) {
                    if (row == 0) {
                        ++row0_hits;
                        EXPECT_EQ(type, Snow) << col;
                    } else {
                        ++rock_over_stone;
                        EXPECT_EQ(type, Rock) << col << "," << row;
                    }
                }
                if (row % 4 == 2 && d[k + 2] % 10 == 0 && d[k + 3] % 10 == 0) {
                    ++ice_over_stone;
                    EXPECT_EQ(type, Ice) << col << "," << row;
                }
                if (row % 4 == 1 && d[k] % 7 > 1 && d[k + 1] % 5 > 1) {
                    ++ledge_over_snow;
                    EXPECT_EQ(type, Ledge) << col << "," << row;
                }
            }
        }
    }
    EXPECT_GT(rock_over_stone, 0);
    EXPECT_GT(ice_over_stone, 0);
    EXPECT_GT(ledge_over_snow, 0);
    EXPECT_GT(row0_hits, 0);
}

TEST_F(FieldTest, GenerateReplacesEarlierLevel)
{
    paint(0, 26, {"LLLLLLLLLLLLLLL"});
    at(0, 27).item = QuakeItem;
    game_field->trigger_quake();
    generate_with(11);
    EXPECT_EQ(row_text(26), "...............");
    EXPECT_EQ(at(0, 27).item, NO_ITEM);
    EXPECT_EQ(game_field->shake_timer, 0.0f);
}

// The state text and the tests' grids read a cell back from its symbol, and
// a block carries its cell's content into a tile: every symbol names one
// type, and every type a block can carry (loose or pushable) draws a tile.
TEST(CellTraits, SymbolsAreDistinctAndBlocksDrawATile)
{
    std::set<char> symbols;
    for (int type = 0; type < CELL_TYPE_COUNT; ++type) {
        const CellTraits& traits = CELL_TRAITS[type];
        SCOPED_TRACE(traits.symbol);
        EXPECT_TRUE(symbols.insert(traits.symbol).second) << "symbol used twice";
        EXPECT_EQ(cell_type_of(traits.symbol), type);
        if (traits.loose || traits.pushable) {
            EXPECT_NE(traits.tile, NO_TILE);
        }
    }
}
