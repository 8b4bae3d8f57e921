#include "replay/show.h"

#include <allegro.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "common/grid.h"
#include "replay/exit_status.h"
#include "replay/log_sink.h"
#include "replay/playthrough.h"
#include "shell/timing.h"

namespace {

// Speeds in quarter steps per timer tick, 1/4x to 8x.
constexpr int SPEED_QUARTERS[] = {1, 2, 4, 8, 16, 32};
constexpr const char* SPEED_NAMES[] = {"1/4x", "1/2x", "1x", "2x", "4x", "8x"};
constexpr int SPEED_COUNT = sizeof SPEED_QUARTERS / sizeof SPEED_QUARTERS[0];
constexpr int NORMAL_SPEED = 2;
constexpr int QUARTERS_PER_STEP = 4;
// Timer ticks made up at once when the machine falls behind; the rest are
// dropped, so that a slow moment never turns into a burst of steps.
constexpr int MAX_CATCH_UP = 4;
// The timer has stopped if it has not ticked for this many milliseconds.
constexpr int TIMER_SILENCE_MS = 2000;

std::atomic<int> pace_ticks{0};
std::atomic<bool> window_closed{false};

void pace() { ++pace_ticks; }
void close_window() { window_closed = true; }

// The viewer's keys, each press counted by the keyboard driver's thread.
// They are read through this callback rather than the key buffer, which
// every tick of the game clears.
enum Command { Quit, Pause, Step, Faster, Slower, COMMAND_COUNT };
std::atomic<int> presses[COMMAND_COUNT];

void count_press(int scancode)
{
    switch (scancode) {   // a release has the top bit set and matches none
    case KEY_ESC: ++presses[Quit]; break;
    case KEY_SPACE: ++presses[Pause]; break;
    case KEY_RIGHT: ++presses[Step]; break;
    case KEY_EQUALS:
    case KEY_PLUS_PAD: ++presses[Faster]; break;
    case KEY_MINUS:
    case KEY_MINUS_PAD: ++presses[Slower]; break;
    default: break;
    }
}

class Viewer {
public:
    Viewer(Playthrough& playing, LogSink* log, BITMAP* window, BITMAP* game_screen)
        : play(playing), sink(log), display(window), frame(game_screen)
    {
    }
    virtual ~Viewer() = default;

    // Plays until Esc or the close button; the exit status.
    int run()
    {
        if (sink)
            end_on(sink->write(0, play.round()));
        show();
        for (;;) {
            const int ticks = wait_for_timer();
            if (ticks < 0) {
                std::fprintf(stderr, "replay: the timer stopped\n");
                return RUN_UNUSABLE;
            }
            if (presses[Quit].exchange(0) > 0 || window_closed)
                return outcome;
            take_keys();
            if (!paused && !stopped) {
                quarters += (ticks < MAX_CATCH_UP ? ticks : MAX_CATCH_UP) * SPEED_QUARTERS[speed];
                for (; quarters >= QUARTERS_PER_STEP && !stopped; quarters -= QUARTERS_PER_STEP)
                    step();
            }
            show();
        }
    }

private:
    // Timer ticks since the last call, at least one; -1 if none came.
    static int wait_for_timer()
    {
        for (int waited = 0; pace_ticks <= 0 && !window_closed; ++waited) {
            if (waited >= TIMER_SILENCE_MS)
                return -1;
            rest(1);
        }
        return pace_ticks.exchange(0);
    }

    void stop()
    {
        stopped = true;
        quarters = 0;
    }

    // Stops at a status that is not RUN_OK: a difference, or an expected
    // log that cannot be read.
    void end_on(int status)
    {
        if (status != RUN_OK) {
            outcome = status;
            stop();
        }
    }

    void step()
    {
        // The tick reads the recorded input from key[], where the keyboard
        // driver writes the viewer's keys: holding the display's lock keeps
        // the driver from handling any key until the tick is over.
        acquire_bitmap(display);
        const Playthrough::Step done = play.advance();
        release_bitmap(display);
        if (done == Playthrough::Tick && sink)
            end_on(sink->write(play.tick(), play.round()));
        else if (done == Playthrough::End) {
            stop();
            if (sink)
                end_on(sink->finish(play.tick()));
        }
    }

    void take_keys()
    {
        if (presses[Pause].exchange(0) % 2 == 1) {
            paused = !paused;
            quarters = 0;
        }
        for (int n = presses[Step].exchange(0); n > 0 && paused && !stopped; --n)
            step();
        speed += presses[Faster].exchange(0) - presses[Slower].exchange(0);
        speed = speed < 0 ? 0 : speed >= SPEED_COUNT ? SPEED_COUNT - 1 : speed;
    }

    void show()
    {
        blit(frame, display, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        char text[128];
        std::snprintf(text, sizeof text, "snowrace replay: tick %" PRId64 ", round %" PRId64 ", %s%s%s", play.tick(),
                      play.round(), SPEED_NAMES[speed], paused ? ", paused" : "",
                      outcome == RUN_DIFFERS  ? ", differs from the log"
                          : outcome != RUN_OK ? ", the log cannot be read"
                          : stopped           ? ", the end"
                                              : "");
        if (title != text) {
            title = text;
            set_window_title(text);
        }
    }

    Playthrough& play;
    LogSink* sink;
    BITMAP* display;
    BITMAP* frame;
    bool paused = false;
    bool stopped = false;   // the run is over or differs: no more steps
    int outcome = RUN_OK;   // the exit status once the run ends
    int speed = NORMAL_SPEED;
    int quarters = 0;   // quarter steps owed
    std::string title;
};

}   // namespace

int show_recording(unsigned seed, const std::vector<InputRun>& runs, LogSink* expected)
{
    install_keyboard();
    if (install_timer() != 0) {
        std::fprintf(stderr, "replay: the timer cannot be installed: %s\n", allegro_error);
        return RUN_UNUSABLE;
    }
    set_color_depth(COLOUR_DEPTH);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
        std::fprintf(stderr, "replay: no window can be opened: %s\n", allegro_error);
        return RUN_UNUSABLE;
    }
    set_close_button_callback(close_window);
    keyboard_lowlevel_callback = count_press;
    BITMAP* display = screen;
    Playthrough play(seed, runs);
    if (!play.ok())
        return RUN_UNUSABLE;
    install_int_ex(pace, BPS_TO_TIMER(TICKS_PER_SECOND));
    Viewer viewer(play, expected, display, screen);
    const int status = viewer.run();
    remove_int(pace);
    keyboard_lowlevel_callback = nullptr;
    return status;
}
