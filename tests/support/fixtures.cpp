/*
 * Draws grids from text, records the samples the game starts, and builds and frees the globals
 * that world and drawing tests work on. Painting and reading back go through the same cell
 * symbols, so a grid can be compared as text. The grid helpers need game_field, which
 * WorldTest::SetUp makes, so a derived SetUp calls that first. Sound recording and the saved
 * screen each live in one file-wide variable, so only one SoundLog and one TestPictures can be in
 * use at a time.
 */
#include "support/fixtures.h"

#include <cstring>

#include "players/input.h"
#include "presentation/field_image.h"
#include "presentation/frame.h"
#include "presentation/playback.h"
#include "presentation/scoreboard.h"
#include "presentation/sound_bank.h"
#include "presentation/sprite_cache.h"
#include "presentation/sprites.h"
#include "shell/counters.h"
#include "world/cell_traits.h"

CellType cell_type_of(char c)
{
    for (int type = 0; type < CELL_TYPE_COUNT; ++type)
        if (CELL_TRAITS[type].symbol == c)
            return static_cast<CellType>(type);
    // ADD_FAILURE marks the test as failed without leaving it, so a value must still be returned.
    ADD_FAILURE() << "no cell type for '" << c << "'";
    return Empty;
}

void paint(int left_col, int bottom_row, std::initializer_list<const char*> lines)
{
    // Rows count upwards while the lines come top first: three lines with bottom_row 3 fill rows
    // 5, 4 and 3.
    int row = bottom_row + static_cast<int>(lines.size()) - 1;
    for (const char* line : lines) {
        for (int i = 0; line[i]; ++i)
            if (line[i] != ' ')
                game_field->at(left_col + i, row).type = cell_type_of(line[i]);
        --row;
    }
}

std::string row_text(int row)
{
    std::string text;
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        text += cell_symbol(game_field->at(col, row).type);
    return text;
}

static std::vector<const SAMPLE*> played;

static void record(const SAMPLE* sample) { played.push_back(sample); }

// The list outlives each log, so it is emptied here to keep an earlier log's samples out of this
// one.
SoundLog::SoundLog()
{
    played.clear();
    sample_listener = record;
}

SoundLog::~SoundLog() { sample_listener = nullptr; }

void SoundLog::clear() { played.clear(); }

std::string sound_name(int id)
{
    std::string name = SOUND_FILES[id].path;
    const auto cut_front = [&name](const std::string& part) {
        if (name.compare(0, part.size(), part) == 0)
            name.erase(0, part.size());
    };
    const auto cut_back = [&name](const std::string& part) {
        if (name.size() >= part.size() && name.compare(name.size() - part.size(), part.size(), part) == 0)
            name.erase(name.size() - part.size());
    };
    // The order matters: "_drop" is at the end only once ".wav" is gone, and "sn_" at the front
    // only once the folder is. So "sfx/sn_rock.wav" gives "rock".
    cut_front("sfx/");
    cut_front("sn_");
    cut_back(".wav");
    cut_back("_drop");
    return name;
}

std::vector<std::string> SoundLog::names() const
{
    std::vector<std::string> result;
    for (const SAMPLE* sample : played) {
        std::string name = "?";
        // Samples are matched by address, so names() has to be called while they are still loaded.
        // The null check keeps a null sample from matching a sound that has none loaded.
        for (const SoundFile& file : SOUND_FILES)
            if (sample && sample == game_sample(file.id))
                name = sound_name(file.id);
        result.push_back(name);
    }
    return result;
}

static BITMAP* flat_picture(int size, int colour)
{
    BITMAP* picture = create_bitmap(size, size);
    clear_to_color(picture, colour);
    putpixel(picture, 0, 0, bitmap_mask_color(picture));
    return picture;
}

int tile_colour(int type) { return makecol(10 + 20 * type, 200, 30); }
int backdrop_colour() { return makecol(40, 40, 40); }
int actor_colour(int entry) { return makecol(200, 10 + 15 * entry, 90); }
// Values count from 1: item_sprites[0] is filled with item_colour(1), whose blue is 10.
int item_colour(int value) { return makecol(250, 250, 10 * value); }

static BITMAP* saved_screen = nullptr;

TestPictures::TestPictures()
{
    release_sprite_cache();   // the tables get other pictures
    for (int k = 0; k < TILE_SPRITES; ++k)
        tile_sprites[k] = flat_picture(TILE_SIZE, tile_colour(k));
    backdrop_sprite = flat_picture(BACKDROP_SIZE, backdrop_colour());
    for (int k = 0; k < ACTOR_SPRITES; ++k)
        actor_sprites[k] = flat_picture(TILE_SIZE, actor_colour(k));
    for (int k = 0; k < ITEM_SPRITES; ++k)
        item_sprites[k] = flat_picture(TILE_SIZE, item_colour(k + 1));
    world_bitmap = create_bitmap(SCREEN_WIDTH, WORLD_HEIGHT);
    field_bitmap = create_bitmap(SCREEN_WIDTH, WORLD_HEIGHT);
    panel_bitmap = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_bitmap(world_bitmap);
    clear_bitmap(field_bitmap);
    clear_bitmap(panel_bitmap);
    // Allegro's global screen is swapped for a memory bitmap, so code that draws to it works
    // without a display; the destructor puts the old pointer back.
    saved_screen = screen;
    screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_bitmap(screen);
}

static void destroy_all(BITMAP** table, int count)
{
    for (int k = 0; k < count; ++k) {
        destroy_bitmap(table[k]);
        table[k] = nullptr;
    }
}

TestPictures::~TestPictures()
{
    release_sprite_cache();
    destroy_all(tile_sprites, TILE_SPRITES);
    // A single pointer is passed as a table of one, so it is set to null as well.
    destroy_all(&backdrop_sprite, 1);
    destroy_all(actor_sprites, ACTOR_SPRITES);
    destroy_all(item_sprites, ITEM_SPRITES);
    destroy_all(&world_bitmap, 1);
    destroy_all(&field_bitmap, 1);
    destroy_all(&panel_bitmap, 1);
    destroy_bitmap(screen);
    screen = saved_screen;
}

void clear_block_list()
{
    while (block_list.size() > 0)
        block_list.erase(0);
}

void WorldTest::clear_blocks() { clear_block_list(); }

void WorldTest::release_inputs()
{
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    memset(&joy[0], 0, sizeof(joy[0]));
    tick_keys = TickKeys();
}

void WorldTest::SetUp()
{
    game_field = new Field();
    game_field->clear_cells();
    // Starts clean, so that a test sees only the marks its own steps make.
    game_field->dirty = false;
    sound_bank = SoundBank::instance();
    players[0] = new Player();
    players[0]->controller = Joystick;
    players[1] = new Player();
    jump_sample = load_game_sample(SOUND_FILES[SoundJump].path);
    quake_sample = load_game_sample(SOUND_FILES[SoundQuake].path);
    clear_blocks();
    release_inputs();
    tick_counter = 0;
    settle_counter = 0;
    quit_requested = false;
    round_over = false;
}

void WorldTest::TearDown()
{
    clear_blocks();
    release_inputs();
    delete players[0];
    delete players[1];
    players[0] = players[1] = nullptr;
    delete game_field;
    game_field = nullptr;
    destroy_sample(jump_sample);
    destroy_sample(quake_sample);
    jump_sample = quake_sample = nullptr;
}

void PlayerTest::SetUp()
{
    // The base goes first because paint writes into the field it makes.
    WorldTest::SetUp();
    paint(0, 3, {"RRRRRRRRRRRRRRR"});
}

void PlayerTest::tick(Player& player)
{
    // The inputs are read before the control step, and control comes before movement, so a key set
    // by the test acts within this same tick.
    read_tick_keys();
    player.control_step();
    player.move_step();
}
