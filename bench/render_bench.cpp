// The frame and the grid image, each timed in the same loop as a proxy for
// the machine's limit on the same bytes; the ratio is what counts, since
// absolute times drift on shared machines.

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench_game.h"
#include "common/grid.h"
#include "presentation/field_image.h"
#include "presentation/frame.h"
#include "presentation/scoreboard.h"
#include "presentation/sprite_cache.h"
#include "presentation/sprites.h"
#include "proxies.h"

namespace {

using Clock = std::chrono::steady_clock;

// Blocks of the typical frame.
constexpr int TYPICAL_BLOCKS = 4;
constexpr int SPRITE_PIXELS = TILE_SIZE * TILE_SIZE;
// Sprites of the two players per frame: body, walk frame and cursor each.
constexpr int PLAYER_SPRITES = 6;
constexpr uint16_t MASK_16 = 0xF81F;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

uint16_t* row16(BITMAP* bitmap, int y, int x = 0) { return reinterpret_cast<uint16_t*>(bitmap->line[y]) + x; }

// Each figure is the lower decile of the calls' times: a tenth of the calls
// took less. A call during which the process was preempted, or a neighbour
// on the machine flushed the caches it shares, lands in the upper part,
// where it would count in a mean with its whole delay: on a busy machine a
// run's mean frame was up to eight times its lower decile. The lowest tenth
// moves with what the call itself costs.
constexpr double REPORTED_QUANTILE = 0.1;
// Runs of each figure; read the median of the runs' figures.
constexpr int REPETITIONS = 10;

double quantile(std::vector<double>& times, double q)
{
    const auto k = static_cast<std::ptrdiff_t>(q * static_cast<double>(times.size() - 1));
    std::nth_element(times.begin(), times.begin() + k, times.end());
    return times[static_cast<std::size_t>(k)];
}

// Times every call of the game's work and of the proxy, alternately in one
// loop, and reports the lower decile of each (game_us, proxy_us), their
// ratio, and the game's mean (game_mean_us) to show how far the noise of
// the run reached.
template <typename Game, typename Proxy>
void side_by_side(benchmark::State& state, Game game, Proxy proxy)
{
    std::vector<double> game_times, proxy_times;
    game_times.reserve(static_cast<std::size_t>(state.max_iterations));
    proxy_times.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game();
        const auto t1 = Clock::now();
        proxy();
        const auto t2 = Clock::now();
        game_times.push_back(seconds(t1 - t0) * 1e6);
        proxy_times.push_back(seconds(t2 - t1) * 1e6);
    }
    if (game_times.empty())
        return;
    double game_sum = 0;
    for (double t : game_times)
        game_sum += t;
    const double game_us = quantile(game_times, REPORTED_QUANTILE);
    const double proxy_us = quantile(proxy_times, REPORTED_QUANTILE);
    state.counters["game_us"] = game_us;
    state.counters["proxy_us"] = proxy_us;
    state.counters["ratio"] = game_us / proxy_us;
    state.counters["game_mean_us"] = game_sum / static_cast<double>(game_times.size());
}

// draw_frame with a clean grid, two players and moving blocks, beside a
// memcpy of every row it copies (grid strip, both doors, the view to the
// screen) and a masked copy over as many pixels as its sprites have.
void BM_TypicalFrame(benchmark::State& state)
{
    set_up_typical_frame(3, TYPICAL_BLOCKS);
    Scene scene;
    scene.capture();
    const int sprites = TYPICAL_BLOCKS + PLAYER_SPRITES;
    std::vector<uint16_t> sprite_source, sprite_target(static_cast<std::size_t>(sprites) * SPRITE_PIXELS);
    for (int k = 0; k < sprites; ++k) {
        BITMAP* picture = k < TYPICAL_BLOCKS ? tile_sprites[Boulder + k] : actor_sprites[k - TYPICAL_BLOCKS];
        for (int y = 0; y < TILE_SIZE; ++y)
            sprite_source.insert(sprite_source.end(), row16(picture, y), row16(picture, y) + TILE_SIZE);
    }
    draw_frame();
    const int view_top = WORLD_HEIGHT - game_field->camera;
    const int doors_top = view_top;
    int frames = 0;
    bool went_dirty = false;
    auto frame = [&] {
        if (++frames % FRAMES_PER_SCENE == 0)
            scene.restore();
        draw_frame();
        went_dirty |= game_field->dirty;
    };
    auto proxy = [&] {
        for (int y = 0; y < WORLD_HEIGHT; ++y)
            copy_bytes(row16(world_bitmap, y, FIELD_LEFT), row16(field_bitmap, y), FIELD_WIDTH * 2);
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            copy_bytes(row16(world_bitmap, doors_top + y), row16(panel_bitmap, y, SCREEN_WIDTH / 2 - FIELD_LEFT),
                       FIELD_LEFT * 2);
            copy_bytes(row16(world_bitmap, doors_top + y, SCREEN_WIDTH - FIELD_LEFT),
                       row16(panel_bitmap, y, SCREEN_WIDTH / 2), FIELD_LEFT * 2);
        }
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            copy_bytes(row16(screen, y), row16(world_bitmap, view_top + y), SCREEN_WIDTH * 2);
        masked_copy(sprite_source.data(), sprite_target.data(), sprite_source.size(), MASK_16);
        touch(sprite_target.data());
        touch(screen->line[0]);
    };
    side_by_side(state, frame, proxy);
    if (went_dirty)
        state.SkipWithError("a block entered a new cell: the grid was not clean");
    const double bytes = 2.0
        * (FIELD_WIDTH * WORLD_HEIGHT + 2 * FIELD_LEFT * SCREEN_HEIGHT + SCREEN_WIDTH * SCREEN_HEIGHT);
    state.counters["copied_MB"] = bytes / 1e6;
    state.counters["sprite_px"] = static_cast<double>(sprite_source.size());
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMicrosecond)->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);

// draw_field_bitmap on a generated level, beside a vectorised masked copy
// over every pixel its pictures cover plus memsets of the ground and the
// band. Argument 1 draws from the prepared pictures and composed grounds,
// 0 through the library's plain masked blit.
void BM_GridImage(benchmark::State& state)
{
    set_up_typical_frame(3, 0);
    const bool cached = state.range(0) != 0;
    if (!cached)
        release_sprite_cache();
    const std::vector<uint16_t> pixels = grid_sprite_pixels();
    std::vector<uint16_t> target(pixels.size());
    std::vector<uint16_t> ground(static_cast<std::size_t>(SCREEN_WIDTH) * WORLD_HEIGHT);
    auto proxy = [&] {
        for (int y = 0; y < WORLD_HEIGHT; ++y)
            fill_bytes(&ground[static_cast<std::size_t>(y) * SCREEN_WIDTH], 0xFF, (FIELD_WIDTH + 1) * 2);
        masked_copy(pixels.data(), target.data(), pixels.size(), MASK_16);
        for (int y = 0; y <= 114; ++y)
            fill_bytes(&ground[static_cast<std::size_t>(y) * SCREEN_WIDTH], 0x7B, SCREEN_WIDTH * 2);
        touch(target.data());
        touch(ground.data());
    };
    side_by_side(state, draw_field_bitmap, proxy);
    state.counters["sprite_px"] = static_cast<double>(pixels.size());
    if (!cached)
        prepare_sprite_cache();
}
BENCHMARK(BM_GridImage)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("prepared")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(REPETITIONS)
    ->ReportAggregatesOnly(true);

}   // namespace
