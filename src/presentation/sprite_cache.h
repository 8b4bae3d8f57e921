#ifndef PRESENTATION_SPRITE_CACHE_H
#define PRESENTATION_SPRITE_CACHE_H

struct BITMAP;

// The pictures the grid image is built from (every tile_sprites entry,
// backdrop_sprite, every item_sprites entry) prepared for fast masked
// drawing in 16-bit colour: each row padded to whole chunks of
// SPRITE_CHUNK pixels, with a mask that is all ones on opaque pixels and
// zero on mask-colour and padding pixels, and the range of chunks in each
// row that hold an opaque pixel. Drawing selects pixel by pixel between
// picture and target through the mask, chunk by chunk so that it compiles
// to vector code, and leaves exactly the pixels a masked blit would.
constexpr int SPRITE_CHUNK = 16;

class PreparedSprite;

// Prepares every picture from the sprite tables as they are now. Call once,
// after the sprites are cut, and again after their pixels change.
void prepare_sprite_cache();
// Frees the prepared forms; safe when none were made.
void release_sprite_cache();

// True when every prepared form exists and was made from the very bitmaps
// now in the sprite tables, all in 16-bit colour. Sprite tables filled or
// replaced after preparation make it false, and callers draw the plain way.
bool sprite_cache_ready();

// The prepared form of tile_sprites[type], backdrop_sprite and
// item_sprites[index]; only valid while sprite_cache_ready().
const PreparedSprite& cached_tile(int type);
const PreparedSprite& cached_backdrop();
const PreparedSprite& cached_item(int index);

// Draws a prepared picture with its top-left corner at (x, y) of a 16-bit
// memory bitmap, clipped to the target's clip rectangle: the same pixels as
// masked_blit of the whole source picture.
void draw_prepared(BITMAP* target, const PreparedSprite& sprite, int x, int y);

#endif
