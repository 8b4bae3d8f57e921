#include "presentation/frame.h"

#include <allegro.h>

#include "common/grid.h"
#include "common/rounding.h"
#include "players/player.h"
#include "presentation/field_image.h"
#include "presentation/scoreboard.h"
#include "presentation/sprites.h"
#include "world/block.h"
#include "world/cell_traits.h"
#include "world/field.h"

BITMAP* world_bitmap = nullptr;

// One walk cycle runs over this many pixels of x.
static constexpr int WALK_CYCLE = 24;
// The tumble blinks: it is hidden in every second quarter of a turn.
static constexpr int TURN = 256;
static constexpr int QUARTER_TURN = 64;

int camera_for(float y1, float y2)
{
    int camera = CAMERA_LOWEST;
    // The sum is a float, rounded on every target; halving it and adding the
    // lead are exact in double.
    const int centred = static_cast<int>(round_to_float(y1 + y2) * 0.5 + CAMERA_LEAD);
    if (centred > camera)
        camera = centred;
    if (camera >= CAMERA_HIGHEST)
        camera = CAMERA_HIGHEST;
    return camera;
}

int walk_frame(float x)
{
    int r = static_cast<int>(x) % WALK_CYCLE;
    if (r < 0)
        r += WALK_CYCLE;
    int f = r / 2;
    if (f >= WALK_FRAMES)
        f = 2 * WALK_FRAMES - 1 - f;
    return f;
}

// The float sums are rounded before they are truncated, on every target: kept
// wider, a sum just below a whole pixel would be drawn a pixel off.
static int sprite_x(float x) { return static_cast<int>(round_to_float(FIELD_LEFT + x)); }
static int sprite_y(float y) { return static_cast<int>(round_to_float(ROW0_TOP_Y - y)); }

static void draw_actor(int entry, int x, int y, bool mirrored)
{
    if (mirrored)
        draw_sprite_h_flip(world_bitmap, actor_sprites[entry], x, y);
    else
        draw_sprite(world_bitmap, actor_sprites[entry], x, y);
}

static void draw_moving_blocks()
{
    for (std::size_t i = 0; i < block_list.size(); ++i) {
        Block& block = block_list[i];
        if (block.state == Resting)
            continue;
        block.step_block();
        draw_sprite(world_bitmap, tile_sprites[traits_of(block.type).tile], sprite_x(block.pos.x),
                    sprite_y(block.pos.y));
    }
}

static void draw_player(const Player& player, int index)
{
    const int sx = sprite_x(player.pos.x);
    const int sy = sprite_y(player.pos.y);
    const int first = ACTORS_PER_PLAYER * index;
    if (player.is_normal()) {
        // The pictures face left; facing right they are drawn mirrored.
        const bool mirrored = player.facing != -1;
        draw_actor(first + (player.carrying ? ACTOR_CARRYING : ACTOR_BODY), sx, sy, mirrored);
        draw_actor(ACTOR_WALK_FIRST + walk_frame(player.pos.x), sx, sy, mirrored);
    } else {
        const int angle = player.spin % TURN;
        if ((angle / QUARTER_TURN) % 2 == 0)
            rotate_sprite(world_bitmap, actor_sprites[first + ACTOR_BODY], sx, sy, itofix(angle));
    }
    draw_actor(first + ACTOR_CURSOR, FIELD_LEFT + TILE_SIZE * player.target.col,
               ROW0_TOP_Y - TILE_SIZE * player.target.row, false);
}

void draw_frame()
{
    Field& field = *game_field;
    field.camera = camera_for(players[0]->pos.y, players[1]->pos.y);
    if (field.dirty) {
        draw_field_bitmap();
        field.dirty = false;
    }
    blit(field_bitmap, world_bitmap, 0, 0, FIELD_LEFT, 0, FIELD_WIDTH, WORLD_HEIGHT);
    draw_moving_blocks();
    for (int i = 0; i < PLAYER_COUNT; ++i)
        draw_player(*players[i], i);
    const int shake = field.shake_timer > 0 ? static_cast<int>(field.shake_offset) : 0;
    const int view_top = WORLD_HEIGHT - field.camera;
    draw_doors(world_bitmap, FIELD_LEFT, view_top);
    blit(world_bitmap, screen, 0, view_top + shake, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT + 10);
}
