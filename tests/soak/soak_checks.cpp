#include "tests/soak/soak_checks.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "players/controls.h"
#include "players/physics.h"
#include "players/player.h"
#include "presentation/frame.h"
#include "presentation/playback.h"
#include "presentation/sound_bank.h"
#include "shell/counters.h"
#include "world/cell_traits.h"
#include "world/round.h"

const char* const SOAK_RULE_NAMES[SOAK_RULES] = {
    "falls",
    "rolls",
    "slides",
    "hardenings",
    "boulder landings",
    "stone landings",
    "ice landings",
    "snow landings",
    "pushes",
    "shovels",
    "drops",
    "jumps",
    "knock-downs",
    "stuns",
    "quakes",
    "wins by climbing",
    "losses by falling",
};

namespace {

// Samples started during the current tick, by their row of SOUND_FILES; a
// sample that is none of the game's counts as HEARD_OTHER.
constexpr int HEARD_OTHER = SOUND_COUNT;
long heard[SOUND_COUNT + 1];

void listen(const SAMPLE* sample)
{
    for (const SoundFile& file : SOUND_FILES)
        if (sample == game_sample(file.id)) {
            ++heard[file.id];
            return;
        }
    ++heard[HEARD_OTHER];
}

// Limits of the players' motion: walking tops out one float step above 2,
// gravity stops one step past -5, a jump starts at 5; the walls beside the
// grid keep the left edge x + 5 at -29 or above and the right edge x + 24 at
// 435 or below.
constexpr float SPEED_X_LIMIT = 2.0001f;
constexpr float RISE_LIMIT = 5.0f;
constexpr float FALL_SPEED_LIMIT = -5.2001f;
constexpr float LEFTMOST_X = -34.0f;
constexpr float RIGHTMOST_X = 411.0f;
// The lowest a player gets: one fall step below the row under the grid.
constexpr float LOWEST_Y = -2.0f * TILE_SIZE - 5.3f;
constexpr float HIGHEST_Y = FIELD_HEIGHT + 90.0f;

// Two motion steps a tick, a little more for the snap at the end of a roll.
constexpr float BLOCK_REACH = 2 * BLOCK_SPEED + 0.51f;

bool inside(int col, int row) { return inside_grid(col, row); }

// A sound that some kind of block plays when it lands.
bool is_landing_sound(SoundId id)
{
    for (const CellTraits& traits : CELL_TRAITS)
        if ((traits.loose || traits.pushable) && traits.landing == id)
            return true;
    return false;
}

// The cell a moving block holds Reserved.
std::pair<int, int> held_cell(const Block& b)
{
    if (b.state == Falling)
        return {b.cell.col, b.cell.row - 1};
    return {b.cell.col + (b.vel.x > 0 ? 1 : -1), b.cell.row};
}

bool compatible(const Block& was, const Block& now)
{
    // A block that came to rest in the world tick's step and was started
    // again by the settling pass of the same tick is a new block: no falling
    // block turns into a rolling one, and a roll that has gone two steps or
    // fewer began in this tick.
    if (now.state == Rolling
        && (was.state == Falling
            || std::fabs(now.pos.x - static_cast<float>(TILE_SIZE * now.cell.col)) < 2 * BLOCK_SPEED + 0.01f))
        return false;
    return was.type == now.type && std::fabs(now.pos.x - was.pos.x) <= BLOCK_REACH
        && std::fabs(now.pos.y - was.pos.y) <= BLOCK_REACH;
}

std::string describe(const Block& b)
{
    char text[160];
    std::snprintf(text, sizeof text, "block type %d state %d pos %.3f %.3f cell %d %d", b.type, b.state, b.pos.x,
                  b.pos.y, b.cell.col, b.cell.row);
    return text;
}

std::string at_cell(const char* what, int col, int row)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s at cell %d %d", what, col, row);
    return text;
}

}   // namespace

SoakChecker::SoakChecker() { sample_listener = listen; }

SoakChecker::~SoakChecker() { sample_listener = nullptr; }

void SoakChecker::take(View& view) const
{
    for (int i = 0; i < FIELD_CELLS; ++i) {
        view.types[i] = game_field->cells[i].type;
        view.items[i] = game_field->cells[i].item;
    }
    view.blocks.clear();
    for (std::size_t i = 0; i < block_list.size(); ++i)
        view.blocks.push_back(block_list[i]);
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        const Player& p = *players[i];
        view.players[i] = {p.pos.x,    p.pos.y, p.vel.x, p.vel.y, p.cell.col,
                           p.cell.row, p.state, p.spin,  p.wins,  p.carrying};
    }
    view.camera = game_field->camera;
}

void SoakChecker::round_started()
{
    take(before);
    before.tainted.assign(before.blocks.size(), true);
    for (long& h : heard)
        h = 0;
}

// Pairs the blocks of the last tick with those of this one. The list keeps
// its order: new blocks enter at the front, and the block pass removes the
// ones that have come to rest, so the survivors are the back of the list.
std::string SoakChecker::match_blocks(View& now)
{
    // A cell that a marked block held may have been emptied under it by a new
    // level, so that another block, old or new, could take it and then find
    // the first block landed there or moved out of it.
    const auto held_by_tainted = [this](std::pair<int, int> cell) {
        for (std::size_t k = 0; k < before.blocks.size(); ++k)
            if (before.tainted[k] && before.blocks[k].state != Resting && held_cell(before.blocks[k]) == cell)
                return true;
        return false;
    };
    now.tainted.assign(now.blocks.size(), false);
    long landed = 0;
    int j = static_cast<int>(now.blocks.size()) - 1;
    for (int i = static_cast<int>(before.blocks.size()) - 1; i >= 0; --i) {
        const Block& was = before.blocks[i];
        if (was.state == Resting)
            continue;
        if (j >= 0 && compatible(was, now.blocks[j])) {
            const Block& block = now.blocks[j];
            if (std::abs(block.cell.col - was.cell.col) + std::abs(block.cell.row - was.cell.row) > 1)
                return "moved more than one cell: " + describe(was) + " -> " + describe(block);
            now.tainted[j] = block.state != Resting
                && (held_cell(block) == held_cell(was) ? before.tainted[i] : held_by_tainted(held_cell(block)));
            if (block.state == Resting) {
                ++landed;
                ++counts[block.type == Boulder     ? RuleLandBoulder
                             : block.type == Stone ? RuleLandStone
                             : block.type == Ice   ? RuleLandIce
                                                   : RuleLandSnow];
            }
            --j;
            continue;
        }
        ++landed;   // came to rest in the world tick's step and was removed
        ++counts[was.type == Boulder     ? RuleLandBoulder
                     : was.type == Stone ? RuleLandStone
                     : was.type == Ice   ? RuleLandIce
                                         : RuleLandSnow];
    }
    long sounds = 0;
    for (int id = 0; id < BANK_SLOTS; ++id)
        if (is_landing_sound(static_cast<SoundId>(id)))
            sounds += heard[id];
    if (landed != sounds) {
        char text[120];
        std::snprintf(text, sizeof text, "%ld blocks came to rest but %ld landing sounds played", landed, sounds);
        return text;
    }

    const bool settled = settle_counter == 0;
    for (int k = 0; k <= j; ++k) {
        const Block& b = now.blocks[k];
        if (b.state == Resting)
            return "a new block is already at rest: " + describe(b);
        now.tainted[k] = held_by_tainted(held_cell(b));
        if (b.state == Falling) {
            if (!settled)
                return "a fall started without a settling pass: " + describe(b);
            ++counts[RuleFall];
            continue;
        }
        // A push is stepped by the world tick and the frame, a start by the
        // settling pass only by the frame.
        const float travelled = std::fabs(b.pos.x - static_cast<float>(TILE_SIZE * b.cell.col));
        const Settling settling = traits_of(b.type).settling;
        if (std::fabs(travelled - 2 * BLOCK_SPEED) < 0.01f) {
            ++counts[RulePush];
        } else if (std::fabs(travelled - BLOCK_SPEED) < 0.01f && settled
                   && (settling == Settling::Rolls || settling == Settling::Slides)) {
            ++counts[settling == Settling::Rolls ? RuleRoll : RuleSlide];
        } else {
            return "a roll started that neither a push nor the settling pass explains: " + describe(b);
        }
    }
    return "";
}

std::string SoakChecker::check_players(const View& now)
{
    const int decided = round_over ? 1 : 0;
    int gained = 0;
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        knocked[i] = false;
        const PlayerView& was = before.players[i];
        const PlayerView& p = now.players[i];
        char text[200];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.vx) || !std::isfinite(p.vy)
            || std::fabs(p.vx) > SPEED_X_LIMIT || p.vy > RISE_LIMIT || p.vy < FALL_SPEED_LIMIT || p.x < LEFTMOST_X
            || p.x > RIGHTMOST_X || p.y < LOWEST_Y || p.y > HIGHEST_Y) {
            std::snprintf(text, sizeof text, "player %d out of bounds: pos %.4f %.4f vel %.4f %.4f", i + 1, p.x, p.y,
                          p.vx, p.vy);
            return text;
        }
        if (p.wins < was.wins)
            return "a player's wins went down";
        gained += p.wins - was.wins;

        if (p.state == Knocked) {
            const int spun = was.state == Normal ? 0 : was.spin + SPIN_STEP;
            if (was.state != Knocked || p.spin < (decided ? was.spin : spun)) {
                ++counts[RuleKnockDown];
                knocked[i] = true;
            }
        }
        // Knocked down while carrying and stunned within the same tick (a
        // quake strikes before the player's own move): the snow it lost was
        // dropped into its body cell all the same.
        if (was.carrying && !p.carrying && p.state == Stunned && was.state == Normal)
            knocked[i] = true;
        if (p.state == Stunned && was.state == Knocked)
            ++counts[RuleStun];
        if (was.carrying && !p.carrying && p.state == Normal)
            ++counts[RuleDrop];
    }
    if (gained != decided) {
        char text[120];
        std::snprintf(text, sizeof text, "wins grew by %d in a tick that decided %d rounds", gained, decided);
        return text;
    }
    if (decided) {
        const int winner = now.players[0].wins > before.players[0].wins ? 0 : 1;
        const PlayerView& loser = now.players[1 - winner];
        if (now.players[winner].row >= GOAL_ROW) {
            ++counts[RuleClimbWin];
        } else if (before.camera - loser.y > LOSE_DISTANCE || loser.row < 0) {
            ++counts[RuleFallLoss];
        } else {
            return "a round was decided by neither a climb nor a fall";
        }
    }
    return "";
}

// Every Reserved cell is held by a moving block, and every moving block holds
// its own Reserved cell, except where the cell was overwritten from outside
// the block protocol: by a new level, or by the snow that a carrying player
// drops into its body cell when knocked down. Such blocks stay marked until
// they take a new cell.
std::string SoakChecker::check_reserved(View& now)
{
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        // The player may have picked the snow up in this very tick.
        const PlayerView& p = now.players[i];
        if (!knocked[i])
            continue;
        const int col = static_cast<int>(std::lround(p.x / TILE_SIZE));
        for (std::size_t k = 0; k < now.blocks.size(); ++k) {
            const auto cell = held_cell(now.blocks[k]);
            if (cell.first == col && cell.second >= p.row - 1 && cell.second <= p.row + 3)
                now.tainted[k] = true;
        }
    }

    std::map<std::pair<int, int>, std::vector<std::size_t>> holders;
    for (std::size_t k = 0; k < now.blocks.size(); ++k) {
        const Block& b = now.blocks[k];
        if (b.state == Resting)
            continue;
        const auto cell = held_cell(b);
        if (!inside(cell.first, cell.second))
            return "a moving block holds a cell outside the grid: " + describe(b);
        holders[cell].push_back(k);
    }
    for (auto& [cell, blocks] : holders) {
        if (blocks.size() < 2)
            continue;
        bool any_tainted = false;
        for (std::size_t k : blocks)
            any_tainted = any_tainted || now.tainted[k];
        if (!any_tainted)
            return at_cell("two moving blocks hold one cell", cell.first, cell.second);
        for (std::size_t k : blocks)
            now.tainted[k] = true;
    }
    for (auto& [cell, blocks] : holders)
        for (std::size_t k : blocks)
            if (!now.tainted[k] && now.types[cell.first * FIELD_ROWS + cell.second] != Reserved)
                return "a moving block's cell is not Reserved: " + describe(now.blocks[k]) + ", "
                    + at_cell(("the cell was " + std::to_string(before.types[cell.first * FIELD_ROWS + cell.second])
                               + " and is " + std::to_string(now.types[cell.first * FIELD_ROWS + cell.second]))
                                  .c_str(),
                              cell.first, cell.second);
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            if (now.types[col * FIELD_ROWS + row] == Reserved && holders.count({col, row}) == 0)
                return at_cell("no moving block holds the Reserved cell", col, row);
    return "";
}

std::string SoakChecker::after_tick()
{
    View now;
    take(now);
    std::string problem;
    for (int i = 0; i < FIELD_CELLS && problem.empty(); ++i) {
        if (now.types[i] < 0 || now.types[i] >= CELL_TYPE_COUNT)
            problem = at_cell("a cell type that is none of the nine", i / FIELD_ROWS, i % FIELD_ROWS);
        else if (now.items[i] != NO_ITEM && now.items[i] != QuakeItem)
            problem = at_cell("an unknown item", i / FIELD_ROWS, i % FIELD_ROWS);
        else if (now.types[i] == Snow && before.types[i] != Snow && settle_counter != 0)
            problem = at_cell("Snow appeared without a settling pass", i / FIELD_ROWS, i % FIELD_ROWS);
        else if (now.types[i] == Snow && before.types[i] != Snow)
            ++counts[RuleHarden];
    }
    if (problem.empty()
        && (now.camera < CAMERA_LOWEST || now.camera > CAMERA_HIGHEST || game_field->shake_timer < 0
            || game_field->shake_timer > QUAKE_DURATION || game_field->shake_offset < -30
            || game_field->shake_offset > 29))
        problem = "camera or shake out of range";
    if (problem.empty() && heard[HEARD_OTHER] != 0)
        problem = "a sample that is none of the game's was played";
    if (problem.empty())
        problem = match_blocks(now);
    if (problem.empty())
        problem = check_players(now);
    if (problem.empty())
        problem = check_reserved(now);
    counts[RuleShovel] += heard[SfxShovel];
    counts[RuleJump] += heard[SoundJump];
    counts[RuleQuake] += heard[SoundQuake];
    for (long& h : heard)
        h = 0;
    before = std::move(now);
    return problem;
}
