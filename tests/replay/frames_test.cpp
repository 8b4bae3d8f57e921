// The replay runner's --frames files against the frames the real screens
// draw: the play screen, the closing, title and opening screens between
// rounds, all run on a scripted timer from the same seed and input.

#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/grid.h"
#include "replay/headless.h"
#include "replay/input_script.h"
#include "shell/screens.h"
#include "shell/timing.h"
#include "tests/support/scratch_folder.h"
#include "world/block.h"

namespace fs = std::filesystem;

namespace {

const std::string ROOT = SOURCE_DIR;

std::string input_path(const std::string& name) { return ROOT + "/tests/replays/" + name + ".input"; }

// The seed of a recorded case, from its "# seed: N" line, read as the
// runner reads it.
unsigned seed_of(const std::string& name)
{
    std::vector<InputRun> runs;
    std::optional<std::uint32_t> seed;
    std::string error;
    if (!read_input_script(input_path(name), runs, error, &seed))
        ADD_FAILURE() << error;
    else if (!seed)
        ADD_FAILURE() << name << " has no seed line";
    return seed.value_or(0);
}

std::string frame_name(long tick)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.bmp", tick);
    return name;
}

// A fresh folder, removed with everything in it at the end.
class WorkFolder {
public:
    const ScratchFolder folder{"snowrace-frames"};
    const std::string path = folder.path.string();
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the replay runner from the checkout, as a person would; its exit
// status, with its standard error in `errors`. `prefix` goes before it on
// the shell's command line.
int run_replay(const std::string& arguments, std::string& errors, const std::string& prefix = "")
{
    WorkFolder scratch;
    const std::string errors_file = scratch.path + "/stderr";
    const std::string command = "cd " + quoted(ROOT) + " && " + prefix + quoted(REPLAY_PATH) + " " + arguments + " 2> "
        + quoted(errors_file);
    const int status = std::system(command.c_str());
    std::ifstream file(errors_file);
    errors.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The input of each tick of a recording, from tick 1.
class InputCursor {
public:
    explicit InputCursor(const std::vector<InputRun>& recorded) : runs(recorded) {}
    TickInput next()
    {
        while (index < runs.size() && used == runs[index].count) {
            ++index;
            used = 0;
        }
        if (index == runs.size())
            return TickInput();
        ++used;
        return runs[index].input;
    }

private:
    const std::vector<InputRun>& runs;
    std::size_t index = 0;
    std::int64_t used = 0;
};

// The game's own screens from the opening of round 1 on a scripted timer:
// every poll of a waiting loop delivers one timer tick. Play ticks get the
// recorded input; the title sees Enter up, down and up. After each play
// tick (and before the first), `on_frame` is given the tick while the
// screen still holds its frame; the run stops after tick `last`.
class ScriptedScreens {
public:
    ScriptedScreens(const std::vector<InputRun>& runs, long last_tick, std::function<void(long)> frame_seen)
        : cursor(runs), last(last_tick), on_frame(std::move(frame_seen))
    {
    }

    void run()
    {
        active = this;
        screen_poll_hook = poll;
        screen_state = Opening;
        try {
            run_screens();   // returns after a tick with Esc held
            if (showing_tick && !done)
                on_frame(tick);
        } catch (const Finished&) {
        }
        screen_poll_hook = nullptr;
        active = nullptr;
        screen_state = Title;
        key[KEY_ENTER] = 0;
        apply_input(TickInput());
    }

private:
    struct Finished {};

    static void poll() { active->deliver(); }

    void deliver()
    {
        // The screen holds the frame of the last play tick until the next
        // tick's step: in play, or in the closing after a decided round.
        if (showing_tick || (screen_state == Playing && tick == 0)) {
            on_frame(tick);
            if (tick == last) {
                done = true;
                throw Finished();
            }
        }
        showing_tick = screen_state == Playing;
        title_steps = screen_state == Title ? title_steps + 1 : 0;
        key[KEY_ENTER] = title_steps == 2;
        if (showing_tick) {
            apply_input(cursor.next());
            ++tick;
        }
        ticker();
        if (++delivered > TICK_LIMIT)
            throw Finished();
    }

    // No recording here is this long, doors and titles included.
    static constexpr long TICK_LIMIT = 100000;
    static ScriptedScreens* active;

    InputCursor cursor;
    long last;
    std::function<void(long)> on_frame;
    long tick = 0;
    long delivered = 0;
    int title_steps = 0;
    bool showing_tick = false;
    bool done = false;
};

ScriptedScreens* ScriptedScreens::active = nullptr;

// Pixels of a frame file that differ from the screen's colours.
long differing_pixels(const std::string& file, std::string& first_difference)
{
    set_color_conversion(COLORCONV_NONE);
    BITMAP* picture = load_bitmap(file.c_str(), nullptr);
    set_color_conversion(COLORCONV_TOTAL);
    if (!picture) {
        first_difference = "cannot be read";
        return -1;
    }
    if (picture->w != SCREEN_WIDTH || picture->h != SCREEN_HEIGHT || bitmap_color_depth(picture) != 24) {
        first_difference = "not a 640 x 480 24-bit picture";
        destroy_bitmap(picture);
        return -1;
    }
    long count = 0;
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            const int shown = getpixel(screen, x, y);
            const int wanted = makecol24(getr16(shown), getg16(shown), getb16(shown));
            if (getpixel(picture, x, y) != wanted && count++ == 0)
                first_difference = "first at " + std::to_string(x) + "," + std::to_string(y);
        }
    destroy_bitmap(picture);
    return count;
}

struct FramesCase {
    const char* tag;
    const char* name;   // the recorded case
    long first, last;
};

const FramesCase FRAME_CASES[] = {
    {"QuakeShakesTheView", "quake", 0, 11},
    {"AcrossARoundChange", "round_change_with_moving_blocks", 80, 100},
    {"TheReadmeAnimation", ANIMATION_CASE, ANIMATION_FIRST, ANIMATION_LAST},
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name << " " << c.first << " " << c.last; }

class FramesTest : public ::testing::TestWithParam<FramesCase> {};

// The runner writes the range a part at a time, each part removed once it
// is compared, so that a long range never fills the disk (a part takes 90
// MB). Each part replays the run from tick 0, which costs far more than its
// frames: parts of 25 took the README animation's case past two minutes on
// two busy cores.
constexpr long FRAMES_PER_PART = 100;

TEST_P(FramesTest, EachFrameFileIsTheScreenTheGameShowsAfterThatTick)
{
    const FramesCase& c = GetParam();
    std::vector<InputRun> runs;
    std::string errors;
    ASSERT_TRUE(read_input_script(input_path(c.name), runs, errors)) << errors;
    while (block_list.size() > 0)
        block_list.erase(0);
    HeadlessGame game(seed_of(c.name));
    ASSERT_TRUE(game.ok());

    std::unique_ptr<WorkFolder> part;
    long compared = 0;
    ScriptedScreens screens(runs, c.last, [&](long tick) {
        if (tick < c.first)
            return;
        if ((tick - c.first) % FRAMES_PER_PART == 0) {
            part = std::make_unique<WorkFolder>();
            const long part_last = std::min(tick + FRAMES_PER_PART - 1, c.last);
            ASSERT_EQ(run_replay("--frames " + quoted(part->path + "/frames") + " " + std::to_string(seed_of(c.name))
                                     + " " + quoted(input_path(c.name)) + " " + std::to_string(tick) + " "
                                     + std::to_string(part_last),
                                 errors),
                      0)
                << errors;
            EXPECT_EQ(std::distance(fs::directory_iterator(part->path + "/frames"), fs::directory_iterator()),
                      part_last - tick + 1);
        }
        std::string where;
        EXPECT_EQ(differing_pixels(part->path + "/frames/" + frame_name(tick), where), 0)
            << "tick " << tick << ": " << where;
        ++compared;
    });
    screens.run();
    EXPECT_EQ(compared, c.last - c.first + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramesTest, ::testing::ValuesIn(FRAME_CASES),
                         [](const ::testing::TestParamInfo<FramesCase>& frames) {
                             return std::string(frames.param.tag);
                         });

std::string file_bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(FramesRunTest, TwoRunsWriteTheSameBytes)
{
    WorkFolder work;
    std::string errors;
    const std::string recording = " 15 " + quoted(input_path("round_change_with_moving_blocks")) + " 85 90";
    ASSERT_EQ(run_replay("--frames " + quoted(work.path + "/a") + recording, errors), 0) << errors;
    ASSERT_EQ(run_replay("--frames " + quoted(work.path + "/b") + recording, errors), 0) << errors;
    for (long tick = 85; tick <= 90; ++tick) {
        const std::string a = file_bytes(work.path + "/a/" + frame_name(tick));
        EXPECT_EQ(a.size(), 54u + 640 * 480 * 3) << tick;
        EXPECT_TRUE(a == file_bytes(work.path + "/b/" + frame_name(tick))) << "tick " << tick;
    }
}

// The whole recording when no range is given: ticks 0 to its end, which a
// tick with Esc held cuts short.
TEST(FramesRunTest, WithoutARangeEveryTickIsWritten)
{
    WorkFolder work;
    const std::string input = work.path + "/esc.input";
    std::ofstream(input) << "3 r -\n2 - - esc\n5 - -\n";
    std::string errors;
    ASSERT_EQ(run_replay("--frames " + quoted(work.path + "/f") + " 4 " + quoted(input), errors), 0) << errors;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work.path + "/f"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{frame_name(0), frame_name(1), frame_name(2), frame_name(3), frame_name(4)}));
}

struct BadCase {
    const char* tag;
    const char* target;   // under the work folder; "" for none
    const char* range;
    const char* prefix;    // before the command
    const char* message;   // a part of the error
};

const BadCase BAD_CASES[] = {
    {"RangePastTheEnd", "f", "100 131", "", "ticks 100 to 131 are outside the recording, which has ticks 0 to 130"},
    {"RangeReversed", "f", "20 10", "", "first tick 20 comes after its last tick 10"},
    {"FolderUnderAFile", "file/f", "0 5", "", "file/f: cannot be written: Not a directory"},
    {"FolderInAMissingFolder", "missing/f", "0 5", "", "missing/f: cannot be written: No such file"},
    {"FolderNotEmpty", "full", "0 5", "", "full: already there and not an empty folder"},
    {"AFrameCannotBeWritten", "f", "0 5", "ulimit -f 1000; trap '' XFSZ; ", "f: frame_000000.bmp cannot be written"},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.tag; }

class FramesBadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(FramesBadInputTest, EndsWithAMessageAndStatus2AndWritesNoFolder)
{
    const BadCase& c = GetParam();
    WorkFolder work;
    std::ofstream(work.path + "/file") << "a file\n";
    fs::create_directory(work.path + "/full");
    std::ofstream(work.path + "/full/keep") << "kept\n";
    const std::string target = work.path + "/" + c.target;
    std::string errors;
    EXPECT_EQ(run_replay("--frames " + quoted(target) + " 2 " + quoted(input_path("block_knock_down")) + " " + c.range,
                         errors, c.prefix),
              2);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work.path))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"file", "full"})) << "nothing new beside the target";
    EXPECT_EQ(file_bytes(work.path + "/full/keep"), "kept\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path + "/full"), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FramesBadInputTest, ::testing::ValuesIn(BAD_CASES),
                         [](const ::testing::TestParamInfo<BadCase>& bad) { return std::string(bad.param.tag); });

}   // namespace
