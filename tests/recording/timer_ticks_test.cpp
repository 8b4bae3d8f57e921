// The runner's input carries how often the timer ticked before each tick
// ("@N"), which is what a recording of the real play loop needs: the
// settling pass follows timer ticks, not world ticks.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "replay/headless.h"
#include "replay/input_script.h"
#include "shell/counters.h"
#include "support/fixtures.h"
#include "support/scratch_folder.h"
#include "world/settle.h"
#include "world/tick.h"

namespace {

struct LineCase {
    const char* line;
    bool ok;
    long timer_ticks;
    bool esc;
    const char* written;   // input_line of the run read, where it differs from `line`
};

const LineCase LINE_CASES[] = {
    {"2 ja la", true, 1, false, nullptr},          {"3 r - @0", true, 0, false, nullptr},
    {"1 - - @79 esc", true, 79, true, nullptr},    {"1 - - esc @5", true, 5, true, "1 - - @5 esc"},
    {"4 - d @1", true, 1, false, "4 - d"},         {"1 - - @10000000", true, 10000000, false, nullptr},
    {"1 - - @", false, 0, false, nullptr},         {"1 - - @-1", false, 0, false, nullptr},
    {"1 - - @+2", false, 0, false, nullptr},       {"1 - - @2x", false, 0, false, nullptr},
    {"1 - - @10000001", false, 0, false, nullptr}, {"1 - - @1 @2", false, 0, false, nullptr},
    {"1 - - esc esc", false, 0, false, nullptr},   {"1 - - 7", false, 0, false, nullptr},
};

TEST(TimerTicksInput, ReadAndWrittenBack)
{
    const ScratchFolder folder{"timer-ticks"};
    const std::string path = (folder.path / "case.input").string();
    for (const LineCase& c : LINE_CASES) {
        SCOPED_TRACE(c.line);
        std::ofstream(path) << "# seed: 3\n" << c.line << "\n";
        std::vector<InputRun> runs;
        std::string error;
        ASSERT_EQ(read_input_script(path, runs, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find(":2: "), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].input.timer_ticks, c.timer_ticks);
        EXPECT_EQ(runs[0].input.esc, c.esc);
        EXPECT_EQ(input_line(runs[0]), c.written ? c.written : c.line);
    }
}

TEST(TimerTicksInput, TicksJoinARunOnlyWithTheSameTimerTicks)
{
    std::vector<InputRun> runs;
    TickInput walk;
    walk.p1.right = true;
    TickInput caught_up = walk;
    caught_up.timer_ticks = 0;
    for (const TickInput& input : {walk, walk, caught_up, caught_up, walk})
        add_tick(runs, input);
    std::vector<std::string> lines;
    for (const InputRun& run : runs)
        lines.push_back(input_line(run));
    EXPECT_EQ(lines, (std::vector<std::string>{"2 r -", "2 r - @0", "1 r -"}));
}

// The settling check of each tick reads the timer ticks since the round
// began or since the last pass took its count; a pass runs once it reads 8.
TEST(TimerTicksInput, TheSettlingPassFollowsTheTimerTicksOfTheInput)
{
    struct Case {
        const char* name;
        std::vector<long> timer_ticks;   // before each tick
        std::vector<int> read;           // what each tick's check read
    };
    const Case cases[] = {
        {"one per tick", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 1}},
        {"catching up after a stall", {30, 0, 0, 1}, {30, 0, 0, 1}},
        {"two ticks in one check", {2, 2, 2, 2, 2, 0}, {2, 4, 6, 8, 2, 2}},
        {"none before the first", {0, 9, 1}, {0, 9, 1}},
    };
    clear_block_list();
    HeadlessGame game(5);
    ASSERT_TRUE(game.ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.begin_round();
        std::vector<int> read;
        for (long ticks : c.timer_ticks) {
            TickInput input;
            input.timer_ticks = ticks;
            game.tick(input);
            read.push_back(settle_check_read);
            EXPECT_EQ(settle_counter, settle_check_read >= SETTLE_PERIOD ? 0 : settle_check_read);
        }
        EXPECT_EQ(read, c.read);
    }
}

}   // namespace
