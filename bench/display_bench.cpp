// The copy of each frame to the real display: opens the game's 640 x 480
// full-screen mode at 16-bit colour and times the blit of a 640 x 490
// window of a 640 x 870 memory bitmap to `screen`, as the frame does it,
// beside a memcpy of the same bytes between memory buffers. Prints one line
// of figures; exit status 1 when the mode cannot be set.
//
//   display_bench [frames]      (default 500)

#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static constexpr int WIDTH = 640;
static constexpr int HEIGHT = 480;
static constexpr int WORLD_ROWS = 870;
static constexpr int WINDOW_ROWS = 490;

using Clock = std::chrono::steady_clock;

static double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 500;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: display_bench [frames]\n");
        return 2;
    }
    allegro_init();
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, WIDTH, HEIGHT, 0, 0) != 0) {
        std::fprintf(stderr, "Unable to set gfx mode: %s\n", allegro_error);
        return 1;
    }
    BITMAP* world = create_bitmap(WIDTH, WORLD_ROWS);
    for (int y = 0; y < WORLD_ROWS; ++y)
        for (int x = 0; x < WIDTH; ++x)
            putpixel(world, x, y, makecol(x & 255, y & 255, (x ^ y) & 255));

    // The view moves as in play, so no two frames copy the same rows.
    auto view_top = [](int frame) { return (frame * 7) % (WORLD_ROWS - HEIGHT); };
    blit(world, screen, 0, 0, 0, 0, WIDTH, WINDOW_ROWS);
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < frames; ++frame)
        blit(world, screen, 0, view_top(frame), 0, 0, WIDTH, WINDOW_ROWS);
    const double blit_s = seconds_since(start) / frames;

    // Filled once first, so that no page is first touched while timing.
    std::vector<uint16_t> target(static_cast<std::size_t>(WIDTH) * HEIGHT, 1);
    const Clock::time_point copy_start = Clock::now();
    for (int frame = 0; frame < frames; ++frame)
        for (int y = 0; y < HEIGHT; ++y)
            std::memcpy(&target[static_cast<std::size_t>(y) * WIDTH], world->line[view_top(frame) + y], WIDTH * 2);
    const double copy_s = seconds_since(copy_start) / frames;
    asm volatile("" : : "r"(target.data()) : "memory");

    std::printf("display %s, desktop depth %d, screen depth %d: blit to screen %.1f us/frame, "
                "memcpy of the same bytes %.1f us/frame, ratio %.1f, %.1f%% of a 20 ms tick\n",
                gfx_driver ? gfx_driver->name : "?", desktop_color_depth(), bitmap_color_depth(screen), blit_s * 1e6,
                copy_s * 1e6, blit_s / copy_s, blit_s / 0.02 * 100);
    destroy_bitmap(world);
    return 0;
}
END_OF_MAIN()
