#ifndef PRESENTATION_FIELD_IMAGE_H
#define PRESENTATION_FIELD_IMAGE_H

struct BITMAP;

// 640 x 870, made by load_assets: the drawn grid, x 0 .. 434.
extern BITMAP* field_bitmap;

// Renders the resting grid of game_field into field_bitmap (x 0 .. 434 of its
// 870 rows, row 29 at the top): white ground, the backdrop behind every cell
// but Snow, the tile of every cell but Reserved with its item over it, and
// the band over the top rows. Leaves the field's dirty flag alone.
void draw_field_bitmap();

#endif
