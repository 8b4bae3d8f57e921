// The world without drawing, the settling pass, level generation, and the
// allocations of steady play.

#include <allegro.h>
#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "bench_game.h"
#include "common/random.h"
#include "players/player.h"
#include "presentation/frame.h"
#include "shell/counters.h"
#include "shell/timing.h"
#include "world/round.h"
#include "world/settle.h"
#include "world/tick.h"

namespace {

// A round of the scripted play lasts at most this many ticks (a minute).
constexpr int ROUND_TICKS = 3000;
// Every this many ticks the script empties one row of the level, so that
// whatever rested on it sets off and many blocks are in motion.
constexpr int COLLAPSE_PERIOD = 40;

// Deterministic input for both players: walking to and fro, jumping, and
// (when `dig`) shovelling and dropping snow.
TickInput scripted_input(long tick, bool dig)
{
    TickInput input;
    const long phase = tick % 200;
    input.p1.left = phase < 90;
    input.p1.right = phase >= 100 && phase < 190;
    input.p2.right = phase < 80;
    input.p2.left = phase >= 110 && phase < 190;
    input.p1.jump = tick % 37 < 3;
    input.p2.jump = tick % 53 < 3;
    input.p1.up = tick % 61 < 20;
    input.p2.down = tick % 71 < 10;
    input.p1.action = dig && tick % 23 < 2;
    input.p2.action = dig && tick % 29 < 2;
    return input;
}

// The frame's part of a tick without its drawing: the camera for the next
// lose rule and the second motion step of every moving block.
void frame_motion()
{
    game_field->camera = camera_for(players[0]->pos.y, players[1]->pos.y);
    for (std::size_t i = 0; i < block_list.size(); ++i)
        if (block_list[i].state != Resting)
            block_list[i].step_block();
}

void collapse_row(long tick)
{
    const int row = 1 + static_cast<int>((tick / COLLAPSE_PERIOD * 7) % 20);
    for (int col = 0; col < FIELD_COLUMNS; ++col) {
        Cell& cell = game_field->at(col, row);
        if (cell.type != Reserved)
            cell.type = Empty;
    }
}

void new_round(unsigned seed)
{
    seed_random(seed);
    start_round();
    game_field->camera = camera_for(players[0]->pos.y, players[1]->pos.y);
    tick_counter = 0;
    settle_counter = 0;
}

// update_world plus the frame's motion steps over scripted rounds in which
// rows keep collapsing; reports ticks per second and the blocks in motion.
void BM_WorldTicks(benchmark::State& state)
{
    unsigned seed = 11;
    new_round(seed);
    long tick = 0, round_tick = 0;
    double moving = 0;
    for (auto _ : state) {
        apply_input(scripted_input(tick, true));
        ticker();
        update_world();
        --tick_counter;
        frame_motion();
        moving += static_cast<double>(block_list.size());
        ++tick;
        if (++round_tick % COLLAPSE_PERIOD == 0)
            collapse_row(tick);
        if (round_over || quit_requested || round_tick >= ROUND_TICKS) {
            new_round(++seed);
            round_tick = 0;
        }
    }
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.counters["mean_blocks"] = moving / static_cast<double>(state.iterations());
    state.counters["rounds"] = seed - 10;
}
BENCHMARK(BM_WorldTicks)->Unit(benchmark::kMicrosecond);

// A level on which nothing more starts to move: settled until a pass starts
// nothing, the blocks it started put straight down where they were headed.
void settle_completely()
{
    for (int pass = 0; pass < 100; ++pass) {
        const bool started = settle_field();
        while (block_list.size() > 0)
            block_list.erase(0);
        for (Cell& cell : game_field->cells)
            if (cell.type == Reserved)
                cell.type = Empty;
        if (!started)
            return;
    }
}

// One settling pass over a settled level: the scan of every pass.
void BM_SettleQuiet(benchmark::State& state)
{
    new_round(5);
    settle_completely();
    for (auto _ : state)
        benchmark::DoNotOptimize(settle_field());
    if (block_list.size() > 0)
        state.SkipWithError("the level was not settled");
}
BENCHMARK(BM_SettleQuiet);

// The first settling pass over a freshly generated level, which starts many
// blocks; the level is put back and the blocks removed inside the timing.
void BM_SettleFreshLevel(benchmark::State& state)
{
    new_round(5);
    Scene scene;
    scene.capture();
    std::size_t started = 0;
    for (auto _ : state) {
        scene.restore();
        benchmark::DoNotOptimize(settle_field());
        started = block_list.size();
        while (block_list.size() > 0)
            block_list.erase(block_list.size() - 1);
    }
    state.counters["blocks_started"] = static_cast<double>(started);
}
BENCHMARK(BM_SettleFreshLevel);

void BM_Generate(benchmark::State& state)
{
    seed_random(9);
    for (auto _ : state)
        game_field->generate();
}
BENCHMARK(BM_Generate);

void report_allocations(benchmark::State& state, unsigned long calls)
{
    state.counters["allocations"] = static_cast<double>(calls);
    if (calls != 0)
        state.SkipWithError("steady play allocated memory");
}

// A steady frame: clean grid, moving blocks, both players.
void BM_FrameAllocations(benchmark::State& state)
{
    set_up_typical_frame(3, 4);
    Scene scene;
    scene.capture();
    draw_frame();
    long frames = 0;
    const unsigned long before = allocation_calls();
    for (auto _ : state) {
        if (++frames % FRAMES_PER_SCENE == 0)
            scene.restore();
        draw_frame();
    }
    report_allocations(state, allocation_calls() - before);
}
BENCHMARK(BM_FrameAllocations);

// Whole ticks of play (update_world, then draw_frame) on a settled level
// with walking and jumping players, so that no new block enters the list.
void BM_TickAllocations(benchmark::State& state)
{
    new_round(5);
    settle_completely();
    draw_frame();
    long tick = 0;
    const std::size_t blocks = block_list.size();
    const unsigned long before = allocation_calls();
    for (auto _ : state) {
        bench_game().tick(scripted_input(tick++, false));
        if (round_over) {
            round_over = false;
            for (int i = 0; i < 2; ++i)
                players[i]->place(START_CELLS[i].col, START_CELLS[i].row);
        }
    }
    report_allocations(state, allocation_calls() - before);
    if (block_list.size() != blocks)
        state.SkipWithError("a block set off: the tick was not steady");
}
BENCHMARK(BM_TickAllocations);

}   // namespace
