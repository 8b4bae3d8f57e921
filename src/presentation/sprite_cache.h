#ifndef PRESENTATION_SPRITE_CACHE_H
#define PRESENTATION_SPRITE_CACHE_H

struct BITMAP;

// The pictures prepared for fast masked drawing in 16-bit colour: every
// tile_sprites entry, backdrop_sprite, every item_sprites entry, and every
// actor_sprites entry both as it is and mirrored left to right. Each row is
// padded to whole chunks of SPRITE_CHUNK pixels and kept with a mask of the
// pixels it leaves alone (mask-colour and padding pixels) and the box of
// rows and chunks that hold its opaque pixels. Drawing selects pixel by
// pixel between picture and target through that mask, a chunk at a time so
// that it compiles to vector code, and leaves exactly the pixels that
// masked_blit (draw_sprite, and draw_sprite_h_flip for the mirrored forms)
// would.
constexpr int SPRITE_CHUNK = 16;

class PreparedSprite;

// Prepares every picture from the sprite tables as they are now. Call once,
// after the sprites are cut, and again after their pixels change.
void prepare_sprite_cache();
// Frees the prepared forms; safe when none were made.
void release_sprite_cache();

// True when the prepared forms of the grid's pictures (tiles, backdrop,
// items) exist and were made from the very bitmaps now in the sprite
// tables, all in 16-bit colour. Sprite tables filled or replaced after
// preparation make it false, and callers draw the plain way.
bool sprite_cache_ready();

// The prepared form of tile_sprites[type], backdrop_sprite and
// item_sprites[index]; only valid while sprite_cache_ready().
const PreparedSprite& cached_tile(int type);
const PreparedSprite& cached_backdrop();
const PreparedSprite& cached_item(int index);

// The prepared form of tile_sprites[type], or of actor_sprites[entry]
// (mirrored when `mirrored`), if it was made from the bitmap now in that
// table slot; null otherwise, and the caller draws that picture the plain
// way.
const PreparedSprite* prepared_tile(int type);
const PreparedSprite* prepared_actor(int entry, bool mirrored);

// True when every pixel of the picture is opaque: drawn, it hides all that
// lies beneath it.
bool prepared_opaque(const PreparedSprite& sprite);

// True when draw_prepared may draw into the bitmap: a 16-bit memory bitmap
// with clipping on.
bool prepared_target(const BITMAP* target);

// Draws a prepared picture with its top-left corner at (x, y) of a
// prepared_target, clipped to the target's clip rectangle: the same pixels
// as masked_blit of the whole source picture.
void draw_prepared(BITMAP* target, const PreparedSprite& sprite, int x, int y);

// The same, limited to the picture's rows first_row .. end_row - 1 and
// its chunks first_chunk .. end_chunk - 1 (chunk k holds the pixels
// SPRITE_CHUNK k .. SPRITE_CHUNK (k + 1) - 1 of a row): for callers that
// know the other pixels will be covered anyway.
void draw_prepared_part(BITMAP* target, const PreparedSprite& sprite, int x, int y, int first_row, int end_row,
                        int first_chunk, int end_chunk);

#endif
