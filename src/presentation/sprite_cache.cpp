#include "presentation/sprite_cache.h"

#include <allegro.h>

#include "shell/assets.h"

// One run-length form together with the bitmap it was made from, so that a
// table entry replaced later is noticed.
struct CachedSprite {
    BITMAP* source = nullptr;
    RLE_SPRITE* rle = nullptr;
};

static CachedSprite tiles[TILE_SPRITES];
static CachedSprite backdrop;
static CachedSprite items[ITEM_SPRITES];
static bool prepared = false;

static void build(CachedSprite& entry, BITMAP* source)
{
    entry.source = source;
    entry.rle = source ? get_rle_sprite(source) : nullptr;
}

static void drop(CachedSprite& entry)
{
    if (entry.rle)
        destroy_rle_sprite(entry.rle);
    entry = CachedSprite();
}

static bool current(const CachedSprite& entry, const BITMAP* source)
{
    return entry.rle && entry.source == source;
}

void release_sprite_cache()
{
    for (CachedSprite& entry : tiles)
        drop(entry);
    drop(backdrop);
    for (CachedSprite& entry : items)
        drop(entry);
    prepared = false;
}

void prepare_sprite_cache()
{
    release_sprite_cache();
    for (int k = 0; k < TILE_SPRITES; ++k)
        build(tiles[k], tile_sprites[k]);
    build(backdrop, backdrop_sprite);
    for (int k = 0; k < ITEM_SPRITES; ++k)
        build(items[k], item_sprites[k]);
    prepared = true;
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

const RLE_SPRITE* cached_tile(int type) { return tiles[type].rle; }
const RLE_SPRITE* cached_backdrop() { return backdrop.rle; }
const RLE_SPRITE* cached_item(int index) { return items[index].rle; }
