// The benchmarks run the game with its real pictures from the checkout,
// with the library installed without a system driver, as the tests do.

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "bench_game.h"

int main(int argc, char** argv)
{
    if (chdir(SOURCE_DIR) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", SOURCE_DIR);
        return 1;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    if (!bench_game().ok()) {
        std::fprintf(stderr, "the game's assets did not load from %s\n", SOURCE_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
