#include "tests/soak/soak_pad.h"

#include <cmath>

#include "tests/soak/soak_plan.h"

#include "common/grid.h"
#include "world/cell_traits.h"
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

static bool is_pushable(CellType type) { return traits_of(type).pushable; }

static PadInput walking(int direction)
{
    PadInput pad;
    (direction < 0 ? pad.left : pad.right) = true;
    return pad;
}

namespace {

// Ticks a manoeuvre may take before the pad gives up on it, so that a
// blocked walk or a jump that never lands ends.
constexpr int WALK_LIMIT = 80;
constexpr int JUMP_LIMIT = 100;
constexpr int AIRBORNE_LIMIT = 100;
// How far above the other player a climber goes before it waits: 480 px
// between the two lose the round for the lower one.
constexpr float LEAD_LIMIT = 330.0f;
// After this long in a round the leader stops waiting.
constexpr long PATIENCE = 6000;
// A climber whose best row has not risen for this long gives up the round.
constexpr long GIVE_UP = 8000;
// How often a climber pushes a loose block that it finds beside it.
constexpr int PUSH_PERCENT = 30;

}   // namespace

void SoakPad::new_round()
{
    climber = random.chance(72);
    // Some rounds one player dawdles, so the other leaves it out of the view.
    eagerness = random.chance(25) ? 30 + random.below(30) : 80 + random.below(20);
    held_ticks = after_ticks = 0;
    stuck = 0;
    doing = Idle;
    round_ticks = 0;
    best_row = 0;
    best_tick = 0;
    idle_plans = 0;
    avoid_col = avoid_row = -1;
    job_next = job_count = 0;
    round_noise = static_cast<unsigned>(random.below(1000));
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

// The random player of the rounds that are not climbed.
PadInput SoakPad::wander(const Player& self)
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

PadInput SoakPad::next(const Player& self, const Player& other)
{
    ++round_ticks;
    return climber ? climb(self, other) : wander(self);
}

PadInput SoakPad::climb(const Player& self, const Player& other)
{
    if (!self.is_normal()) {
        doing = Idle;
        return PadInput();
    }
    if (doing == Idle) {
        // A tick with nothing held between manoeuvres, so that every jump
        // and every action is a new press.
        if (!released) {
            released = true;
            return PadInput();
        }
        // Mid-air it waits to land, but not for ever: a player can hang on
        // the edge of a cell or in a moving block's cell.
        if (at_rest(self) || ++airborne > AIRBORNE_LIMIT) {
            airborne = 0;
            released = false;
            decide(self, other);
        }
    }
    return drive(self);
}

void SoakPad::decide(const Player& self, const Player& other)
{
    const int col = cell_of(self.pos.x + 15);
    const int floor = cell_of(self.pos.y);
    if (floor > best_row) {
        best_row = floor;
        best_tick = round_ticks;
        idle_plans = 0;
    } else if (++idle_plans > 120 && round_ticks - best_tick < GIVE_UP) {
        // Stuck: shake things up for a while.
        idle_plans = 0;
        doing = Mash;
        ticks_left = 20 + random.below(60);
        mash = PadInput();
        return;
    }
    if (self.pos.y - other.pos.y > LEAD_LIMIT && round_ticks < PATIENCE) {
        best_tick = round_ticks;   // waiting is not being stuck
        doing = Wait;
        ticks_left = 10 + random.below(20);
        return;
    }
    if (random.chance(2)) {
        doing = Mash;
        ticks_left = 5 + random.below(20);
        mash = PadInput();
        return;
    }
    if (std::fabs(self.pos.x - static_cast<float>(col * TILE_SIZE)) > 1.0f) {
        doing = Walk;
        goal_x = static_cast<float>(col * TILE_SIZE);
        ticks_left = WALK_LIMIT;
        return;
    }
    const Stand here{col, floor};
    // Now and then a loose block beside is pushed on, for the rolls and
    // landings that follow.
    for (int d = -1; d <= 1; d += 2) {
        const CellType beside = type_at(col + d, floor + 1);
        if (is_pushable(beside) && type_at(col + 2 * d, floor + 1) == Empty && inside_grid(col + 2 * d, floor + 1)
            && random.chance(PUSH_PERCENT)) {
            start(Move{MoveDigSide, d, here}, col, floor);   // the action ahead pushes it
            return;
        }
    }
    if (round_ticks - best_tick >= GIVE_UP) {
        // Stuck for good: leaves through the bottom, so that the round ends.
        job_next = job_count = 0;
        const Move down = plan_descent(here, self.carrying);
        if (down.kind != MoveNone) {
            start(down, col, floor);
            return;
        }
    }
    // Builds planned before are made in order, each where it was planned.
    Move move;
    if (job_next < job_count) {
        const Move& job = jobs[job_next];
        if (job.to.col == col && job.to.floor == floor) {
            move = job;
            ++job_next;
        } else if (++job_plans < 40) {
            move = route(here, self.carrying, job.to);
        }
        if (move.kind == MoveNone)
            job_next = job_count = 0;
    }
    if (move.kind == MoveNone) {
        job_next = job_count = 0;
        job_plans = 0;
        move = plan_climb(here, self.carrying, avoid_col, avoid_row, round_noise, jobs, job_count);
        if (job_count > 0 && move.to.col == col && move.to.floor == floor)
            job_next = 1;
        else if (job_count > 0)
            move = route(here, self.carrying, move.to);
    }
    start(move, col, floor);
}

void SoakPad::start(const Move& move, int col, int floor)
{
    dir = move.dir;
    switch (move.kind) {
    case MoveNone:
        doing = Mash;
        ticks_left = 10 + random.below(30);
        mash = PadInput();
        break;
    case MoveWalk:
        doing = Walk;
        goal_x = static_cast<float>((col + dir) * TILE_SIZE);
        ticks_left = WALK_LIMIT;
        break;
    case MoveJump:
    case MoveWinJump:
        doing = Jump;
        goal_x = static_cast<float>((move.kind == MoveJump ? col + dir : col) * TILE_SIZE);
        ticks_left = JUMP_LIMIT;
        aim = 0;
        break;
    case MoveDigUp:
    case MoveDigSide:
    case MoveDigDown:
    case MoveDrop:
        doing = Act;
        aim = move.kind == MoveDigUp ? 1 : move.kind == MoveDigDown ? -1 : 0;
        ticks_left = move.kind == MoveDrop ? 12 : 1;   // a dropped cell settles first
        // Neither puts back the snow just dug nor digs up the step just
        // built.
        avoid_col = move.kind == MoveDigUp || move.kind == MoveDigDown ? col : col + dir;
        avoid_row = move.kind == MoveDigUp ? floor + 2 : move.kind == MoveDigDown ? floor : floor + 1;
        break;
    }
}

// The input of the current manoeuvre for this tick.
PadInput SoakPad::drive(const Player& self)
{
    PadInput pad;
    switch (doing) {
    case Idle:
    case Wait: break;
    case Walk:
        pad = steer(self, goal_x);
        if (!pad.left && !pad.right && at_rest(self))
            doing = Idle;
        break;
    case Jump:
        pad = jump_input(self, goal_x);
        if (self.vel.y > 0.0f)
            aim = 2;   // has risen
        if (aim == 2 && at_rest(self))
            doing = Idle;
        break;
    case Act:
        if (aim != 3) {
            (dir < 0 ? pad.left : pad.right) = true;
            pad.up = aim > 0;
            pad.down = aim < 0;
            pad.action = true;
            aim = 3;   // pressed; the rest of the manoeuvre is a wait
        }
        break;
    case Mash:
        if (random.chance(15)) {
            mash.up = random.chance(20);
            mash.down = random.chance(20);
            mash.left = random.chance(35);
            mash.right = random.chance(35);
            mash.jump = random.chance(30);
            mash.action = random.chance(40);
        }
        pad = mash;
        break;
    }
    if (--ticks_left <= 0)
        doing = Idle;
    return pad;
}
