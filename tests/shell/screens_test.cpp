#include <functional>
#include <string>
#include <vector>

#include "presentation/scoreboard.h"
#include "presentation/sprites.h"
#include "shell/counters.h"
#include "shell/screens.h"
#include "shell/timing.h"
#include "support/fixtures.h"
#include "world/round.h"

// A scripted timer for the screen loops: every poll of a waiting loop
// delivers one timer tick, after the script has set the input for it.
// Past `limit` ticks the run is cut short, so no test can hang.
struct ScriptedClock {
    int delivered = 0;
    int limit = 1000;
    int per_poll = 1;
    std::function<void(int tick)> before_tick;
};

struct TickLimitReached {};

static ScriptedClock* clock_in_use = nullptr;

static void scripted_poll()
{
    ScriptedClock& clock = *clock_in_use;
    if (clock.delivered >= clock.limit)
        throw TickLimitReached();
    if (clock.before_tick)
        clock.before_tick(clock.delivered);
    for (int i = 0; i < clock.per_poll; ++i)
        ticker();
    ++clock.delivered;
}

class ScreensTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        pictures = new TestPictures();
        clock_in_use = &clock;
        screen_poll_hook = scripted_poll;
    }
    void TearDown() override
    {
        screen_poll_hook = nullptr;
        clock_in_use = nullptr;
        screen_state = Title;
        delete pictures;
        WorldTest::TearDown();
    }

    // Runs the screens from `first`; false if the tick limit cut it short.
    bool run_from(ScreenState first)
    {
        screen_state = first;
        try {
            run_screens();
        } catch (const TickLimitReached&) {
            return false;
        }
        return true;
    }

    // Width of the left door on the screen: the panel's background colour
    // runs from x 0 to the door's inner edge on a row below the tokens.
    static int left_door_width()
    {
        const int panel = makecol(100, 100, 120);
        int width = 0;
        while (width < SCREEN_WIDTH && getpixel(screen, width, 300) == panel)
            ++width;
        return width;
    }

    TestPictures* pictures = nullptr;
    ScriptedClock clock;
};

TEST_F(ScreensTest, TitleStartsARoundOnlyOnAPressAndReleaseSeenAfterEnterWasUp)
{
    // Enter per title step: U up, D down. The title ends after the step that
    // sees the release, without taking another tick.
    struct Case {
        const char* name;
        const char* enter;
        int steps;
    } cases[] = {
        {"quickest start, at the third step", "UDU", 3},
        {"held when the title begins", "DDDUDU", 6},
        {"held down keeps the title", "UDDDDDDU", 8},
        {"a press before Enter was seen up", "DUUUDU", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string enter = c.enter;
        clock = ScriptedClock();
        clock.limit = 50;
        clock.before_tick = [&](int tick) {
            key[KEY_ENTER] = tick < static_cast<int>(enter.size()) && enter[tick] == 'D';
        };
        // A close request on the title waits for the title to end; then the
        // program stops without opening the doors.
        quit_requested = true;
        tick_counter = 40;   // ticks piled up before the title are discarded
        ASSERT_TRUE(run_from(Title));
        EXPECT_EQ(clock.delivered, c.steps);
        EXPECT_EQ(tick_counter, 0);
        EXPECT_EQ(screen_state, Opening);
    }
}

TEST_F(ScreensTest, TitleShowsTheScoreboardWithVersionAndPrompt)
{
    clock.before_tick = [](int tick) { key[KEY_ENTER] = tick == 1; };
    quit_requested = true;
    ASSERT_TRUE(run_from(Title));

    auto count_colour = [](int x0, int y0, int x1, int y1, int colour) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += getpixel(screen, x, y) == colour;
        return n;
    };
    EXPECT_EQ(getpixel(screen, 5, 50), makecol(0, 0, 0));
    EXPECT_EQ(getpixel(screen, 5, 300), makecol(100, 100, 120));
    EXPECT_GT(count_colour(20, 465, 60, 472, makecol(255, 0, 0)), 10) << "V " SNOWRACE_VERSION;
    EXPECT_GT(count_colour(236, 400, 404, 407, makecol(255, 255, 255)), 100) << "Press [Enter] To Play";
}

// With no pad attached the library's joystick set-up succeeds with no
// joystick; the title then says that player 1 needs one, in yellow on the
// text line below the call for Enter. With a pad (as the joystick driver
// counts it) the title is the one without that line, pixel for pixel.
TEST_F(ScreensTest, TitleSaysWhenNoGamepadIsFound)
{
    const int pads_before = num_joysticks;
    const auto title_with = [&](int pads) {
        num_joysticks = pads;
        clock = ScriptedClock();
        clock.before_tick = [](int tick) { key[KEY_ENTER] = tick == 1; };
        quit_requested = true;
        EXPECT_TRUE(run_from(Title));
        std::vector<int> pixels;
        for (int y = 0; y < SCREEN_HEIGHT; ++y)
            for (int x = 0; x < SCREEN_WIDTH; ++x)
                pixels.push_back(getpixel(screen, x, y));
        return pixels;
    };
    const std::vector<int> no_pad = title_with(0);
    const std::vector<int> one_pad = title_with(1);
    num_joysticks = pads_before;

    int yellow = 0, outside_the_line = 0;
    for (std::size_t k = 0; k < no_pad.size(); ++k) {
        const int y = static_cast<int>(k) / SCREEN_WIDTH;
        if (no_pad[k] != one_pad[k] && (y < 416 || y > 423))
            ++outside_the_line;
        if (no_pad[k] == makecol(255, 255, 0)) {
            ++yellow;
            EXPECT_EQ(one_pad[k], makecol(100, 100, 120)) << "pixel " << k % SCREEN_WIDTH << "," << y;
        }
    }
    EXPECT_GT(yellow, 300) << "No gamepad found: player 1 needs one";
    EXPECT_EQ(outside_the_line, 0) << "pixels the line changed outside its row of text";
}

TEST_F(ScreensTest, OpeningSlidesTheDoorsOpenInThirtySevenStepsThenPlays)
{
    std::vector<int> widths;
    clock.before_tick = [&](int) {
        if (screen_state == Opening) {
            if (clock.delivered > 0)
                widths.push_back(left_door_width());
        } else {
            quit_requested = true;   // the play screen stops before its first tick
        }
    };
    ASSERT_TRUE(run_from(Opening));

    // 37 ticks opened the doors; the last frame (98 px) gave way to play.
    ASSERT_EQ(widths.size(), 36u);
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_EQ(widths[i], 314 - 6 * static_cast<int>(i)) << "after step " << i + 1;
    EXPECT_EQ(clock.delivered, 38);
    EXPECT_EQ(screen_state, Playing);
    EXPECT_EQ(left_door_width(), DOORS_OPEN) << "the play screen's side panel";
}

TEST_F(ScreensTest, ClosingSlidesTheDoorsShutPastTheMiddleAndShowsTheNewCount)
{
    start_round();
    p2().wins = 3;
    std::vector<int> widths;
    clock.before_tick = [&](int tick) {
        if (tick > 0)
            widths.push_back(left_door_width());
    };
    quit_requested = true;   // seen only once the doors have shut
    ASSERT_TRUE(run_from(Closing));

    EXPECT_EQ(clock.delivered, 37);
    ASSERT_EQ(widths.size(), 36u);
    for (std::size_t i = 0; i < widths.size(); ++i)
        EXPECT_EQ(widths[i], 108 + 6 * static_cast<int>(i)) << "after step " << i + 1;
    EXPECT_EQ(screen_state, Title);

    // The last step is 324 wide: the left half lands 4 px right of its place,
    // the right half 4 px left, so player 1's token column starts at x 254.
    EXPECT_EQ(getpixel(screen, 254, 222), actor_colour(ACTOR_EMPTY_TOKEN));
    EXPECT_EQ(getpixel(screen, 253, 222), makecol(100, 100, 120));
    // Player 2's three wins: tokens in slots 0 to 2, an empty slot in 3.
    EXPECT_EQ(getpixel(screen, 346 + 10, 170 + 10), actor_colour(ACTOR_WIN_TOKEN));
    EXPECT_EQ(getpixel(screen, 346 + 10, 195 + 10), actor_colour(ACTOR_EMPTY_TOKEN));
}

TEST_F(ScreensTest, EscDuringPlayEndsTheProgramAfterItsTickWithoutClosing)
{
    start_round();
    p1().state = Knocked;   // its spin counts the ticks that ran
    clock.before_tick = [](int tick) { key[KEY_ESC] = tick == 4; };
    ASSERT_TRUE(run_from(Playing));
    EXPECT_EQ(clock.delivered, 5);
    EXPECT_EQ(p1().spin, 50);
    EXPECT_EQ(screen_state, Playing);
    EXPECT_TRUE(quit_requested);
}

TEST_F(ScreensTest, MissedTicksRunBackToBackUntilTheRoundIsDecided)
{
    struct Case {
        const char* name;
        bool p2_at_goal;
        int spin;   // player 1 is knocked: +10 per world tick
        ScreenState last;
    } cases[] = {
        {"a stall of five ticks runs five world ticks", false, 50, Playing},
        {"the deciding tick ends play; the rest are discarded", true, 10, Title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_round();
        p1().state = Knocked;
        p1().spin = 0;
        if (c.p2_at_goal)
            p2().place(10, GOAL_ROW);
        clock = ScriptedClock();
        clock.per_poll = 5;
        clock.before_tick = [&](int tick) {
            if (tick == 1 || screen_state == Closing)
                quit_requested = true;
        };
        ASSERT_TRUE(run_from(Playing));
        EXPECT_EQ(p1().spin, c.spin);
        EXPECT_EQ(screen_state, c.last);
        EXPECT_EQ(p2().wins, c.p2_at_goal ? 1 : 0);
        p2().wins = 0;
    }
}
