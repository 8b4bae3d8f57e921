#ifndef PRESENTATION_SPRITE_CACHE_H
#define PRESENTATION_SPRITE_CACHE_H

#include <cstdint>

struct BITMAP;

// The grid image's pictures prepared for fast masked drawing in 16-bit
// colour: every tile_sprites entry, backdrop_sprite and every item_sprites
// entry. Each row is padded to whole chunks of SPRITE_CHUNK pixels and kept
// with a mask of the pixels it leaves alone (mask-colour and padding
// pixels) and the box of rows and chunks that hold its opaque pixels.
// Drawing selects pixel by pixel between picture and target through that
// mask, a chunk at a time so that it compiles to vector code, and leaves
// exactly the pixels that masked_blit would.
constexpr int SPRITE_CHUNK = 16;

class PreparedSprite;

// Prepares every picture from the sprite tables as they are now and makes
// sprite_cache_ready() true when all of them are there in 16-bit colour.
// load_assets calls it once the sprites are cut; call it again after their
// pixels change.
void prepare_sprite_cache();
// Frees the prepared forms and makes sprite_cache_ready() false; safe when
// none were made. free_assets calls it before it frees the sprites.
void release_sprite_cache();

// The state the two calls above set, and nothing else: the cache never
// looks at the bitmaps to guess whether they are still the ones it
// prepared, since a new bitmap can take a freed one's address and size.
// Code that puts other pictures into the sprite tables, outside load_assets
// and free_assets, releases the cache first or prepares it again after;
// while it is not ready the grid image is drawn the plain way.
bool sprite_cache_ready();

// The prepared form of tile_sprites[entry], backdrop_sprite and
// item_sprites[index]; only valid while sprite_cache_ready().
const PreparedSprite& cached_tile(int entry);
const PreparedSprite& cached_backdrop();
const PreparedSprite& cached_item(int index);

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

// The same, limited to the pixels first_px .. end_px - 1 of every row of
// the picture: for a strip a few pixels wide that nothing else draws into.
void draw_prepared_columns(BITMAP* target, const PreparedSprite& sprite, int x, int y, int first_px, int end_px);

// The ground under the grid's cells. Each cell's area (TILE_SIZE square) is
// white ground under the backdrops of the 3 x 3 cells centred on it, since
// a backdrop reaches only into the cells beside it; which of those nine
// draw one decides the whole area, wherever the cell lies. Bit
// 3 (dc + 1) + (dr + 1) of a pattern stands for the cell dc columns right
// and dr rows up, so the bits ascend in the order of the backdrop pass
// (column by column, rows bottom up), later backdrops over earlier ones.
constexpr int GROUND_PATTERNS = 1 << 9;
constexpr unsigned ground_bit(int dc, int dr) { return 1u << (3 * (dc + 1) + (dr + 1)); }

// The cell area of a pattern over ground of colour `white`, as masked_blit
// of the backdrops would leave it: TILE_SIZE rows of TILE_SIZE pixels, top
// first. Only valid while sprite_cache_ready(). Each pattern is composed on
// its first use and kept until the pictures are prepared again (or the
// ground colour changes), in storage reserved once for all 512 patterns
// (861 KB, of which only the patterns a level uses are ever touched).
const uint16_t* prepared_ground(unsigned pattern, int white);

#endif
