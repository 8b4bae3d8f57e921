#ifndef TESTS_SUPPORT_FIXTURES_H
#define TESTS_SUPPORT_FIXTURES_H

#include <allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "players/player.h"
#include "presentation/sound_bank.h"
#include "world/block.h"
#include "world/cell_traits.h"
#include "world/field.h"

// The cell type of a character in a grid drawn in a test, by the types'
// cell_symbol: '.' Empty, 's' Snow, 'B' Boulder, 'S' Stone, 'R' Rock,
// 'I' Ice, 'L' LooseSnow, 'X' Reserved, '=' Ledge.
CellType cell_type_of(char c);

// Sets cells from a picture: lines top to bottom, the last line lying on
// `bottom_row`, the first character of every line in column `left_col`.
// A space leaves the cell as it is.
void paint(int left_col, int bottom_row, std::initializer_list<const char*> lines);

// One row of the grid as characters, column 0 first.
std::string row_text(int row);

// A sound by its file in SOUND_FILES, without the sfx/ folder, an "sn_"
// prefix and the ending "_drop.wav" or ".wav": "shovel", "ice", "snow",
// "roll", "rock", "jump", "quake".
std::string sound_name(int id);

// Every sample the game starts, in order, by sound_name (or "?" for one that
// is none of the game's loaded samples, such as a sound whose file failed to
// load).
class SoundLog {
public:
    SoundLog();
    ~SoundLog();
    std::vector<std::string> names() const;
    void clear();
};

// Synthetic pictures in every sprite table, each a distinct flat colour
// with a transparent (magenta) top-left corner pixel, and the three
// off-screen bitmaps plus a memory stand-in for the screen, all cleared
// to black. The colours are those of tile_colour() and the others below.
// The sprite cache is released when they are made and when they go, as for
// any pictures put into the tables outside load_assets and free_assets.
class TestPictures {
public:
    TestPictures();
    ~TestPictures();
};
int tile_colour(int type);
int backdrop_colour();
int actor_colour(int entry);
int item_colour(int value);

// Removes every block from block_list, which outlives fields and games.
void clear_block_list();

// A field cleared to Empty, two players, the sound bank and an empty
// block list; optionally the test pictures. Restores the globals after.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Player& p1() { return *players[0]; }
    Player& p2() { return *players[1]; }
    Cell& at(int col, int row) { return game_field->at(col, row); }
    // Removes every block from block_list.
    static void clear_blocks();
    // Releases every key and joystick input.
    static void release_inputs();
};

// A WorldTest with a Rock floor across row 3, for players standing on it.
class PlayerTest : public WorldTest {
protected:
    void SetUp() override;

    // One world tick of one player, as update_world drives it.
    static void tick(Player& player);
};

#endif
