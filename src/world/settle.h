#ifndef WORLD_SETTLE_H
#define WORLD_SETTLE_H

// Timer ticks between two settling passes.
constexpr int SETTLE_PERIOD = 8;

// One pass of the grid's gravity over game_field, by the cells' CELL_TRAITS:
// a loose cell over an Empty one starts to fall, one that rolls (Boulder) or
// slides (Stone) may start sideways, each as a new block in block_list, and
// one that hardens (resting LooseSnow) becomes Snow, marking the field
// dirty. Scans columns 0 to 14, each from row 1 up, every test seeing the
// changes made before it. Draws draw_random() only where a block could go either
// way. True when a block was started.
bool settle_field();

#endif
