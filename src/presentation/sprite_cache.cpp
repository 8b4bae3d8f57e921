#include "presentation/sprite_cache.h"

#include <allegro.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/grid.h"
#include "presentation/sprites.h"

class PreparedSprite {
public:
    PreparedSprite() = default;
    virtual ~PreparedSprite() = default;

    int width = 0;
    int height = 0;
    int stride = 0;   // pixels per padded row, whole chunks
    bool opaque = false;
    // Opaque pixels hold their colour and 0 in `keep`; the others hold 0
    // and 0xFFFF in `keep`, so a chunk is drawn as pixels | (target & keep).
    std::vector<uint16_t> pixels;
    std::vector<uint16_t> keep;
    // Drawing runs loops of a count fixed per picture, so that their
    // branches predict well. A dense picture is drawn over the box of its
    // opaque pixels, every row of it over the same chunks; a sparse one
    // from the list of the chunks that hold an opaque pixel, row by row
    // (those of row r are spans[row_start[r] .. row_start[r + 1] - 1]).
    struct Span {
        int row;
        int sx;   // first pixel of the chunk in its row
    };
    std::vector<Span> spans;
    std::vector<int> row_start;
    bool sparse = false;
    int top_row = 0;   // the box: rows top .. end - 1,
    int end_row = 0;
    int first_chunk = 0;   // chunks first .. end - 1
    int end_chunk = 0;
};

// A picture whose opaque chunks fill less of its box than this is drawn
// from its list of chunks.
static constexpr double SPARSE_FILL = 0.5;

static PreparedSprite tiles[TILE_SPRITES];
static PreparedSprite backdrop;
static PreparedSprite items[ITEM_SPRITES];
// Whether the prepared forms are those of the pictures in the tables: set by
// prepare_sprite_cache, cleared by release_sprite_cache. Nothing is read
// from the bitmaps to decide it, since a new bitmap can take the address and
// the size of a freed one.
static bool ready = false;

static uint16_t grounds[GROUND_PATTERNS][TILE_SIZE * TILE_SIZE];
static bool ground_made[GROUND_PATTERNS];
static int ground_white = -1;

static void forget_grounds()
{
    for (bool& made : ground_made)
        made = false;
}

// Prepares one picture; false when there is none or it is not in 16-bit
// colour.
static bool build(PreparedSprite& sprite, BITMAP* source)
{
    sprite = PreparedSprite();
    if (!source || bitmap_color_depth(source) != 16)
        return false;
    sprite.width = source->w;
    sprite.height = source->h;
    const int chunks = (source->w + SPRITE_CHUNK - 1) / SPRITE_CHUNK;
    sprite.stride = chunks * SPRITE_CHUNK;
    sprite.pixels.assign(static_cast<std::size_t>(sprite.stride) * source->h, 0);
    sprite.keep.assign(sprite.pixels.size(), 0xFFFF);
    sprite.top_row = source->h;
    sprite.first_chunk = chunks;
    sprite.opaque = true;
    const int mask_colour = bitmap_mask_color(source);
    for (int y = 0; y < source->h; ++y)
        for (int x = 0; x < source->w; ++x) {
            const int colour = getpixel(source, x, y);
            if (colour == mask_colour) {
                sprite.opaque = false;
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(y) * sprite.stride + x;
            sprite.pixels[at] = static_cast<uint16_t>(colour);
            sprite.keep[at] = 0;
            const int chunk = x / SPRITE_CHUNK;
            sprite.top_row = y < sprite.top_row ? y : sprite.top_row;
            sprite.end_row = y + 1;
            sprite.first_chunk = chunk < sprite.first_chunk ? chunk : sprite.first_chunk;
            sprite.end_chunk = chunk + 1 > sprite.end_chunk ? chunk + 1 : sprite.end_chunk;
        }
    for (int y = 0; y < source->h; ++y) {
        sprite.row_start.push_back(static_cast<int>(sprite.spans.size()));
        for (int sx = 0; sx < sprite.stride; sx += SPRITE_CHUNK)
            for (int k = 0; k < SPRITE_CHUNK; ++k)
                if (!sprite.keep[static_cast<std::size_t>(y) * sprite.stride + sx + k]) {
                    sprite.spans.push_back({y, sx});
                    break;
                }
    }
    sprite.row_start.push_back(static_cast<int>(sprite.spans.size()));
    const double box = static_cast<double>(sprite.end_row - sprite.top_row) * (sprite.end_chunk - sprite.first_chunk);
    sprite.sparse = static_cast<double>(sprite.spans.size()) < SPARSE_FILL * box;
    return true;
}

void release_sprite_cache()
{
    for (PreparedSprite& sprite : tiles)
        sprite = PreparedSprite();
    backdrop = PreparedSprite();
    for (PreparedSprite& sprite : items)
        sprite = PreparedSprite();
    ready = false;
    forget_grounds();
}

void prepare_sprite_cache()
{
    bool all = true;
    for (int k = 0; k < TILE_SPRITES; ++k)
        all = build(tiles[k], tile_sprites[k]) && all;
    all = build(backdrop, backdrop_sprite) && all;
    for (int k = 0; k < ITEM_SPRITES; ++k)
        all = build(items[k], item_sprites[k]) && all;
    ready = all;
    forget_grounds();
}

bool sprite_cache_ready() { return ready; }

const PreparedSprite& cached_tile(int entry) { return tiles[entry]; }
const PreparedSprite& cached_backdrop() { return backdrop; }
const PreparedSprite& cached_item(int index) { return items[index]; }

bool prepared_opaque(const PreparedSprite& sprite) { return sprite.opaque; }

bool prepared_target(const BITMAP* target)
{
    return target && is_memory_bitmap(const_cast<BITMAP*>(target))
        && bitmap_color_depth(const_cast<BITMAP*>(target)) == 16 && target->clip;
}

// Eight pixels: the generic vector type lowers to whatever vector unit the
// target has, and the fixed-size copies below to unaligned vector moves.
typedef uint16_t Lanes __attribute__((vector_size(16)));
constexpr int LANES = sizeof(Lanes) / sizeof(uint16_t);
static_assert(SPRITE_CHUNK % LANES == 0, "a chunk is whole vectors");

static inline void select_chunk(uint16_t* target, const uint16_t* pixels, const uint16_t* keep)
{
    for (int k = 0; k < SPRITE_CHUNK; k += LANES) {
        Lanes t, p, m;
        std::memcpy(&t, target + k, sizeof t);
        std::memcpy(&p, pixels + k, sizeof p);
        std::memcpy(&m, keep + k, sizeof m);
        t = p | (t & m);
        std::memcpy(target + k, &t, sizeof t);
    }
}

// A chunk that reaches past the clip rectangle, pixel by pixel.
static void select_clipped(uint16_t* line, const uint16_t* pixels, const uint16_t* keep, int tx, int count,
                           const BITMAP* target)
{
    for (int k = 0; k < count; ++k)
        if (!keep[k] && tx + k >= target->cl && tx + k < target->cr)
            line[tx + k] = pixels[k];
}

// The chunks first_sx / SPRITE_CHUNK .. end_sx / SPRITE_CHUNK - 1 of the
// rows first_row .. end_row - 1, all inside the target's clip rectangle.
static void draw_box(BITMAP* target, const PreparedSprite& sprite, int x, int y, int first_row, int end_row,
                     int first_sx, int end_sx)
{
    const int stride = sprite.stride;
    const uint16_t* pixels = sprite.pixels.data() + static_cast<std::size_t>(first_row) * stride;
    const uint16_t* keep = sprite.keep.data() + static_cast<std::size_t>(first_row) * stride;
    for (int row = first_row; row < end_row; ++row, pixels += stride, keep += stride) {
        uint16_t* line = reinterpret_cast<uint16_t*>(target->line[y + row]) + x;
        for (int sx = first_sx; sx < end_sx; sx += SPRITE_CHUNK)
            select_chunk(line + sx, pixels + sx, keep + sx);
    }
}

// The picture's rows first_row .. end_row - 1 and its chunks first_chunk
// .. end_chunk - 1, clipped.
static void draw_prepared_part(BITMAP* target, const PreparedSprite& sprite, int x, int y, int first_row, int end_row,
                               int first_chunk, int end_chunk)
{
    const int top_limit = target->ct - y > sprite.top_row ? target->ct - y : sprite.top_row;
    const int end_limit = target->cb - y < sprite.end_row ? target->cb - y : sprite.end_row;
    first_row = first_row > top_limit ? first_row : top_limit;
    end_row = end_row < end_limit ? end_row : end_limit;
    first_chunk = first_chunk > sprite.first_chunk ? first_chunk : sprite.first_chunk;
    end_chunk = end_chunk < sprite.end_chunk ? end_chunk : sprite.end_chunk;
    if (first_row >= end_row || first_chunk >= end_chunk)
        return;
    const int first_sx = first_chunk * SPRITE_CHUNK;
    const int end_sx = end_chunk * SPRITE_CHUNK;
    // Padding and mask lanes write back what the target holds, so whole
    // chunks may be written wherever they lie inside the clip.
    const bool inside = x + first_sx >= target->cl && x + end_sx <= target->cr;
    if (inside && !sprite.sparse) {
        draw_box(target, sprite, x, y, first_row, end_row, first_sx, end_sx);
        return;
    }
    const uint16_t* pixels = sprite.pixels.data();
    const uint16_t* keep = sprite.keep.data();
    const PreparedSprite::Span* const end = sprite.spans.data() + sprite.row_start[end_row];
    for (const PreparedSprite::Span* span = sprite.spans.data() + sprite.row_start[first_row]; span < end; ++span) {
        if (span->sx < first_sx || span->sx >= end_sx)
            continue;
        const std::size_t at = static_cast<std::size_t>(span->row) * sprite.stride + span->sx;
        uint16_t* line = reinterpret_cast<uint16_t*>(target->line[y + span->row]);
        const int tx = x + span->sx;
        if (inside || (tx >= target->cl && tx + SPRITE_CHUNK <= target->cr))
            select_chunk(line + tx, pixels + at, keep + at);
        else
            select_clipped(line, pixels + at, keep + at, tx, SPRITE_CHUNK, target);
    }
}

void draw_prepared(BITMAP* target, const PreparedSprite& sprite, int x, int y)
{
    draw_prepared_part(target, sprite, x, y, 0, sprite.height, 0, sprite.stride / SPRITE_CHUNK);
}

void draw_prepared_columns(BITMAP* target, const PreparedSprite& sprite, int x, int y, int first_px, int end_px)
{
    const int first_row = target->ct - y > sprite.top_row ? target->ct - y : sprite.top_row;
    const int end_row = target->cb - y < sprite.end_row ? target->cb - y : sprite.end_row;
    first_px = target->cl - x > first_px ? target->cl - x : first_px;
    end_px = target->cr - x < end_px ? target->cr - x : end_px;
    end_px = end_px < sprite.width ? end_px : sprite.width;
    for (int row = first_row; row < end_row; ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * sprite.stride;
        uint16_t* line = reinterpret_cast<uint16_t*>(target->line[y + row]) + x;
        for (int px = first_px; px < end_px; ++px)
            if (!sprite.keep[at + px])
                line[px] = sprite.pixels[at + px];
    }
}

static void compose_ground(uint16_t* area, unsigned pattern, uint16_t white)
{
    constexpr int overhang = (BACKDROP_SIZE - TILE_SIZE) / 2;
    for (int k = 0; k < TILE_SIZE * TILE_SIZE; ++k)
        area[k] = white;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            if (!(pattern & ground_bit(dc, dr)))
                continue;
            // The backdrop's corner relative to the area's, y downward.
            const int bx = TILE_SIZE * dc - overhang;
            const int by = -TILE_SIZE * dr - overhang;
            for (int y = 0; y < TILE_SIZE; ++y)
                for (int x = 0; x < TILE_SIZE; ++x) {
                    const int sx = x - bx, sy = y - by;
                    if (sx < 0 || sx >= backdrop.width || sy < 0 || sy >= backdrop.height)
                        continue;
                    const std::size_t at = static_cast<std::size_t>(sy) * backdrop.stride + sx;
                    if (!backdrop.keep[at])
                        area[y * TILE_SIZE + x] = backdrop.pixels[at];
                }
        }
}

const uint16_t* prepared_ground(unsigned pattern, int white)
{
    if (white != ground_white) {
        forget_grounds();
        ground_white = white;
    }
    if (!ground_made[pattern]) {
        compose_ground(grounds[pattern], pattern, static_cast<uint16_t>(white));
        ground_made[pattern] = true;
    }
    return grounds[pattern];
}
