#ifndef WORLD_CELL_TRAITS_H
#define WORLD_CELL_TRAITS_H

#include "presentation/sound_bank.h"
#include "world/field.h"

// How the settling pass moves a loose cell that has something below it.
enum class Settling {
    Stays,
    Rolls,     // off anything but Snow, into a side cell open down to the row below
    Slides,    // into a side cell open below, or into any open side cell when pressed
    Hardens,   // becomes Snow
};

// The tile_sprites entry of a cell that draws no tile.
constexpr int NO_TILE = -1;

// What each kind of cell is. A new kind of cell is a CellType, a row here
// and its tile in tools/art/tiles.txt.
struct CellTraits {
    char symbol;         // the cell in the state text and in the tests' grids
    bool loose;          // falls into an Empty cell below it, as a block
    Settling settling;   // what the settling pass does to it otherwise
    bool pushable;       // an action pushes it one cell along, as a rolling block
    SoundId landing;     // played when it lands as a block
    int tile;            // the tile_sprites entry drawn for it, or NO_TILE
    bool backdrop;       // the backdrop is drawn behind its cell
};

// clang-format off
constexpr CellTraits CELL_TRAITS[CELL_TYPE_COUNT] = {
    // symbol loose  settling           pushable landing      tile       backdrop
    {'.',     false, Settling::Stays,   false,   SfxRock,     Empty,     true },  // Empty
    {'s',     false, Settling::Stays,   false,   SfxRock,     Snow,      false},  // Snow
    {'B',     true,  Settling::Rolls,   true,    SfxRock,     Boulder,   true },  // Boulder
    {'S',     true,  Settling::Slides,  true,    SfxRock,     Stone,     true },  // Stone
    {'R',     false, Settling::Stays,   false,   SfxRock,     Rock,      true },  // Rock
    {'I',     true,  Settling::Stays,   true,    SfxIceDrop,  Ice,       true },  // Ice
    {'L',     true,  Settling::Hardens, false,   SfxSnowDrop, LooseSnow, true },  // LooseSnow
    {'X',     false, Settling::Stays,   false,   SfxRock,     NO_TILE,   true },  // Reserved
    {'=',     false, Settling::Stays,   false,   SfxRock,     Ledge,     true },  // Ledge
};
// clang-format on

inline const CellTraits& traits_of(CellType type) { return CELL_TRAITS[type]; }

// The cell's symbol in the state text and the tests' grids; '?' for a value
// that is no CellType.
inline char cell_symbol(CellType type) { return type >= 0 && type < CELL_TYPE_COUNT ? CELL_TRAITS[type].symbol : '?'; }

#endif
