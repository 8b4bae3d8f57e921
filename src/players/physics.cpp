#include "players/physics.h"

#include "common/rounding.h"
#include "players/player.h"

// What the probes find outside the grid: beside it, a wall that keeps the
// players in the shaft; above or below it, nothing, so a player can fall out
// of the bottom and lose.
static CellType probe(int col, int row)
{
    if (col < 0 || col >= FIELD_COLUMNS)
        return Rock;
    if (row < 0 || row >= FIELD_ROWS)
        return Empty;
    return game_field->at(col, row).type;
}

static bool blocked(CellType type) { return type != Empty; }

void Player::move_step()
{
    if (!is_normal())
        spin += SPIN_STEP;
    control_step();
    apply_physics();
    // The new position is a float sum: rounded here, not kept wider for the
    // round rules and block hits that read it next.
    pos.x = round_to_float(pos.x + vel.x);
    pos.y = round_to_float(pos.y + vel.y);
}

void Player::apply_physics()
{
    const double x = pos.x;
    const double y = pos.y;

    if (state == Knocked && cell.row < stun_row && probe(cell.col, cell.row + 1) == Empty) {
        state = Stunned;
        stun_timer = STUN_TICKS;
    }
    if (state == Stunned) {
        stun_timer -= 1;
        if (stun_timer < 1)
            state = Normal;
    }

    const int low_row = cell_of(y + PROBE_WALL_LOW);
    const int high_row = cell_of(y + PROBE_WALL_HIGH);
    if (vel.x > 0) {
        const int col = cell_of(x + vel.x + PROBE_RIGHT);
        wall_right_low = probe(col, low_row);
        wall_right_high = probe(col, high_row);
        if (blocked(wall_right_low) || blocked(wall_right_high))
            vel.x = 0;
    }
    if (vel.x < 0) {
        // Truncation toward zero would give column 0 down to x -29, letting a
        // player walk a whole cell past the left wall behind the side panel;
        // a probe left of the grid's edge is beside the grid, as on the right.
        const double probe_x = x + vel.x + PROBE_LEFT;
        const int col = probe_x < 0 ? -1 : cell_of(probe_x);
        wall_left_low = probe(col, low_row);
        wall_left_high = probe(col, high_row);
        if (blocked(wall_left_low) || blocked(wall_left_high))
            vel.x = 0;
    }

    const int right_col = cell_of(x + PROBE_RIGHT);
    const int left_col = cell_of(x + PROBE_LEFT);
    const int feet_row = cell_of(y + vel.y);
    feet_right = probe(right_col, feet_row);
    feet_left = probe(left_col, feet_row);
    const bool on_ground = blocked(feet_right) || blocked(feet_left);
    if (vel.y < 0 && on_ground && state != Knocked)
        vel.y = 0;

    if (vel.y > FALL_LIMIT && (!on_ground || state == Knocked))
        vel.y = round_to_float(double(vel.y) - GRAVITY_STEP);   // the stored speed, on every target

    const int head_row = cell_of(y + PROBE_TOP);
    head_right = probe(right_col, head_row);
    head_left = probe(left_col, head_row);
    if (vel.y > 0 && (blocked(head_right) || blocked(head_left)) && state == Normal)
        vel.y = 0;
}

void Player::knock_down()
{
    const int col = cell_of(double(pos.x) + PROBE_CENTRE);
    cell.col = col;
    pos.x = static_cast<float>(TILE_SIZE * col);
    if (carrying) {
        carrying = false;
        if (inside_grid(col, cell.row + 1))
            game_field->at(col, cell.row + 1).type = LooseSnow;
    }
    vel.x = 0;
    state = Knocked;
    stun_row = cell.row;
    vel.y = KNOCK_HOP_SPEED;
    spin = 0;
}
