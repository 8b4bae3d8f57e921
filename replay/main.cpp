// replay: plays the game from a seed and a recorded input, as the play screen
// would, and writes one line per tick: "TICK ROUND HASH DRAWS"; or shows the
// run in a window (--show), or writes its frames as image files (--frames).
// Usage and formats are in replay/README.md.

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/grid.h"
#include "replay/exit_status.h"
#include "replay/frames.h"
#include "replay/input_script.h"
#include "replay/log_sink.h"
#include "replay/playthrough.h"
#include "replay/show.h"

namespace {

const char USAGE[] =
    "usage: replay [--state] [--expect LOG] SEED INPUT\n"
    "       replay --show [--expect LOG] SEED INPUT\n"
    "       replay --frames DIR SEED INPUT [FIRST LAST]\n";

struct Options {
    bool state = false;
    bool show = false;
    std::string expect_path;
    std::string frames_dir;
    unsigned seed = 0;
    std::string input_path;
    bool range_given = false;
    long first = 0;
    long last = 0;
};

bool parse_number(const char* text, unsigned long limit, unsigned long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text, &end, 10);
    return errno == 0 && *end == '\0' && *text != '\0' && *text != '-' && *text != '+' && value <= limit;
}

bool parse_options(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--state")
            options.state = true;
        else if (arg == "--show")
            options.show = true;
        else if (arg == "--expect" && i + 1 < argc)
            options.expect_path = argv[++i];
        else if (arg == "--frames" && i + 1 < argc)
            options.frames_dir = argv[++i];
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else
            positional.push_back(arg);
    }
    const bool frames = !options.frames_dir.empty();
    if ((options.show && (frames || options.state)) || (frames && (options.state || !options.expect_path.empty())))
        return false;
    if (positional.size() != 2 && !(frames && positional.size() == 4))
        return false;
    unsigned long value = 0;
    if (!parse_number(positional[0].c_str(), 0xffffffffUL, value))
        return false;
    options.seed = static_cast<unsigned>(value);
    options.input_path = positional[1];
    if (positional.size() == 4) {
        unsigned long first = 0, last = 0;
        if (!parse_number(positional[2].c_str(), 0x7fffffffUL, first)
            || !parse_number(positional[3].c_str(), 0x7fffffffUL, last))
            return false;
        options.range_given = true;
        options.first = static_cast<long>(first);
        options.last = static_cast<long>(last);
    }
    return !options.input_path.empty();
}

// The play screen's loop: a tick per input; a decided round is followed by
// a new one; Esc ends the run after its tick.
int write_log(const Options& options, const std::vector<InputRun>& runs, LogSink& sink)
{
    Playthrough play(options.seed, runs);
    if (!play.ok())
        return RUN_UNUSABLE;
    if (!sink.write(0, play.round()))
        return RUN_DIFFERS;
    for (;;) {
        const Playthrough::Step done = play.advance();
        if (done == Playthrough::End)
            return sink.finish(play.tick()) ? RUN_OK : RUN_DIFFERS;
        if (done == Playthrough::Tick && !sink.write(play.tick(), play.round()))
            return RUN_DIFFERS;
    }
}

// The frames of ticks first .. last, all of them or none.
int write_frames(const Options& options, const std::vector<InputRun>& runs, long first, long last)
{
    FrameFolder folder(options.frames_dir);
    std::string error;
    if (!folder.open(error)) {
        std::fprintf(stderr, "replay: %s\n", error.c_str());
        return RUN_UNUSABLE;
    }
    Playthrough play(options.seed, runs);
    if (!play.ok())
        return RUN_UNUSABLE;
    for (;;) {
        if (play.tick() >= first && !folder.write(play.tick(), screen, error)) {
            std::fprintf(stderr, "replay: %s\n", error.c_str());
            return RUN_UNUSABLE;
        }
        if (play.tick() == last)
            break;
        Playthrough::Step done = play.advance();
        while (done == Playthrough::NewRound)
            done = play.advance();
        if (done == Playthrough::End) {
            std::fprintf(stderr, "replay: the run ended at tick %ld, before tick %ld\n", play.tick(), last);
            return RUN_UNUSABLE;
        }
    }
    if (!folder.commit(error)) {
        std::fprintf(stderr, "replay: %s\n", error.c_str());
        return RUN_UNUSABLE;
    }
    return RUN_OK;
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
    const long length = recording_length(runs);
    const long first = options.range_given ? options.first : 0;
    const long last = options.range_given ? options.last : length;
    if (first > last) {
        std::fprintf(stderr, "replay: the range's first tick %ld comes after its last tick %ld\n", first, last);
        return RUN_UNUSABLE;
    }
    if (last > length) {
        std::fprintf(stderr, "replay: ticks %ld to %ld are outside the recording, which has ticks 0 to %ld\n", first,
                     last, length);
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
    // Only the window needs a system driver; everything else runs without
    // a display.
    if (install_allegro(options.show ? SYSTEM_AUTODETECT : SYSTEM_NONE, &errno, atexit) != 0) {
        if (options.show)
            std::fprintf(stderr, "replay: no window can be opened: no display can be reached%s%s\n",
                         *allegro_error ? ": " : "", allegro_error);
        else
            std::fprintf(stderr, "replay: the library cannot start: %s\n", allegro_error);
        return RUN_UNUSABLE;
    }
    LogSink sink(options.state, options.expect_path.empty() ? nullptr : &expected);
    if (options.show)
        return show_recording(options.seed, runs, options.expect_path.empty() ? nullptr : &sink);
    set_color_depth(COLOUR_DEPTH);
    if (!options.frames_dir.empty())
        return write_frames(options, runs, first, last);
    return write_log(options, runs, sink);
}
