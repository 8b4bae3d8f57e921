/*
 * Builds the game's bitmaps, sprites, world objects and sounds in one pass and tears them down
 * again. Results go into globals that start null, so load_assets can give up at several points and
 * let fail call free_assets, which skips whatever was not made. The sheet is a local of
 * load_assets, outside that cleanup, so the paths that leave after loading it destroy it
 * themselves.
 */
#include "shell/assets.h"

#include <allegro.h>

#include <string>

#include "common/file_check.h"
#include "common/grid.h"
#include "players/player.h"
#include "presentation/field_image.h"
#include "presentation/frame.h"
#include "presentation/playback.h"
#include "presentation/scoreboard.h"
#include "presentation/sound_bank.h"
#include "presentation/sprite_cache.h"
#include "presentation/sprites.h"
#include "shell/data_folder.h"
#include "shell/message.h"
#include "world/field.h"

// Top edges of the sheet's rows of pictures.
static constexpr int SHEET_PITCH = 30;
static constexpr int TILE_ROW_Y = 1;
static constexpr int ACTOR_ROW_Y = 31;
static constexpr int BACKDROP_Y = 61;
static constexpr int ITEM_ROW_Y = 103;

static BITMAP* cut(BITMAP* sheet, int left, int top, int size)
{
    BITMAP* sprite = create_bitmap(size, size);
    if (sprite)
        blit(sheet, sprite, left, top, 0, 0, size, size);
    return sprite;
}

// Picture k starts at x = 1 + 30k, so k = 2 is cut from x = 61. On failure the earlier entries
// stay in the table for free_assets to destroy.
static bool cut_row(BITMAP* sheet, BITMAP** table, int count, int top)
{
    for (int k = 0; k < count; ++k)
        if (!(table[k] = cut(sheet, 1 + SHEET_PITCH * k, top, TILE_SIZE)))
            return false;
    return true;
}

// Always returns false, so load_assets can free, report and leave in one return statement.
static bool fail(const std::string& message)
{
    free_assets();
    show_message(message + "\n");
    return false;
}

bool load_assets()
{
    // Checking the file first lets the message give a specific reason; a failure in load_bitmap
    // below yields only a general one.
    const std::string problem = check_bitmap_file(SHEET_PATH, SHEET_MIN_WIDTH, SHEET_MIN_HEIGHT);
    if (!problem.empty())
        return fail("Unable to load " + data_file_path(SHEET_PATH) + ": " + problem + ".");

    world_bitmap = create_bitmap(SCREEN_WIDTH, WORLD_HEIGHT);
    field_bitmap = create_bitmap(SCREEN_WIDTH, WORLD_HEIGHT);
    panel_bitmap = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!world_bitmap || !field_bitmap || !panel_bitmap)
        return fail("Not enough memory for the game's images.");

    PALETTE palette;
    BITMAP* sheet = load_bitmap(SHEET_PATH, palette);
    if (!sheet || sheet->w < SHEET_MIN_WIDTH || sheet->h < SHEET_MIN_HEIGHT) {
        if (sheet)
            destroy_bitmap(sheet);
        return fail("Unable to load " + data_file_path(SHEET_PATH) + ": the image cannot be read.");
    }
    // The chain stops at the first failed cut, leaving later entries null.
    const bool cut_all = cut_row(sheet, tile_sprites, TILE_SPRITES, TILE_ROW_Y)
        && (backdrop_sprite = cut(sheet, 1, BACKDROP_Y, BACKDROP_SIZE)) != nullptr
        && cut_row(sheet, actor_sprites, ACTOR_SPRITES, ACTOR_ROW_Y)
        && cut_row(sheet, item_sprites, ITEM_SPRITES, ITEM_ROW_Y);
    if (!cut_all) {
        destroy_bitmap(sheet);
        return fail("Not enough memory for the game's images.");
    }

    game_field = new Field();
    sound_bank = SoundBank::instance();
    players[0] = new Player();
    players[0]->controller = Joystick;
    players[1] = new Player();
    players[1]->controller = Keyboard;
    jump_sample = load_game_sample(SOUND_FILES[SoundJump].path);
    quake_sample = load_game_sample(SOUND_FILES[SoundQuake].path);
    // The sprites hold their own copies of the pixels, so the sheet can go.
    destroy_bitmap(sheet);
    prepare_sprite_cache();
    return true;
}

// Taking the pointer by reference lets it be nulled, which makes a second call harmless.
static void destroy(BITMAP*& bitmap)
{
    if (bitmap)
        destroy_bitmap(bitmap);
    bitmap = nullptr;
}

static void destroy(SAMPLE*& sample)
{
    if (sample)
        destroy_sample(sample);
    sample = nullptr;
}

template <typename T>
static void delete_object(T*& object)
{
    delete object;
    object = nullptr;
}

void free_assets()
{
    // Allegro must stop drawing the pointer before the bitmap it may be on is destroyed.
    show_mouse(nullptr);
    release_sprite_cache();
    destroy(world_bitmap);
    destroy(panel_bitmap);
    destroy(field_bitmap);
    for (BITMAP*& sprite : tile_sprites)
        destroy(sprite);
    destroy(backdrop_sprite);
    for (BITMAP*& sprite : actor_sprites)
        destroy(sprite);
    for (BITMAP*& sprite : item_sprites)
        destroy(sprite);
    destroy(jump_sample);
    destroy(quake_sample);
    delete_object(players[0]);
    delete_object(players[1]);
    delete_object(game_field);
    // Tests the global first, so that instance() is not called when loading failed before the bank
    // was fetched.
    if (sound_bank)
        delete SoundBank::instance();
    sound_bank = nullptr;
}
