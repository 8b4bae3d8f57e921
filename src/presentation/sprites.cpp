/*
 * Defines the shared sprite pointers, null until load_assets fills them.
 */
#include "presentation/sprites.h"

BITMAP* tile_sprites[TILE_SPRITES] = {};
BITMAP* backdrop_sprite = nullptr;
BITMAP* actor_sprites[ACTOR_SPRITES] = {};
BITMAP* item_sprites[ITEM_SPRITES] = {};
