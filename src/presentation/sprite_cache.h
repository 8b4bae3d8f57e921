#ifndef PRESENTATION_SPRITE_CACHE_H
#define PRESENTATION_SPRITE_CACHE_H

struct RLE_SPRITE;

// Run-length forms of the pictures the grid image is built from (every
// tile_sprites entry, backdrop_sprite, every item_sprites entry). Drawing a
// run-length sprite skips the transparent runs instead of testing every
// pixel, and leaves exactly the pixels a masked blit of the source would.

// Builds the run-length forms from the sprite tables as they are now. Call
// once, after the sprites are cut; calling it again rebuilds them.
void prepare_sprite_cache();
// Frees the run-length forms; safe when none were made.
void release_sprite_cache();

// True when every run-length form exists and was built from the very
// bitmaps now in the sprite tables. Sprite tables filled or replaced after
// preparation make it false, and callers draw the plain way.
bool sprite_cache_ready();

// The run-length form of tile_sprites[type], backdrop_sprite and
// item_sprites[index]; only valid while sprite_cache_ready().
const RLE_SPRITE* cached_tile(int type);
const RLE_SPRITE* cached_backdrop();
const RLE_SPRITE* cached_item(int index);

#endif
