#include "tests/soak/soak_plan.h"

#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "players/input.h"
#include "world/field.h"

namespace {

// Rows a jump can touch above its floor: the head of a full jump ends just
// inside the fourth row above the floor.
constexpr int JUMP_ROWS = 5;
constexpr int JUMP_TICKS = 90;
// A floor this high lets a jump in place lift the feet into the goal row.
constexpr int WINNING_FLOOR = 24;
// Drops are weighed at the highest few places the climber can reach.
constexpr int DROP_CANDIDATES = 10;
// Digs are weighed by the drops that can follow them, at fewer places.
constexpr int DIG_TRIALS = 6;
constexpr int DIG_DROP_CANDIDATES = 4;

CellType type_at(int col, int row)
{
    if (!inside_grid(col, row))
        return col < 0 || col >= FIELD_COLUMNS ? Rock : Empty;
    return game_field->at(col, row).type;
}

int index_of(int col, int floor, bool carrying) { return (col * FIELD_ROWS + floor) * 2 + (carrying ? 1 : 0); }
constexpr int STATES = FIELD_CELLS * 2;

// Breadth-first search over the places to stand, with or without snow in
// hand, that the climber reaches from `start`. Besides walks and jumps it
// knows digging (which gives snow) and dropping snow beside the body onto a
// floor (which makes a step there that a jump then climbs); it sees the grid
// as it is now, so a plan is good for its first move, and the climber plans
// again after every move.
class Reach {
public:
    // Never digs the cell (avoid_col, avoid_row), the one last built or dug.
    Reach(const SolidMap& solids, Stand start, bool carrying, int avoid_col = -1, int avoid_row = -1);
    virtual ~Reach() = default;

    bool reached(int col, int floor, bool carrying) const { return dist[index_of(col, floor, carrying)] >= 0; }
    int distance(int col, int floor, bool carrying) const { return dist[index_of(col, floor, carrying)]; }
    int highest() const { return top; }
    // The first move of a shortest way from the start to a reached state.
    Move first_move(Stand to, bool carrying) const;

private:
    void add(int from, const Move& move, bool carrying, Stand to, const Changes& changes);

    int dist[STATES];
    Changes changed[STATES];   // what the way there has dug and built
    int parent[STATES];
    Move via[STATES];
    int queue[STATES];
    int tail = 0;
    int top = -1;
};

void Reach::add(int from, const Move& move, bool carrying, Stand to, const Changes& changes)
{
    if (to.floor < 0)
        return;
    const int next = index_of(to.col, to.floor, carrying);
    if (dist[next] >= 0)
        return;
    dist[next] = dist[from] + 1;
    parent[next] = from;
    via[next] = move;
    changed[next] = changes;
    queue[tail++] = next;
    if (to.floor > top)
        top = to.floor;
}

Reach::Reach(const SolidMap& solids, Stand from, bool carrying, int avoid_col, int avoid_row)
{
    auto diggable = [avoid_col, avoid_row](int col, int row) {
        return type_at(col, row) == Snow && (col != avoid_col || row != avoid_row);
    };
    for (int i = 0; i < STATES; ++i)
        dist[i] = -1;
    int head = 0;
    const int first = index_of(from.col, from.floor, carrying);
    dist[first] = 0;
    parent[first] = -1;
    changed[first] = Changes();
    queue[tail++] = first;
    top = from.floor;
    while (head < tail) {
        const int here = queue[head++];
        const bool holds = here % 2 == 1;
        const Stand s{here / 2 / FIELD_ROWS, here / 2 % FIELD_ROWS};
        if (s.floor >= WINNING_FLOOR)
            continue;
        const Changes kept = changed[here];
        const Overlay now(solids, kept);
        // A dig forgets the cell dug before: one change of each kind is kept.
        auto dug = [&kept](int col, int row) {
            Changes next = kept;
            next.clear = col * FIELD_ROWS + row;
            return next;
        };
        for (int dir = -1; dir <= 1; dir += 2) {
            const int side = s.col + dir;
            if (side < 0 || side >= FIELD_COLUMNS)
                continue;
            if (!now.solid(side, s.floor + 1)) {
                const Stand to{side, now.floor_below(side, s.floor)};
                add(here, Move{MoveWalk, dir, to}, holds, to, kept);
            }
            const Stand landing = jump_landing(now, s, dir);
            if (landing.valid() && (landing.col != s.col || landing.floor != s.floor))
                add(here, Move{MoveJump, dir, landing}, holds, landing, kept);
            if (!holds && diggable(side, s.floor + 1) && now.solid(side, s.floor + 1))
                add(here, Move{MoveDigSide, dir, s}, true, s, dug(side, s.floor + 1));
            if (holds && !now.solid(side, s.floor + 1) && now.solid(side, s.floor)) {
                Changes built = kept;
                built.fill2 = built.fill;
                built.fill = side * FIELD_ROWS + s.floor + 1;
                const Stand step = jump_landing(Overlay(solids, built), s, dir);
                if (step.valid() && step.floor > s.floor)
                    add(here, Move{MoveDrop, dir, s}, false, step, built);
            }
        }
        if (!holds && diggable(s.col, s.floor + 2) && now.solid(s.col, s.floor + 2))
            add(here, Move{MoveDigUp, 1, s}, true, s, dug(s.col, s.floor + 2));
        if (!holds && s.floor > 0 && diggable(s.col, s.floor)) {
            const Changes next = dug(s.col, s.floor);
            const Stand to{s.col, Overlay(solids, next).floor_below(s.col, s.floor - 1)};
            add(here, Move{MoveDigDown, 1, s}, true, to, next);
        }
    }
}

Move Reach::first_move(Stand to, bool carrying) const
{
    int at = index_of(to.col, to.floor, carrying);
    if (parent[at] < 0)
        return Move();
    while (parent[parent[at]] >= 0)
        at = parent[at];
    return via[at];
}

// The jump trials' results by pattern of the cells a jump can touch: 0 not
// yet tried, 1 no landing, else 2 + the landing's place relative to the start.
uint8_t jump_memo[2][1 << (2 * JUMP_ROWS)];

int pattern_of(const Overlay& map, Stand s, int dir)
{
    int bits = 0;
    for (int k = 0; k < JUMP_ROWS; ++k) {
        bits = bits << 2 | (map.solid(s.col, s.floor + k) ? 1 : 0) << 1 | (map.solid(s.col + dir, s.floor + k) ? 1 : 0);
    }
    return bits;
}

// Plays the jump on a scratch player over the real grid, with the cells it
// can touch set from the map for the trial and put back afterwards. The key
// array it reads the input from is set again before the next real tick.
Stand try_jump(const Overlay& map, Stand s, int dir)
{
    static Player trial;
    CellType saved[2][JUMP_ROWS];
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < JUMP_ROWS; ++k) {
            const int col = s.col + side * dir, row = s.floor + k;
            if (!inside_grid(col, row))
                continue;
            CellType& type = game_field->at(col, row).type;
            saved[side][k] = type;
            type = map.solid(col, row) ? Snow : Empty;
        }
    trial.reset_player();
    trial.controller = Keyboard;
    trial.pos.x = static_cast<float>(s.col * TILE_SIZE);
    trial.pos.y = static_cast<float>((s.floor + 1) * TILE_SIZE);
    trial.vel.x = trial.vel.y = 0.0f;
    trial.feet_left = trial.feet_right = Snow;
    trial.facing = dir;
    const float goal = static_cast<float>((s.col + dir) * TILE_SIZE);
    const float start_y = trial.pos.y;
    bool rose = false;
    Stand landing;
    for (int tick = 0; tick < JUMP_TICKS; ++tick) {
        TickInput input;
        input.p2 = jump_input(trial, goal);
        apply_input(input);
        read_tick_keys();   // as update_world takes them
        trial.control_step();
        trial.move_step();
        rose = rose || trial.vel.y > 0.0f;
        if (trial.pos.y < start_y - 12.0f)
            break;
        if (rose && at_rest(trial)) {
            landing = Stand{cell_of(trial.pos.x + 15), cell_of(trial.pos.y)};
            break;
        }
    }
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < JUMP_ROWS; ++k)
            if (inside_grid(s.col + side * dir, s.floor + k))
                game_field->at(s.col + side * dir, s.floor + k).type = saved[side][k];
    const bool near = landing.valid() && (landing.col == s.col || landing.col == s.col + dir)
        && landing.floor >= s.floor && landing.floor < s.floor + JUMP_ROWS - 1;
    return near ? landing : Stand();
}

}   // namespace

SolidMap::SolidMap()
{
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            cells[col][row] = game_field->at(col, row).type != Empty;
}

bool SolidMap::solid(int col, int row) const
{
    if (col < 0 || col >= FIELD_COLUMNS)
        return true;
    if (row < 0 || row >= FIELD_ROWS)
        return false;
    return cells[col][row];
}

void SolidMap::set(int col, int row, bool solid)
{
    if (inside_grid(col, row))
        cells[col][row] = solid;
}

int SolidMap::floor_below(int col, int row) const
{
    for (int r = row; r >= 0; --r)
        if (solid(col, r))
            return r;
    return -1;
}

bool Overlay::solid(int col, int row) const
{
    const int cell = inside_grid(col, row) ? col * FIELD_ROWS + row : -1;
    if (cell >= 0 && (cell == changes.fill || cell == changes.fill2))
        return true;
    return cell != changes.clear && map.solid(col, row);
}

int Overlay::floor_below(int col, int row) const
{
    for (int r = row; r >= 0; --r)
        if (solid(col, r))
            return r;
    return -1;
}

Stand jump_landing(const Overlay& map, Stand s, int dir)
{
    if (s.col + dir < 0 || s.col + dir >= FIELD_COLUMNS || s.floor + JUMP_ROWS > FIELD_ROWS)
        return Stand();
    const int pattern = pattern_of(map, s, dir);
    uint8_t& known = jump_memo[dir > 0][pattern];
    if (known == 0) {
        const Stand landing = try_jump(map, s, dir);
        known = landing.valid() ? static_cast<uint8_t>(2 + (landing.col != s.col) * 8 + landing.floor - s.floor) : 1;
    }
    if (known == 1)
        return Stand();
    const int code = known - 2;
    return Stand{s.col + (code >= 8 ? dir : 0), s.floor + code % 8};
}

PadInput steer(const Player& p, float goal_x)
{
    PadInput pad;
    const float gap = goal_x - p.pos.x;
    const float speed = std::fabs(p.vel.x);
    // Friction takes 0.4 a tick: stop pressing when it will stop the player
    // at the goal.
    if (std::fabs(gap) > speed * speed / 0.8f + speed * 0.5f + 0.3f)
        (gap > 0 ? pad.right : pad.left) = true;
    return pad;
}

PadInput jump_input(const Player& p, float goal_x)
{
    PadInput pad = steer(p, goal_x);
    pad.jump = true;
    return pad;
}

bool at_rest(const Player& p)
{
    // A landing can leave the player hovering for a tick above its floor
    // with vel.y 0; at rest the feet lie at most 0.2 px below the top of it.
    const float above = p.pos.y - static_cast<float>((cell_of(p.pos.y) + 1) * TILE_SIZE);
    return p.is_normal() && p.vel.y == 0.0f && (p.feet_left != Empty || p.feet_right != Empty)
        && std::fabs(p.vel.x) < 0.01f && above > -0.3f && above <= 0.0f;
}

namespace {

// A move with its worth to the climber.
struct Scored {
    Move move;
    int score = -1000000000;
};

int jitter(unsigned noise, int col, int row) { return static_cast<int>((noise + col * 7 + row * 13) % 5); }

// The highest places reached, highest first, nearest first among equals.
int ranked(const Reach& reach, bool carrying, Stand* out, int limit)
{
    int count = 0;
    for (int floor = FIELD_ROWS - 1; floor >= 0 && count < limit; --floor) {
        const int first = count;
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            if (reach.reached(col, floor, carrying))
                out[count++] = Stand{col, floor};
        for (int i = first + 1; i < count; ++i)
            for (int j = i; j > first
                 && reach.distance(out[j].col, out[j].floor, carrying)
                     < reach.distance(out[j - 1].col, out[j - 1].floor, carrying);
                 --j) {
                const Stand t = out[j];
                out[j] = out[j - 1];
                out[j - 1] = t;
            }
    }
    return count < limit ? count : limit;
}

// Where the snow in hand does most good: dropped ahead, it stays in the
// cell if something holds it, else lands on the first floor below in that
// column; worth how high the climber then gets, and how high it lies.
Scored best_drop(const SolidMap& map, const Reach& reach, int avoid_col, int avoid_row, unsigned noise, int places)
{
    Stand candidates[FIELD_CELLS];
    const int count = ranked(reach, true, candidates, places);
    Scored best;
    for (int i = 0; i < count; ++i) {
        const Stand s = candidates[i];
        for (int dir = -1; dir <= 1; dir += 2) {
            const int side = s.col + dir;
            if (side < 0 || side >= FIELD_COLUMNS || map.solid(side, s.floor + 1))
                continue;
            const int lands = map.floor_below(side, s.floor) + 1;
            if (side == avoid_col && lands == avoid_row)
                continue;
            SolidMap built = map;
            built.set(side, lands, true);
            const Reach after(built, s, false);
            const int score = after.highest() * 1000 + lands * 10 - reach.distance(s.col, s.floor, true) * 2
                + jitter(noise, side, lands);
            if (score > best.score)
                best = Scored{Move{MoveDrop, dir, s}, score};
        }
    }
    return best;
}

// Which snow to dig: judged by the best drop of it that follows.
Scored best_dig(const SolidMap& map, const Reach& reach, int avoid_col, int avoid_row, unsigned noise)
{
    Stand candidates[FIELD_CELLS];
    const int count = ranked(reach, false, candidates, FIELD_CELLS);
    Scored best;
    int tried = 0;
    for (int i = 0; i < count && tried < DIG_TRIALS; ++i) {
        const Stand s = candidates[i];
        for (int kind = 0; kind < 4 && tried < DIG_TRIALS; ++kind) {
            const int dir = kind == 2 ? -1 : 1;
            const int col = kind >= 1 && kind <= 2 ? s.col + dir : s.col;
            const int row = kind == 0 ? s.floor + 2 : kind == 3 ? s.floor : s.floor + 1;
            if (type_at(col, row) != Snow || (col == avoid_col && row == avoid_row) || (kind == 3 && s.floor == 0))
                continue;
            ++tried;
            SolidMap dug = map;
            dug.set(col, row, false);
            const Stand after_dig = kind == 3 ? Stand{s.col, dug.floor_below(s.col, s.floor - 1)} : s;
            if (after_dig.floor < 0)
                continue;
            const Reach after(dug, after_dig, true, col, row);
            const Scored drop = best_drop(dug, after, col, row, noise, DIG_DROP_CANDIDATES);
            const MoveKind kinds[4] = {MoveDigUp, MoveDigSide, MoveDigSide, MoveDigDown};
            const int score = std::max(drop.score, after.highest() * 1000) - reach.distance(s.col, s.floor, false) * 2
                + (kind == 0 ? 5 : 0);
            if (score > best.score)
                best = Scored{Move{kinds[kind], dir, s}, score};
        }
    }
    return best;
}

}   // namespace

Move plan_climb(Stand here, bool carrying, int avoid_col, int avoid_row, unsigned noise, Move* builds, int& build_count)
{
    build_count = 0;
    if (here.floor >= WINNING_FLOOR)
        return Move{MoveWinJump, 1, here};
    const SolidMap map;
    const Reach reach(map, here, carrying, avoid_col, avoid_row);
    if (reach.highest() > here.floor) {
        Move best;
        int best_score = -1000000000;
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            for (int holds = 0; holds < 2; ++holds)
                if (reach.reached(col, reach.highest(), holds)) {
                    const int score = -reach.distance(col, reach.highest(), holds) * 8 + jitter(noise, col, holds);
                    if (score > best_score) {
                        best_score = score;
                        best = reach.first_move(Stand{col, reach.highest()}, holds);
                    }
                }
        return best;
    }
    // As high as it gets: a drop that makes the most of the snow in hand,
    // or a dig whose snow can then be dropped to the most use.
    const Scored best = carrying ? best_drop(map, reach, avoid_col, avoid_row, noise, DROP_CANDIDATES)
                                 : best_dig(map, reach, avoid_col, avoid_row, noise);
    if (best.move.kind != MoveNone)
        builds[build_count++] = best.move;
    return best.move;
}

Move plan_descent(Stand here, bool carrying)
{
    const SolidMap map;
    const Reach reach(map, here, carrying);
    for (int floor = 0; floor < here.floor; ++floor)
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            for (int holds = 0; holds < 2; ++holds)
                if (reach.reached(col, floor, holds))
                    return reach.first_move(Stand{col, floor}, holds);
    if (carrying) {
        for (int dir = -1; dir <= 1; dir += 2)
            if (inside_grid(here.col + dir, here.floor + 1) && !map.solid(here.col + dir, here.floor + 1))
                return Move{MoveDrop, dir, here};
        return Move();
    }
    // Down through the bottom row too, out of the shaft.
    return type_at(here.col, here.floor) == Snow ? Move{MoveDigDown, 1, here} : Move();
}

Move route(Stand here, bool carrying, Stand to)
{
    const SolidMap map;
    const Reach reach(map, here, carrying);
    if (!inside_grid(to.col, to.floor) || !reach.reached(to.col, to.floor, carrying))
        return Move();
    return reach.first_move(to, carrying);
}
