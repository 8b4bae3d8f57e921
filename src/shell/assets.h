#ifndef SHELL_ASSETS_H
#define SHELL_ASSETS_H

struct BITMAP;
struct SAMPLE;

// The sprite sheet: pictures at a 30 px pitch with a one-pixel gutter.
constexpr const char* SHEET_PATH = "gfx/gfx.bmp";
constexpr int SHEET_MIN_WIDTH = 450;
constexpr int SHEET_MIN_HEIGHT = 132;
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

extern BITMAP* world_bitmap;   // 640 x 870: each frame is composed here
extern BITMAP* field_bitmap;   // 640 x 870: the drawn grid, x 0 .. 434
extern BITMAP* panel_bitmap;   // 640 x 480: the scoreboard, source of the doors
extern BITMAP* tile_sprites[TILE_SPRITES];     // by CellType
extern BITMAP* backdrop_sprite;                // drawn behind every non-Snow cell
extern BITMAP* actor_sprites[ACTOR_SPRITES];
extern BITMAP* item_sprites[ITEM_SPRITES];     // by item value - 1
extern SAMPLE* jump_sample;
extern SAMPLE* quake_sample;

// Creates the bitmaps, cuts the sprites from the sheet, creates the field,
// the sound bank and both players (player 1 on the joystick) and loads the
// two samples. On failure it frees what it made, shows one message that
// names the file and the reason, and returns false.
bool load_assets();
// Frees everything load_assets made, each exactly once; safe after a failed
// load_assets.
void free_assets();

#endif
