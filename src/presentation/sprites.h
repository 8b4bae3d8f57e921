#ifndef PRESENTATION_SPRITES_H
#define PRESENTATION_SPRITES_H

struct BITMAP;

// The pictures the game draws, cut from the sprite sheet by load_assets,
// each TILE_SIZE square but the backdrop, 16-bit colour with the library's
// mask colour transparent.
constexpr int TILE_SPRITES = 14;
constexpr int ACTOR_SPRITES = 15;
constexpr int ITEM_SPRITES = 14;
constexpr int BACKDROP_SIZE = 39;

// Entries of actor_sprites. Player p (0 or 1) has its body at 3p, its body
// carrying snow at 3p + 1 and its target cursor at 3p + 2.
constexpr int ACTOR_BODY = 0;
constexpr int ACTOR_CARRYING = 1;
constexpr int ACTOR_CURSOR = 2;
constexpr int ACTORS_PER_PLAYER = 3;
constexpr int ACTOR_WIN_TOKEN = 6;
constexpr int ACTOR_EMPTY_TOKEN = 7;
constexpr int ACTOR_WALK_FIRST = 8;   // six walk frames; body and walk frames face left
constexpr int WALK_FRAMES = 6;

extern BITMAP* tile_sprites[TILE_SPRITES];   // by CellType
extern BITMAP* backdrop_sprite;              // drawn behind every non-Snow cell
extern BITMAP* actor_sprites[ACTOR_SPRITES];
extern BITMAP* item_sprites[ITEM_SPRITES];   // by item value - 1

#endif
