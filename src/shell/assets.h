#ifndef SHELL_ASSETS_H
#define SHELL_ASSETS_H

// The sprite sheet: pictures at a 30 px pitch with a one-pixel gutter.
constexpr const char* SHEET_PATH = "gfx/gfx.bmp";
constexpr int SHEET_MIN_WIDTH = 450;
constexpr int SHEET_MIN_HEIGHT = 132;

// Creates world_bitmap, field_bitmap and panel_bitmap, cuts the sprite
// tables from the sheet and prepares them for drawing, and creates
// game_field, sound_bank (which loads the world's five sounds) and both
// players (player 1 on the joystick), then loads jump_sample and
// quake_sample. On failure it frees what it made, shows one message
// that names the file by its absolute path and the reason, and returns
// false.
bool load_assets();
// Frees everything load_assets made, each exactly once, and sets the
// pointers back to null; safe after a failed load_assets.
void free_assets();

#endif
