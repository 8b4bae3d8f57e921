// The counter protocol with the library's real 50 Hz timer: the timer thread
// runs ticker while the main flow runs the play screen's loop (play_step once
// per pending tick, the settling paced by settle_counter)
// and a second thread requests the end as the close button would. Built with
// ThreadSanitizer; needs a display for the timer's system driver.

#include <allegro.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/grid.h"
#include "replay/headless.h"
#include "shell/counters.h"
#include "shell/screens.h"
#include "shell/timing.h"
#include "world/tick.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long the protocol runs, and the longest the loop may take in all.
constexpr auto RUN_TIME = std::chrono::seconds(3);
constexpr auto DEADLINE = std::chrono::seconds(20);

}   // namespace

int main()
{
    if (allegro_init() != 0 || install_timer() != 0) {
        std::fprintf(stderr, "timer_protocol: no system driver or timer: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(COLOUR_DEPTH);
    HeadlessGame game(1);
    if (!game.ok())
        return 1;
    game.begin_round();
    install_int_ex(ticker, BPS_TO_TIMER(TICKS_PER_SECOND));

    const Clock::time_point start = Clock::now();
    std::thread close_button([] {
        std::this_thread::sleep_for(RUN_TIME);
        on_close_button();
    });

    // The play screen's loop, with rounds restarted as they are decided.
    // Every timer tick is taken once by the settling: by a pass (what it
    // read), by a new round (which clears the counter) or still pending.
    long steps = 0;
    long settles_seen = 0;
    long ticks_settled = 0;
    long ticks_cleared = 0;
    tick_counter = 0;
    settle_counter = 0;
    while (!quit_requested && Clock::now() - start < DEADLINE) {
        while (tick_counter > 0 && !quit_requested) {
            play_step();
            ++steps;
            if (settle_check_read >= 8) {
                ++settles_seen;
                ticks_settled += settle_check_read;
            }
            if (round_over) {
                ticks_cleared += settle_counter;
                game.begin_round();
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close_button.join();
    remove_int(ticker);

    // A loaded machine may delay the timer, but it never runs it fast.
    // A delayed step makes a pass take more than 8 timer ticks, so passes may
    // be fewer than one in 8 ticks, never more; the ticks themselves add up.
    const long expected = static_cast<long>(seconds * TICKS_PER_SECOND);
    const long ticks_fired = steps + tick_counter;
    const long ticks_taken = ticks_settled + ticks_cleared + settle_counter;
    std::printf("%.2f s: %ld steps (about %ld expected), %ld settling passes taking %ld timer ticks; "
                "%ld ticks fired, %ld taken by the settling\n",
                seconds, steps, expected, settles_seen, ticks_settled, ticks_fired, ticks_taken);
    const bool steps_plausible = quit_requested && steps >= expected / 3 && steps <= expected + 5;
    const bool settles_plausible = settles_seen >= 1 && settles_seen <= ticks_fired / 8 + 2
        && ticks_taken >= ticks_fired - 2 && ticks_taken <= ticks_fired + 2;
    return steps_plausible && settles_plausible ? 0 : 1;
}
