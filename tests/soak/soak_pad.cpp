#include "tests/soak/soak_pad.h"

#include <cmath>

#include "common/grid.h"
#include "world/field.h"

uint64_t SoakRandom::next()
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

static CellType type_at(int col, int row)
{
    if (col < 0 || col >= FIELD_COLUMNS)
        return Rock;
    if (row < 0 || row >= FIELD_ROWS)
        return Empty;
    return game_field->at(col, row).type;
}

static bool is_pushable(CellType type) { return type == Boulder || type == Stone || type == Ice; }

static PadInput walking(int direction)
{
    PadInput pad;
    (direction < 0 ? pad.left : pad.right) = true;
    return pad;
}

void SoakPad::new_round()
{
    // Some rounds one player dawdles, so the other leaves it out of the view.
    eagerness = random.chance(25) ? 30 + random.below(30) : 80 + random.below(20);
    held_ticks = after_ticks = 0;
    stuck = 0;
}

void SoakPad::hold(const PadInput& input, int ticks)
{
    held = input;
    held_ticks = ticks;
}

// Chooses the next few ticks of input from what lies around the player.
void SoakPad::plan(const Player& self)
{
    if (!random.chance(eagerness)) {
        PadInput pad;
        if (random.chance(70)) {
            pad.up = random.chance(20);
            pad.down = random.chance(20);
            pad.left = random.chance(35);
            pad.right = random.chance(35);
            pad.jump = random.chance(30);
            pad.action = random.chance(40);
        }
        hold(pad, 1 + random.below(30));
        return;
    }

    const int col = static_cast<int>(std::floor((self.pos.x + 15) / TILE_SIZE));
    const int body = self.cell.row + 1;
    if (std::fabs(self.pos.x - last_x) < 1.0f)
        ++stuck;
    else
        stuck = 0;
    last_x = self.pos.x;
    if (stuck > 3 || random.chance(8)) {
        direction = -direction;
        stuck = 0;
    }
    const int ahead = col + direction;

    PadInput pad;
    if (self.carrying) {
        // Drop the snow beside the body to build a step, then climb onto it.
        if (type_at(ahead, body) == Empty) {
            hold(walking(direction), 1);
            after.action = true;
            after_ticks = 2;
            return;
        }
        direction = -direction;
        hold(walking(direction), 2);
        return;
    }
    if (type_at(col, body + 1) == Snow && random.chance(60)) {
        pad.up = true;
        pad.action = true;
        hold(pad, 2);
        return;
    }
    const CellType front = type_at(ahead, body);
    if (front != Empty && type_at(ahead, body + 1) == Empty && type_at(col, body + 1) == Empty) {
        pad = walking(direction);
        pad.jump = true;
        hold(pad, 12 + random.below(14));
        return;
    }
    if ((front == Snow || is_pushable(front)) && random.chance(70)) {
        hold(walking(direction), 1);
        after.action = true;
        after_ticks = 2;
        return;
    }
    if (type_at(col, self.cell.row) == Snow && random.chance(10)) {
        pad.down = true;
        pad.action = true;
        hold(pad, 2);
        return;
    }
    pad = walking(direction);
    pad.jump = random.chance(30);
    hold(pad, 3 + random.below(12));
}

PadInput SoakPad::next(const Player& self)
{
    if (held_ticks == 0 && after_ticks > 0) {
        held = after;
        held_ticks = after_ticks;
        after = PadInput();
        after_ticks = 0;
    }
    if (held_ticks == 0) {
        // A release between plans, so that every action and jump is a new press.
        if (self.is_normal())
            plan(self);
        return PadInput();
    }
    --held_ticks;
    return held;
}
