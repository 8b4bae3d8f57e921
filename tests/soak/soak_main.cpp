// soak: plays many long games with generated input for both players under
// the sanitizers, checks the world after every tick and counts the rules
// that fired. Usage: soak --first-seed N --seeds K --ticks T. The variable
// SNOWRACE_SOAK_TICKS, when set, replaces T for longer runs by hand.

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "players/player.h"
#include "replay/headless.h"
#include "shell/assets.h"
#include "shell/screens.h"
#include "tests/soak/soak_checks.h"
#include "tests/soak/soak_pad.h"

namespace {

// Every rule must have fired at least this often over the run.
constexpr long RULE_MINIMUM = 1000;

// The soak needs no pictures: 1 x 1 bitmaps let the real draw_frame run
// while the library clips every drawing call to a single pixel.
void shrink(BITMAP*& bitmap)
{
    destroy_bitmap(bitmap);
    bitmap = create_bitmap(1, 1);
    clear_bitmap(bitmap);
}

long number_argument(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : -1;
}

// One seed: a game of `ticks` ticks, a new round whenever one is decided.
bool soak_seed(unsigned seed, long ticks, SoakChecker& checker, long& rounds)
{
    HeadlessGame game(seed);
    if (!game.ok())
        return false;
    shrink(world_bitmap);
    shrink(field_bitmap);
    shrink(panel_bitmap);
    shrink(screen);
    SoakPad pads[PLAYER_COUNT] = {SoakPad(seed * 2ULL + 1), SoakPad(seed * 2ULL + 2)};

    game.begin_round();
    checker.round_started();
    for (SoakPad& pad : pads)
        pad.new_round();
    for (long tick = 1; tick <= ticks; ++tick) {
        TickInput input;
        input.p1 = pads[0].next(*players[0]);
        input.p2 = pads[1].next(*players[1]);
        game.tick(input);
        const std::string problem = checker.after_tick();
        if (!problem.empty()) {
            std::fprintf(stderr, "soak: seed %u, tick %ld, round %ld: %s\n", seed, tick, rounds + 1,
                         problem.c_str());
            return false;
        }
        if (round_over) {
            ++rounds;
            game.begin_round();
            checker.round_started();
            for (SoakPad& pad : pads)
                pad.new_round();
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    long first_seed = -1, seeds = -1, ticks = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--first-seed") == 0)
            first_seed = number_argument(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seeds") == 0)
            seeds = number_argument(argv[i + 1]);
        else if (std::strcmp(argv[i], "--ticks") == 0)
            ticks = number_argument(argv[i + 1]);
    }
    if (const char* longer = std::getenv("SNOWRACE_SOAK_TICKS"))
        ticks = number_argument(longer);
    if (argc != 7 || first_seed < 0 || seeds < 0 || ticks < 0) {
        std::fputs("usage: soak --first-seed N --seeds K --ticks T\n", stderr);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    set_color_depth(16);

    SoakChecker checker;
    long rounds = 0;
    for (long seed = first_seed; seed < first_seed + seeds; ++seed)
        if (!soak_seed(static_cast<unsigned>(seed), ticks, checker, rounds))
            return 1;

    bool enough = true;
    std::printf("%ld seeds x %ld ticks, %ld rounds decided\n", seeds, ticks, rounds);
    for (int rule = 0; rule < SOAK_RULES; ++rule) {
        const long fired = checker.count(static_cast<SoakRule>(rule));
        std::printf("  %-18s %9ld%s\n", SOAK_RULE_NAMES[rule], fired, fired < RULE_MINIMUM ? "  TOO FEW" : "");
        enough = enough && fired >= RULE_MINIMUM;
    }
    return enough ? 0 : 1;
}
