#include "presentation/sprite_cache.h"

#include <allegro.h>

#include <cstdint>
#include <vector>

#include "shell/assets.h"

class PreparedSprite {
public:
    PreparedSprite() = default;
    virtual ~PreparedSprite() = default;

    BITMAP* source = nullptr;   // the bitmap this was made from
    int width = 0;
    int height = 0;
    int chunks = 0;             // chunks per padded row
    std::vector<uint16_t> pixels;   // height rows of chunks * SPRITE_CHUNK
    std::vector<uint16_t> masks;    // same layout: 0xFFFF opaque, 0 not
    std::vector<int> first_chunk;   // per row; last_chunk < first_chunk when empty
    std::vector<int> last_chunk;
};

static PreparedSprite tiles[TILE_SPRITES];
static PreparedSprite backdrop;
static PreparedSprite items[ITEM_SPRITES];
static bool prepared = false;

static void build(PreparedSprite& sprite, BITMAP* source)
{
    sprite = PreparedSprite();
    sprite.source = source;
    if (!source || bitmap_color_depth(source) != 16)
        return;
    sprite.width = source->w;
    sprite.height = source->h;
    sprite.chunks = (source->w + SPRITE_CHUNK - 1) / SPRITE_CHUNK;
    const int stride = sprite.chunks * SPRITE_CHUNK;
    sprite.pixels.assign(static_cast<std::size_t>(stride) * source->h, 0);
    sprite.masks.assign(sprite.pixels.size(), 0);
    sprite.first_chunk.assign(source->h, sprite.chunks);
    sprite.last_chunk.assign(source->h, -1);
    const int mask_colour = bitmap_mask_color(source);
    for (int y = 0; y < source->h; ++y)
        for (int x = 0; x < source->w; ++x) {
            const int colour = getpixel(source, x, y);
            if (colour == mask_colour)
                continue;
            const std::size_t at = static_cast<std::size_t>(y) * stride + x;
            sprite.pixels[at] = static_cast<uint16_t>(colour);
            sprite.masks[at] = 0xFFFF;
            const int chunk = x / SPRITE_CHUNK;
            if (chunk < sprite.first_chunk[y])
                sprite.first_chunk[y] = chunk;
            sprite.last_chunk[y] = chunk;
        }
}

void release_sprite_cache()
{
    for (PreparedSprite& sprite : tiles)
        sprite = PreparedSprite();
    backdrop = PreparedSprite();
    for (PreparedSprite& sprite : items)
        sprite = PreparedSprite();
    prepared = false;
}

void prepare_sprite_cache()
{
    for (int k = 0; k < TILE_SPRITES; ++k)
        build(tiles[k], tile_sprites[k]);
    build(backdrop, backdrop_sprite);
    for (int k = 0; k < ITEM_SPRITES; ++k)
        build(items[k], item_sprites[k]);
    prepared = true;
}

static bool current(const PreparedSprite& sprite, const BITMAP* source)
{
    return source && sprite.source == source && sprite.width == source->w && sprite.height == source->h
        && !sprite.pixels.empty();
}

bool sprite_cache_ready()
{
    if (!prepared)
        return false;
    for (int k = 0; k < TILE_SPRITES; ++k)
        if (!current(tiles[k], tile_sprites[k]))
            return false;
    if (!current(backdrop, backdrop_sprite))
        return false;
    for (int k = 0; k < ITEM_SPRITES; ++k)
        if (!current(items[k], item_sprites[k]))
            return false;
    return true;
}

const PreparedSprite& cached_tile(int type) { return tiles[type]; }
const PreparedSprite& cached_backdrop() { return backdrop; }
const PreparedSprite& cached_item(int index) { return items[index]; }

// A fixed trip count lets the compiler turn this into one vector select.
static inline void select_chunk(uint16_t* __restrict target, const uint16_t* __restrict pixels,
                                const uint16_t* __restrict masks)
{
    for (int k = 0; k < SPRITE_CHUNK; ++k)
        target[k] = static_cast<uint16_t>((pixels[k] & masks[k]) | (target[k] & ~masks[k]));
}

// One row of chunks, each tested against the clip rectangle: for rows
// that reach past its edges.
static void draw_row_clipped(uint16_t* line, const uint16_t* pixels, const uint16_t* masks, int first, int last,
                             int x, int width, const BITMAP* target)
{
    for (int chunk = first; chunk <= last; ++chunk) {
        const int sx = chunk * SPRITE_CHUNK;
        const int tx = x + sx;
        if (tx >= target->cl && tx + SPRITE_CHUNK <= target->cr) {
            select_chunk(line + tx, pixels + sx, masks + sx);
            continue;
        }
        for (int k = 0; k < SPRITE_CHUNK && sx + k < width; ++k)
            if (masks[sx + k] && tx + k >= target->cl && tx + k < target->cr)
                line[tx + k] = pixels[sx + k];
    }
}

void draw_prepared(BITMAP* target, const PreparedSprite& sprite, int x, int y)
{
    const int stride = sprite.chunks * SPRITE_CHUNK;
    const int top = y > target->ct ? y : target->ct;
    const int bottom = y + sprite.height - 1 < target->cb - 1 ? y + sprite.height - 1 : target->cb - 1;
    for (int ty = top; ty <= bottom; ++ty) {
        const int row = ty - y;
        const int first = sprite.first_chunk[row];
        const int last = sprite.last_chunk[row];
        uint16_t* line = reinterpret_cast<uint16_t*>(target->line[ty]) + x;
        const uint16_t* pixels = &sprite.pixels[static_cast<std::size_t>(row) * stride];
        const uint16_t* masks = &sprite.masks[static_cast<std::size_t>(row) * stride];
        // Padding lanes write back what the target holds, so whole chunks
        // may be written wherever they lie inside the clip.
        if (x + first * SPRITE_CHUNK >= target->cl && x + (last + 1) * SPRITE_CHUNK <= target->cr) {
            for (int sx = first * SPRITE_CHUNK; sx <= last * SPRITE_CHUNK; sx += SPRITE_CHUNK)
                select_chunk(line + sx, pixels + sx, masks + sx);
        } else {
            draw_row_clipped(line - x, pixels, masks, first, last, x, sprite.width, target);
        }
    }
}
