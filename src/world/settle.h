#ifndef WORLD_SETTLE_H
#define WORLD_SETTLE_H

// Timer ticks between two settling passes.
constexpr int SETTLE_PERIOD = 8;

// One pass of the grid's gravity over game_field: starts falls, boulder rolls
// and stone slides as blocks in block_list, and hardens resting LooseSnow
// into Snow (marking the field dirty). Scans columns 0 to 14, each from row 1
// up, every test seeing the changes made before it. Draws rand() only where a
// block could go either way. True when a block was started.
bool settle_field();

#endif
