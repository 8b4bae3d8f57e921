#ifndef PRESENTATION_FIELD_IMAGE_H
#define PRESENTATION_FIELD_IMAGE_H

struct BITMAP;

// 640 x 870, made by load_assets: the drawn grid, x 0 .. 434.
extern BITMAP* field_bitmap;

// Renders the resting grid of game_field into field_bitmap, row 29 at the
// top: white ground over x 0 .. 435, the backdrop behind every cell whose
// CELL_TRAITS ask for one (all but Snow; the last column's reach to x 439),
// the tile its traits name (none for Reserved) with its item over it, and
// the band over rows 0 .. 114 across the whole width. Draws only inside
// field_bitmap's clip rectangle and leaves it as it was; leaves the field's
// dirty flag alone.
void draw_field_bitmap();

#endif
