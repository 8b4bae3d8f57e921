/*
 * Turns keyboard or joystick input into speed, a target cell and work on snow and blocks.
 * control_step picks a reader, which fills the same six flags for either device and calls act. act
 * relies on the feet cells found by the last apply_physics, and changes vel but not pos; move_step
 * does the moving.
 */
#include "players/controls.h"

#include <allegro.h>

#include "common/rounding.h"
#include "players/input.h"
#include "players/player.h"
#include "presentation/sound_bank.h"
#include "world/block.h"
#include "world/cell_traits.h"

// 0.2 steps are taken in double precision and stored back as float, rounded
// there on every target so that the next comparison sees the stored speed.
static float add_step(float value, double step) { return round_to_float(double(value) + step); }

// Cells outside the grid read as Rock: not Empty, and no action changes one.
static CellType type_at(int col, int row) { return inside_grid(col, row) ? game_field->at(col, row).type : Rock; }

void Player::control_step()
{
    cell.col = cell_of(double(pos.x) + 5);
    cell.row = cell_of(pos.y);
    // A helpless player still gets a fresh cell, but its flags and action_latch stay as they were.
    if (!is_normal())
        return;
    if (controller == Keyboard)
        read_keyboard();
    else
        read_joystick();
}

void Player::read_keyboard()
{
    up = tick_keys.pad.up;
    down = tick_keys.pad.down;
    left = tick_keys.pad.left;
    right = tick_keys.pad.right;
    jump = tick_keys.pad.jump;
    action = tick_keys.pad.action;
    act();
}

void Player::read_joystick()
{
    if (controller != Joystick)
        return;
    const JOYSTICK_INFO& pad = joy[controller - 1];
    up = pad.stick[0].axis[1].d1 != 0;
    down = pad.stick[0].axis[1].d2 != 0;
    left = pad.stick[0].axis[0].d1 != 0;
    right = pad.stick[0].axis[0].d2 != 0;
    jump = pad.button[0].b != 0;
    action = pad.button[1].b != 0;
    act();
}

// Pushes the loose block in the target cell one cell the way the player
// faces, if the cell beyond it is Empty.
static void push_block(const Player& player, CellType type)
{
    // Beyond the grid reads as Rock, so a block at the side of the shaft cannot be pushed out.
    const int col = player.target.col;
    const int row = player.target.row;
    if (type_at(col + player.facing, row) != Empty)
        return;
    Block& block = spawn_block();
    block.type = type;
    block.place(col, row);
    if (player.facing == 1)
        block.start_roll_right();
    else
        block.start_roll_left();
}

void Player::act()
{
    const int aim = up ? 1 : (down ? -1 : 0);

    if (left) {
        if (vel.x > -WALK_LIMIT)
            vel.x = add_step(vel.x, -WALK_STEP);
        facing = -1;
    } else if (right) {
        if (vel.x < WALK_LIMIT)
            vel.x = add_step(vel.x, WALK_STEP);
        facing = 1;
    } else {
        // Stopping at zero matters: 0.1 would become -0.1, the next test would return it to 0.1,
        // and the player would never come to rest.
        if (vel.x > 0) {
            vel.x = add_step(vel.x, -WALK_STEP);
            if (vel.x < 0)
                vel.x = 0;
        }
        if (vel.x < 0) {
            vel.x = add_step(vel.x, WALK_STEP);
            if (vel.x > 0)
                vel.x = 0;
        }
    }

    // The body is one row above cell.row, so from row 4 up aims at row 6 and down at the floor,
    // row 4. A carrier aims only sideways.
    if (aim != 0 && !carrying) {
        target.set(cell_of(double(pos.x) + 15), cell.row + aim + 1);
    } else {
        // One cell beyond the body's edges, 24 + 29 and 5 - 29: at x 58 (column 2) these give
        // columns 3 and 1.
        target.col = facing == 1 ? cell_of(double(pos.x) + 53) : cell_of(double(pos.x) - 24);
        target.row = cell_of(double(pos.y) + 14);
    }

    // One press acts once, even if it changed nothing; the latch opens only on release.
    if (!action) {
        action_latch = false;
    } else if (!action_latch) {
        const CellType aimed = type_at(target.col, target.row);
        if (aimed == Empty || aimed == Snow) {
            if (carrying && aimed == Empty) {
                game_field->at(target.col, target.row).type = LooseSnow;
                carrying = false;
            } else if (!carrying && aimed == Snow) {
                game_field->at(target.col, target.row).type = Empty;
                carrying = true;
                sound_bank->play(SfxShovel);
            }
        } else if (traits_of(aimed).pushable) {
            push_block(*this, aimed);
        }
        game_field->mark_dirty();
        action_latch = true;
    }

    if (jump) {
        if (jumping == 0 && (feet_right != Empty || feet_left != Empty)) {
            jump_sound_pending = true;
            vel.y = JUMP_SPEED;
            jumping = 1;
        }
    } else {
        // Letting go early halves the remaining rise once, 4 to 2, so a short press gives a lower
        // jump.
        if (jumping == 1 && vel.y > 0)
            vel.y /= 2;
        jumping = 0;
    }

    clear_keybuf();
}
