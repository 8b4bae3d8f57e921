#ifndef COMMON_GRID_H
#define COMMON_GRID_H

#include "common/rounding.h"

// The shaft: 15 columns by 30 rows of 29 px cells, row 0 at the bottom.
constexpr int TILE_SIZE = 29;
constexpr int FIELD_COLUMNS = 15;
constexpr int FIELD_ROWS = 30;
constexpr int FIELD_CELLS = FIELD_COLUMNS * FIELD_ROWS;
constexpr int FIELD_WIDTH = FIELD_COLUMNS * TILE_SIZE;   // 435 px
constexpr int FIELD_HEIGHT = FIELD_ROWS * TILE_SIZE;     // 870 px

// Bitmap x at which the grid begins in the world bitmap; also the width of
// each side panel during play.
constexpr int FIELD_LEFT = 102;

// Bitmap y of the top edge of row 0, the bottom row: row r's top edge is at
// ROW0_TOP_Y - 29 r, and world y 0 (the bottom of the shaft) at 841 + 29.
constexpr int ROW0_TOP_Y = (FIELD_ROWS - 1) * TILE_SIZE;   // 841

// A player whose feet reach this row wins the round.
constexpr int GOAL_ROW = 27;

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
// Bits per pixel of the display and of every bitmap the game draws.
constexpr int COLOUR_DEPTH = 16;
constexpr int WORLD_HEIGHT = FIELD_HEIGHT;   // 870, the world bitmap

// The single-precision value just below 1/29 that turns pixels into cells.
constexpr double PIXELS_TO_CELL = static_cast<double>(0.03448276f);

// Cell index of a coordinate in pixels: the product computed in double
// precision and truncated toward zero, so 29 gives 0 and -29 .. 29 all give 0.
// Rounded to a double first: kept wider, a product just below a whole number
// that rounds up to it would truncate to the cell below.
inline int cell_of(double pixels) { return static_cast<int>(round_to_double(pixels * PIXELS_TO_CELL)); }

inline bool inside_grid(int col, int row) { return col >= 0 && col < FIELD_COLUMNS && row >= 0 && row < FIELD_ROWS; }

#endif
