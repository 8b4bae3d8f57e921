#ifndef TESTS_SOAK_SOAK_PLAN_H
#define TESTS_SOAK_SOAK_PLAN_H

#include "common/grid.h"
#include "players/player.h"
#include "replay/headless.h"

// A place to stand: the floor cell is solid and the body cell above it is
// Empty; the player lines up with the column (x = 29 col).
struct Stand {
    int col = -1;
    int floor = -1;
    bool valid() const { return col >= 0; }
};

// The solidity of the grid as the climber plans on it, with room for cells
// it imagines filled. Beside the grid is solid, above it empty.
class SolidMap {
public:
    SolidMap();
    virtual ~SolidMap() = default;
    bool solid(int col, int row) const;
    void set(int col, int row, bool solid);
    bool standable(int col, int row) const { return solid(col, row) && !solid(col, row + 1); }
    // The first solid row at or below `row` in a column; -1 when there is none.
    int floor_below(int col, int row) const;

private:
    bool cells[FIELD_COLUMNS][FIELD_ROWS];
};

// Cells a plan has dug or built on its way, as cell indices (col * 30 +
// row); -1 for none.
struct Changes {
    int fill = -1;
    int fill2 = -1;
    int clear = -1;
};

// The map as a plan has changed it.
class Overlay {
public:
    Overlay(const SolidMap& base, const Changes& planned) : map(base), changes(planned) {}
    virtual ~Overlay() = default;
    bool solid(int col, int row) const;
    int floor_below(int col, int row) const;

private:
    const SolidMap& map;
    Changes changes;
};

enum MoveKind {
    MoveNone,
    MoveWalk,      // to the next column, falling to its first floor
    MoveJump,      // a jump with the direction held, onto a step
    MoveDigUp,     // shovels the Snow over the head
    MoveDigSide,   // shovels the Snow ahead at body height
    MoveDigDown,   // shovels the floor and drops into the hole
    MoveDrop,      // drops the carried snow into the Empty cell ahead
    MoveWinJump,   // high enough: a jump in place reaches the goal row
};

struct Move {
    MoveKind kind = MoveNone;
    int dir = 1;
    Stand to;
};

// Where a jump towards dir from s lands, found once per pattern of the cells
// it can touch by playing it on a scratch player; invalid when it does not
// come to rest in them.
Stand jump_landing(const Overlay& map, Stand s, int dir);

// The input that plays a jump towards goal_x; shared by the planner's trial
// jumps and the real ones, so that both go the same way.
PadInput jump_input(const Player& p, float goal_x);
// Walking towards goal_x, letting friction stop the player there.
PadInput steer(const Player& p, float goal_x);
// At rest on something.
bool at_rest(const Player& p);

// Builds a plan may ask for in a row.
constexpr int MAX_BUILDS = 1;

// One plan: the first move from `here` towards the highest place the climber
// can reach; or, when it stands as high as it can get, a build (a dig of snow
// judged by the drops it allows, or a drop of the snow in hand judged by how
// high the climber gets after it), to be made at the place its `to` names.
// The builds go to `builds` and their number to `build_count`; the first move
// is returned. `noise` shuffles equal choices.
Move plan_climb(Stand here, bool carrying, int avoid_col, int avoid_row, unsigned noise, Move* builds,
                int& build_count);
// The first move down towards the lowest place the climber reaches, digging
// its floor where it can, and at last out through the bottom of the shaft.
Move plan_descent(Stand here, bool carrying);
// The first move of a shortest way from `here` to `to`; MoveNone when there
// is none, or when the climber is there.
Move route(Stand here, bool carrying, Stand to);

#endif
