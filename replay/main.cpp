// replay: plays the game from a seed and a recorded input, as the play screen
// would, and writes one line per tick: "TICK ROUND HASH DRAWS". Usage and
// formats are in replay/README.md.

#include <allegro.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/random.h"
#include "replay/headless.h"
#include "replay/input_script.h"
#include "replay/state_text.h"
#include "shell/counters.h"

namespace {

const char USAGE[] = "usage: replay [--state] [--expect LOG] SEED INPUT\n";

// Exit statuses.
constexpr int RUN_OK = 0;
constexpr int RUN_DIFFERS = 1;
constexpr int RUN_UNUSABLE = 2;

struct Options {
    bool state = false;
    std::string expect_path;
    unsigned seed = 0;
    std::string input_path;
};

bool parse_seed(const char* text, unsigned& seed)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || *text == '\0' || *text == '-' || value > 0xffffffffUL)
        return false;
    seed = static_cast<unsigned>(value);
    return true;
}

bool parse_options(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--state")
            options.state = true;
        else if (arg == "--expect" && i + 1 < argc)
            options.expect_path = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else
            positional.push_back(arg);
    }
    return positional.size() == 2 && parse_seed(positional[0].c_str(), options.seed)
        && !(options.input_path = positional[1]).empty();
}

std::string log_line(long tick, int round)
{
    char line[64];
    std::snprintf(line, sizeof line, "%ld %d %016" PRIx64 " %lu", tick, round, world_hash(), random_draws);
    return line;
}

// Writes the log, or compares it line by line with an expected one.
class LogSink {
public:
    LogSink(bool with_state, std::ifstream* expected_log) : state(with_state), expected(expected_log) {}

    // False at the first line that differs from the expected log.
    bool write(long tick, const std::string& line)
    {
        if (!expected) {
            std::printf("%s\n", line.c_str());
            if (state)
                std::printf("%s\n", world_text().c_str());
            return true;
        }
        std::string wanted;
        if (!std::getline(*expected, wanted))
            wanted = "(end of the expected log)";
        if (wanted == line)
            return true;
        std::fprintf(stderr, "tick %ld differs\n  expected: %s\n  actual:   %s\nstate at tick %ld:\n%s", tick,
                     wanted.c_str(), line.c_str(), tick, world_text().c_str());
        return false;
    }

    // False when the expected log goes on past the end of the run.
    bool finish(long ticks)
    {
        std::string more;
        if (expected && std::getline(*expected, more)) {
            std::fprintf(stderr, "tick %ld differs\n  expected: %s\n  actual:   (the run ended)\n", ticks + 1,
                         more.c_str());
            return false;
        }
        return true;
    }

private:
    bool state;
    std::ifstream* expected;
};

// The play screen's loop: a tick per input; a decided round is followed by
// a new one, as the closing, title and opening screens would start it; Esc
// ends the run after its tick.
int play(const Options& options, const std::vector<InputRun>& runs, LogSink& sink)
{
    HeadlessGame game(options.seed);
    if (!game.ok())
        return RUN_UNUSABLE;
    int round = 1;
    game.begin_round();
    if (!sink.write(0, log_line(0, round)))
        return RUN_DIFFERS;
    long tick = 0;
    for (const InputRun& run : runs) {
        for (long n = 0; n < run.count; ++n) {
            game.tick(run.input);
            ++tick;
            if (!sink.write(tick, log_line(tick, round)))
                return RUN_DIFFERS;
            if (quit_requested)
                return sink.finish(tick) ? RUN_OK : RUN_DIFFERS;
            if (round_over) {
                game.begin_round();
                ++round;
            }
        }
    }
    return sink.finish(tick) ? RUN_OK : RUN_DIFFERS;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(USAGE, stderr);
        return RUN_UNUSABLE;
    }
    std::vector<InputRun> runs;
    std::string error;
    if (!read_input_script(options.input_path, runs, error)) {
        std::fprintf(stderr, "replay: %s\n", error.c_str());
        return RUN_UNUSABLE;
    }
    std::ifstream expected;
    if (!options.expect_path.empty()) {
        expected.open(options.expect_path);
        if (!expected) {
            std::fprintf(stderr, "replay: %s: cannot be read\n", options.expect_path.c_str());
            return RUN_UNUSABLE;
        }
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "replay: the library cannot start: %s\n", allegro_error);
        return RUN_UNUSABLE;
    }
    set_color_depth(16);
    LogSink sink(options.state, options.expect_path.empty() ? nullptr : &expected);
    return play(options, runs, sink);
}
