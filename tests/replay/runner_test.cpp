// The replay runner's input reader, and the runner run as a person would run
// it where something fails: every failure ends with status 2, one message
// and nothing left behind, whatever ends it (a bad input, a full disk, a
// file-size limit, a link, missing assets); a signal cleans up the same way
// and then ends the run by that signal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "replay/input_script.h"
#include "replay/platform.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

const std::string ROOT = SOURCE_DIR;
const std::string CASE = ROOT + "/tests/replays/block_knock_down.input";

std::string file_text(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ReadCase {
    const char* tag;
    std::string text;      // the input file
    const char* problem;   // a part of the error; nullptr when it reads
    std::size_t runs;      // when it reads
    std::optional<std::uint32_t> seed;
};

const std::string LONGEST_LINE = "5 - -" + std::string(MAX_INPUT_LINE - 5, ' ');

const ReadCase READ_CASES[] = {
    {"RunsAndSeed", "# seed: 17\n20 r -   # walks\n\n1 ja la\n5 - - esc\n", nullptr, 3, 17u},
    {"NoSeedLine", "5 - -\n", nullptr, 1, std::nullopt},
    {"FirstSeedLineCounts", "# seed: 9 of 10\n# seed: 4294967295\n# seed: 3\n", nullptr, 0, 4294967295u},
    {"LastLineWithoutNewline", "5 - -\n7 udlrja -", nullptr, 2, std::nullopt},
    {"LongestRunAndLine", LONGEST_LINE + "\n10000000 - -\n", nullptr, 2, std::nullopt},
    {"SeedTooLarge", "# seed: 4294967296\n", ":1: the seed must be a number from 0 to 4294967295", 0, {}},
    {"CountZero", "1 - -\n0 - -\n", ":2: the tick count must be a number from 1 to 10000000", 0, {}},
    {"CountTooLarge", "10000001 - -\n", ":1: the tick count must be", 0, {}},
    {"CountSigned", "+5 - -\n", ":1: the tick count must be", 0, {}},
    {"CountWithANulByte", std::string("5\0 - -\n", 7), ":1: the tick count must be", 0, {}},
    {"OnePad", "5 r\n", ":1: expected two pads", 0, {}},
    {"UnknownLetter", "5 x -\n", ":1: expected two pads", 0, {}},
    {"WordAfterThePads", "5 - - quit\n", ":1: only \"@N\" and \"esc\" may follow the two pads, each once", 0, {}},
    {"WordAfterEsc", "5 - - esc esc\n", ":1: only \"@N\" and \"esc\" may follow the two pads, each once", 0, {}},
    {"LineTooLong", "5 - -\n" + LONGEST_LINE + " \n", ":2: longer than 1000 characters", 0, {}},
    // Written on Windows: every line ends in "\r\n".
    {"CrLfLineEnds", "# seed: 17\r\n20 r -\r\n\r\n5 - - esc\r\n", nullptr, 2, 17u},
    {"CrLfLongestLine", LONGEST_LINE + "\r\n# seed: 3\r\n7 - -\r", nullptr, 2, 3u},
    {"CrLfLineTooLong", LONGEST_LINE + " \r\n", ":1: longer than 1000 characters", 0, {}},
    {"CrLfSeedTooLarge", "# seed: 4294967296\r\n", ":1: the seed must be a number from 0 to 4294967295", 0, {}},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.tag; }

class InputReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(InputReadTest, ReadsTheRunsAndTheSeedOrSaysWhichLineIsWrong)
{
    const ReadCase& c = GetParam();
    const ScratchFolder work("snowrace-input");
    const std::string path = (work.path / "case.input").string();
    std::ofstream(path, std::ios::binary) << c.text;
    std::vector<InputRun> runs;
    std::optional<std::uint32_t> seed;
    std::string error;
    const bool read = read_input_script(path, runs, error, &seed);
    if (c.problem) {
        EXPECT_FALSE(read);
        EXPECT_EQ(error.rfind(path + ":", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(runs.size(), c.runs);
    EXPECT_EQ(seed, c.seed);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputReadTest, ::testing::ValuesIn(READ_CASES),
                         [](const ::testing::TestParamInfo<ReadCase>& c) { return std::string(c.param.tag); });

TEST(InputReadTest, OneRunHoldsItsCountNotItsTicks)
{
    const ScratchFolder work("snowrace-input");
    const std::string path = (work.path / "long.input").string();
    std::ofstream(path) << "10000000 r ja\n10000000 - - esc\n";
    std::vector<InputRun> runs;
    std::string error;
    ASSERT_TRUE(read_input_script(path, runs, error)) << error;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].count, 10000000);
    EXPECT_TRUE(runs[0].input.p1.right && runs[0].input.p2.jump && runs[0].input.p2.action);
    EXPECT_TRUE(runs[1].input.esc);
}

// A started program, its standard error going to a file.
class RunningProgram {
public:
    // Standard output goes to `output_file` (/dev/null when empty). SIGINT
    // and SIGTERM start at their default actions, whatever this process
    // was given (a background job ignores SIGINT). With `own_group` the
    // program leads a process group of its own, which signal_group reaches
    // as a terminal's Ctrl+C does.
    RunningProgram(const std::vector<std::string>& arguments, const fs::path& errors_file,
                   const fs::path& output_file = fs::path(), bool own_group = false)
        : errors(errors_file)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const std::string output = output_file.empty() ? "/dev/null" : output_file.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        short flags = POSIX_SPAWN_SETSIGDEF;
        if (own_group) {
            flags |= POSIX_SPAWN_SETPGROUP;
            posix_spawnattr_setpgroup(&attributes, 0);
        }
        posix_spawnattr_setflags(&attributes, flags);
        if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
            pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        group = own_group;
    }
    virtual ~RunningProgram()
    {
        // The group's id is its leader's pid, not free for reuse before
        // the leader is waited for.
        if (pid > 0 && group && !ended)
            kill(-pid, SIGKILL);
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid > 0; }
    void signal(int number) const { kill(pid, number); }
    void signal_group(int number) const { kill(-pid, number); }

    // Waits up to `limit` for `condition`, checking it every few
    // milliseconds; false if it still does not hold, or the program ended.
    template <typename Condition>
    bool wait_until(Condition condition, std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (has_ended() || std::chrono::steady_clock::now() > deadline)
                return false;
            pause_briefly();
        }
        return true;
    }

    // The exit status, once the program has ended within `limit`; -1 if it
    // was ended by a signal or did not end in time.
    int status(std::chrono::seconds limit)
    {
        wait_until([] { return false; }, limit);
        return ended && WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    }

    // The signal that ended the program within `limit`; 0 if it exited or
    // did not end in time.
    int end_signal(std::chrono::seconds limit)
    {
        wait_until([] { return false; }, limit);
        return ended && WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
    }

    std::string error_text() const { return file_text(errors); }

private:
    bool has_ended()
    {
        if (!ended && waitpid(pid, &wait_status, WNOHANG) == pid)
            ended = true;
        return ended;
    }

    static void pause_briefly()
    {
        const timespec interval{0, 5 * 1000 * 1000};
        nanosleep(&interval, nullptr);
    }

    fs::path errors;
    pid_t pid = -1;
    bool group = false;
    bool ended = false;
    int wait_status = 0;
};

// Long enough for a slow run under a busy machine; a run that hangs fails.
constexpr std::chrono::seconds RUN_LIMIT{120};

struct FailureCase {
    const char* tag;
    // A bash command line run from the top of the checkout; R is the runner,
    // W the work folder, which holds file (a file), empty (an empty folder),
    // link (a link to empty), noseed.input and long.input (215 runs of 10
    // million ticks, more than 32 bits count). Every path stands in double
    // quotes: a checkout's or a work folder's may hold spaces.
    const char* command;
    const char* message;   // a part of the one line on standard error
};

const FailureCase FAILURE_CASES[] = {
    {"InputIsAFolder", R"("$R" 2 "$W/empty")", "empty: cannot be read: Is a directory"},
    {"InputIsMissing", R"("$R" 2 "$W/missing.input")", "missing.input: cannot be read: No such file or directory"},
    {"InputIsOneEndlessLine", R"("$R" 2 /dev/zero)", "/dev/zero:1: longer than 1000 characters"},
    {"ExpectedLogIsAFolder", R"("$R" --expect "$W/empty" 2 "$CASE")",
     "the expected log cannot be read: Is a directory"},
    {"LogOntoAFullDisk", R"("$R" 2 "$CASE" > /dev/full)", "standard output cannot be written: No space left on device"},
    {"StateOntoAFullDisk", R"("$R" --state 2 "$CASE" > /dev/full)", "standard output cannot be written: No space left"},
    {"SeedOntoAFullDisk", R"("$R" --seed "$CASE" > /dev/full)", "standard output cannot be written: No space left"},
    {"LogPastTheFileSizeLimit",
     R"(ulimit -f 8; "$R" --state 2 "$CASE" > "$W/log"; status=$?; rm "$W/log"; exit $status)",
     "standard output cannot be written: File too large"},
    // 900 blocks of 1024 bytes: all but the last 54 bytes of a frame, which
    // only the close's flush tries to write.
    {"FrameCutAtTheLastFlush", R"(ulimit -f 900; "$R" --frames "$W/f" 2 "$CASE" 0 1)",
     "f: frame_000000.bmp cannot be written: File too large"},
    {"FramesThroughALink", R"("$R" --frames "$W/link" 2 "$CASE" 0 1)", "link: a symbolic link"},
    {"RangeWithoutFrames", R"("$R" 2 "$CASE" 0 5)", "a tick range FIRST LAST goes with --frames only"},
    {"RangeInTheWindow", R"("$R" --show 2 "$CASE" 0 5)", "a tick range FIRST LAST goes with --frames only"},
    {"RangePast32Bits", R"("$R" --frames "$W/f" 2 "$CASE" 4294967296 4294967297)",
     "ticks 4294967296 to 4294967297 are outside the recording, which has ticks 0 to 130"},
    {"RecordingPast32Bits", R"("$R" --frames "$W/f" 2 "$W/long.input" 2150000000 2150000001)",
     "ticks 2150000000 to 2150000001 are outside the recording, which has ticks 0 to 2150000000"},
    {"NoSeedLine", R"("$R" --seed "$W/noseed.input")", "noseed.input: has no \"# seed: N\" line"},
    {"FramesFolderInAMissingFolder", R"("$R" --frames "$W/missing/f" 2 "$CASE" 0 1)",
     "missing/f: cannot be written: No such file or directory"},
    // The library's message goes to standard error; the log stays empty.
    {"AssetsMissing", R"(log=$(cd "$W" && "$R" 2 "$CASE"); status=$?; [ -z "$log" ] || exit 99; exit $status)",
     "/gfx/gfx.bmp: the file is missing"},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.tag; }

// The work folder's fixtures.
std::vector<std::string> make_fixtures(const fs::path& work)
{
    std::ofstream(work / "file") << "a file\n";
    fs::create_directory(work / "empty");
    fs::create_directory_symlink(work / "empty", work / "link");
    std::ofstream(work / "noseed.input") << "5 - -\n";
    std::ofstream recording(work / "long.input");
    for (int line = 0; line < 215; ++line)
        recording << "10000000 - -\n";
    return names_in(work);
}

class RunnerFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunnerFailureTest, EndsWithStatus2AndOneMessageLeavingNothingBehind)
{
    const FailureCase& c = GetParam();
    const ScratchFolder work("snowrace-runner");
    const ScratchFolder logs("snowrace-runner-log");
    const std::vector<std::string> fixtures = make_fixtures(work.path);
    // The runner ignores SIGXFSZ itself: the shell leaves it as it is.
    const std::string script = "cd \"$ROOT\" && " + std::string(c.command);
    RunningProgram run({"env", "ROOT=" + ROOT, "R=" + std::string(REPLAY_PATH), "W=" + work.path.string(),
                        "CASE=" + CASE, "bash", "-c", script},
                       logs.path / "stderr");
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.status(RUN_LIMIT), 2);
    const std::string errors = run.error_text();
    EXPECT_EQ(errors.rfind("replay: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(names_in(work.path), fixtures) << "nothing new, nothing gone";
    EXPECT_TRUE(fs::is_empty(work.path / "empty"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerFailureTest, ::testing::ValuesIn(FAILURE_CASES),
                         [](const ::testing::TestParamInfo<FailureCase>& c) { return std::string(c.param.tag); });

std::uint32_t seed_of(const std::string& input)
{
    std::vector<InputRun> runs;
    std::optional<std::uint32_t> seed;
    std::string error;
    return read_input_script(input, runs, error, &seed) && seed ? *seed : 0;
}

// `text` with every "\n" made "\r\n", as a Windows editor saves it.
std::string with_crlf(const std::string& text)
{
    std::string crlf;
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

struct RunCase {
    const char* tag;
    // As for the failures; SEED is the seed of CASE, and W holds crlf.input
    // and crlf.log (CASE and its log with "\r\n" line ends) and empty.
    const char* command;
    int status;
    const char* output;   // all of standard output, SEED standing for the seed
};

const RunCase RUN_CASES[] = {
    {"SeedOfTheRecording", R"("$R" --seed "$ROOT/tests/replays/climb_to_top.input")", 0, "251\n"},
    {"SeedOfACrLfInput", R"("$R" --seed "$W/crlf.input")", 0, "SEED\n"},
    {"CrLfLogAgainstCrLfInput", R"("$R" --expect "$W/crlf.log" "$SEED" "$W/crlf.input")", 0, ""},
    {"CrLfLogThatDiffers",
     R"("$R" --expect <(sed '9s/^8 1 /8 2 /' "$W/crlf.log") "$SEED" "$W/crlf.input" 2> /dev/null)", 1, ""},
    {"FramesFolderWithATrailingSlash", R"("$R" --frames "$W/f/" "$SEED" "$CASE" 0 1 && ls -A "$W/f")", 0,
     "frame_000000.bmp\nframe_000001.bmp\n"},
    {"FramesFolderThroughItsParent", R"("$R" --frames "$W/empty/../f" "$SEED" "$CASE" 1 1 && ls -A "$W/f")", 0,
     "frame_000001.bmp\n"},
    {"FramesFolderOfAnyLetters", R"("$R" --frames "$W/Ωframes" "$SEED" "$CASE" 0 0 && ls -A "$W")", 0,
     "crlf.input\ncrlf.log\nempty\nΩframes\n"},
    {"FramesIntoAnEmptyFolder", R"("$R" --frames "$W/empty" "$SEED" "$CASE" 0 0 && ls -A "$W/empty")", 0,
     "frame_000000.bmp\n"},
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.tag; }

class RunnerRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunnerRunTest, WritesWhatTheRunGives)
{
    const RunCase& c = GetParam();
    const ScratchFolder work("snowrace-runner");
    const ScratchFolder logs("snowrace-runner-log");
    std::ofstream(work.path / "crlf.input", std::ios::binary) << with_crlf(file_text(CASE));
    std::ofstream(work.path / "crlf.log", std::ios::binary)
        << with_crlf(file_text(ROOT + "/tests/replays/block_knock_down.log"));
    fs::create_directory(work.path / "empty");
    const std::string seed = std::to_string(seed_of(CASE));
    std::string wanted = c.output;
    if (wanted.rfind("SEED", 0) == 0)
        wanted.replace(0, 4, seed);
    RunningProgram run({"env", "ROOT=" + ROOT, "R=" + std::string(REPLAY_PATH), "W=" + work.path.string(),
                        "CASE=" + CASE, "SEED=" + seed, "bash", "-c", "cd \"$ROOT\" && " + std::string(c.command)},
                       logs.path / "stderr", logs.path / "stdout");
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.status(RUN_LIMIT), c.status) << run.error_text();
    EXPECT_EQ(file_text(logs.path / "stdout"), wanted);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerRunTest, ::testing::ValuesIn(RUN_CASES),
                         [](const ::testing::TestParamInfo<RunCase>& c) { return std::string(c.param.tag); });

struct StopCase {
    const char* tag;
    int signal;
    const char* name;
    const char* range;   // of long.input: before the first frame or among the frames
    bool frames_first;   // wait for a written frame before the signal
};

const StopCase STOP_CASES[] = {
    {"InterruptedBeforeTheFirstFrame", SIGINT, "SIGINT", "9999999 10000000", false},
    {"TerminatedBeforeTheFirstFrame", SIGTERM, "SIGTERM", "9999999 10000000", false},
    {"InterruptedAmongTheFrames", SIGINT, "SIGINT", "0 1000", true},
    {"TerminatedAmongTheFrames", SIGTERM, "SIGTERM", "0 1000", true},
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.tag; }

class RunnerStopTest : public ::testing::TestWithParam<StopCase> {};

// A signal sent to a real run writing frames, once its hidden folder (and a
// frame in it) is there.
TEST_P(RunnerStopTest, RemovesTheUnfinishedFramesAndEndsByTheSignal)
{
    const StopCase& c = GetParam();
    const ScratchFolder work("snowrace-runner");
    const ScratchFolder logs("snowrace-runner-log");
    std::ofstream(work.path / "long.input") << "10000000 r ja\n";
    const std::string range = c.range;
    const std::string first = range.substr(0, range.find(' ')), last = range.substr(range.find(' ') + 1);
    RunningProgram run({"bash", "-c", "cd \"$0\" && exec \"$@\"", ROOT, REPLAY_PATH, "--frames",
                        (work.path / "frames").string(), "3", (work.path / "long.input").string(), first, last},
                       logs.path / "stderr");
    ASSERT_TRUE(run.started());
    // The runner may remove its folder while it is looked at: no throws.
    const auto unfinished = [&] {
        std::error_code error;
        for (fs::directory_iterator entry(work.path, error), end; !error && entry != end; entry.increment(error))
            if (entry->path().filename().string().rfind(".frames.partial-", 0) == 0)
                return !c.frames_first || !fs::is_empty(entry->path(), error);
        return false;
    };
    ASSERT_TRUE(run.wait_until(unfinished, RUN_LIMIT)) << run.error_text();
    run.signal(c.signal);
    EXPECT_EQ(run.end_signal(RUN_LIMIT), c.signal);
    EXPECT_EQ(run.error_text(),
              "replay: stopped by " + std::string(c.name) + "; " + (work.path / "frames").string()
                  + " is left as it was\n");
    EXPECT_EQ(names_in(work.path), std::vector<std::string>{"long.input"});
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerStopTest, ::testing::ValuesIn(STOP_CASES),
                         [](const ::testing::TestParamInfo<StopCase>& c) { return std::string(c.param.tag); });

// Ctrl+C reaches the shell and the run it waits for; the shell goes on after
// a run that exits with a status of its own (it took the signal as handled),
// and stops after one that the signal ended.
TEST(RunnerStopTest, CtrlCStopsTheShellLoopOverRuns)
{
    const ScratchFolder work("snowrace-runner");
    const ScratchFolder logs("snowrace-runner-log");
    std::ofstream(work.path / "long.input") << "10000000 r ja\n";
    const std::string loop = "cd \"$ROOT\" && for run in 1 2; do"
                             " \"$R\" --frames \"$W/frames$run\" 3 \"$W/long.input\" 9999999 10000000;"
                             " touch \"$W/after$run\"; done";
    RunningProgram shell(
        {"env", "ROOT=" + ROOT, "R=" + std::string(REPLAY_PATH), "W=" + work.path.string(), "bash", "-c", loop},
        logs.path / "stderr", fs::path(), true);
    ASSERT_TRUE(shell.started());
    const auto partial = [&] {
        std::error_code error;
        for (fs::directory_iterator entry(work.path, error), end; !error && entry != end; entry.increment(error))
            if (entry->path().filename().string().rfind(".frames1.partial-", 0) == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(shell.wait_until(partial, RUN_LIMIT)) << shell.error_text();
    shell.signal_group(SIGINT);
    // The loop going on would start a second long run: seen at its mark.
    const auto went_on = [&] { return fs::exists(work.path / "after1"); };
    ASSERT_FALSE(shell.wait_until(went_on, RUN_LIMIT)) << "the loop went on after Ctrl+C";
    EXPECT_EQ(shell.end_signal(RUN_LIMIT), SIGINT) << shell.error_text();
    EXPECT_EQ(names_in(work.path), std::vector<std::string>{"long.input"});
}

struct MoveCase {
    const char* tag;
    bool source;          // the folder to move is there, holding one file
    const char* target;   // "missing", "empty", "full" (a folder holding a file) or "file"
    bool moves;
};

const MoveCase MOVE_CASES[] = {
    {"OntoNothing", true, "missing", true},
    {"OntoAnEmptyFolder", true, "empty", true},
    {"OntoAFolderThatHoldsAFile", true, "full", false},
    {"OntoAFile", true, "file", false},
    {"MissingSourceOntoAnEmptyFolder", false, "empty", false},
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.tag; }

class MoveFolderTest : public ::testing::TestWithParam<MoveCase> {};

// The frames' last step: done, or the target exactly as it was.
TEST_P(MoveFolderTest, MovesTheFolderOrLeavesTheTargetAsItWas)
{
    const MoveCase& c = GetParam();
    const ScratchFolder work("snowrace-move");
    const fs::path from = work.path / "from", to = work.path / "to";
    if (c.source) {
        fs::create_directory(from);
        std::ofstream(from / "frame") << "frame\n";
    }
    const std::string target = c.target;
    if (target != "missing" && target != "file")
        fs::create_directory(to);
    if (target == "full")
        std::ofstream(to / "kept") << "kept\n";
    if (target == "file")
        std::ofstream(to) << "kept\n";
    const std::vector<std::string> before = names_in(work.path);
    ASSERT_EQ(move_folder(from, to), c.moves);
    if (c.moves) {
        EXPECT_EQ(names_in(work.path), std::vector<std::string>{"to"});
        EXPECT_EQ(file_text(to / "frame"), "frame\n");
        return;
    }
    EXPECT_EQ(names_in(work.path), before);
    if (target == "empty")
        EXPECT_TRUE(fs::is_directory(to) && fs::is_empty(to));
    else
        EXPECT_EQ(file_text(target == "file" ? to : to / "kept"), "kept\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveFolderTest, ::testing::ValuesIn(MOVE_CASES),
                         [](const ::testing::TestParamInfo<MoveCase>& c) { return std::string(c.param.tag); });

}   // namespace
