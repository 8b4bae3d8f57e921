// replay: plays the game from a seed and a recorded input, as the play screen
// would, and writes one line per tick: "TICK ROUND HASH DRAWS"; or shows the
// run in a window (--show), writes its frames as image files (--frames), or
// gives the seed a recording names (--seed). Usage and formats are in
// replay/README.md.

#include <allegro.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/grid.h"
#include "replay/exit_status.h"
#include "replay/frames.h"
#include "replay/input_script.h"
#include "replay/log_sink.h"
#include "replay/platform.h"
#include "replay/playthrough.h"
#include "replay/show.h"

namespace {

const char USAGE[] = "usage: replay [--state] [--expect LOG] SEED INPUT\n"
                     "       replay --show [--expect LOG] SEED INPUT\n"
                     "       replay --frames DIR SEED INPUT [FIRST LAST]\n"
                     "       replay --seed INPUT\n";

struct Options {
    bool state = false;
    bool show = false;
    bool seed_only = false;
    std::string expect_path;
    std::string frames_dir;
    std::uint32_t seed = 0;
    std::string input_path;
    bool range_given = false;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

bool parse_number(const std::string& text, std::uint64_t limit, std::uint64_t& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 && value <= limit;
}

bool parse_options(const std::vector<std::string>& args, Options& options)
{
    std::vector<std::string> positional;
    const std::size_t argc = args.size();
    for (std::size_t i = 0; i < argc; ++i) {
        const std::string& arg = args[i];
        if (arg == "--state")
            options.state = true;
        else if (arg == "--show")
            options.show = true;
        else if (arg == "--seed")
            options.seed_only = true;
        else if (arg == "--expect" && i + 1 < argc)
            options.expect_path = args[++i];
        else if (arg == "--frames" && i + 1 < argc)
            options.frames_dir = args[++i];
        else if (!arg.empty() && arg[0] == '-')
            return false;
        else
            positional.push_back(arg);
    }
    if (options.seed_only) {
        options.input_path = positional.size() == 1 ? positional[0] : "";
        return !options.state && !options.show && options.expect_path.empty() && options.frames_dir.empty()
            && !options.input_path.empty();
    }
    const bool frames = !options.frames_dir.empty();
    if ((options.show && (frames || options.state)) || (frames && (options.state || !options.expect_path.empty())))
        return false;
    if (positional.size() != 2 && positional.size() != 4)
        return false;
    std::uint64_t value = 0;
    if (!parse_number(positional[0], UINT32_MAX, value))
        return false;
    options.seed = static_cast<std::uint32_t>(value);
    options.input_path = positional[1];
    if (positional.size() == 4) {
        if (!parse_number(positional[2], UINT64_MAX, options.first)
            || !parse_number(positional[3], UINT64_MAX, options.last))
            return false;
        options.range_given = true;
    }
    return !options.input_path.empty();
}

// The one check of the ticks whose frames are asked for against the
// recording's ticks 0 to `length`: every mode and every way of giving the
// range meets it here. An empty text when it fits.
std::string range_problem(const Options& options, std::int64_t length)
{
    char text[200];
    if (options.range_given && options.frames_dir.empty())
        return "a tick range FIRST LAST goes with --frames only";
    const std::uint64_t first = options.range_given ? options.first : 0;
    const std::uint64_t last = options.range_given ? options.last : static_cast<std::uint64_t>(length);
    if (first > last) {
        std::snprintf(text, sizeof text, "the range's first tick %" PRIu64 " comes after its last tick %" PRIu64, first,
                      last);
        return text;
    }
    if (last > static_cast<std::uint64_t>(length)) {
        std::snprintf(text, sizeof text,
                      "ticks %" PRIu64 " to %" PRIu64 " are outside the recording, which has ticks 0 to %" PRId64,
                      first, last, length);
        return text;
    }
    return "";
}

int unusable(const std::string& message)
{
    std::fprintf(stderr, "replay: %s\n", message.c_str());
    return RUN_UNUSABLE;
}

// The play screen's loop: a tick per input; a decided round is followed by
// a new one; Esc ends the run after its tick.
int write_log(const Options& options, const std::vector<InputRun>& runs, LogSink& sink)
{
    Playthrough play(options.seed, runs);
    if (!play.ok())
        return RUN_UNUSABLE;
    int status = sink.write(0, play.round());
    while (status == RUN_OK) {
        const Playthrough::Step done = play.advance();
        if (done == Playthrough::End)
            return sink.finish(play.tick());
        if (done == Playthrough::Tick)
            status = sink.write(play.tick(), play.round());
    }
    return status;
}

// The frames of ticks first .. last, all of them or none.
int write_frames(const Options& options, const std::vector<InputRun>& runs, std::int64_t first, std::int64_t last)
{
    FrameFolder folder(std::filesystem::u8path(options.frames_dir));
    std::string error;
    if (!folder.open(error))
        return unusable(error);
    Playthrough play(options.seed, runs);
    if (!play.ok())
        return RUN_UNUSABLE;
    for (;;) {
        if (folder.stopped(error) || (play.tick() >= first && !folder.write(play.tick(), screen, error)))
            return unusable(error);
        if (play.tick() == last)
            break;
        Playthrough::Step done = play.advance();
        while (done == Playthrough::NewRound)
            done = play.advance();
        if (done == Playthrough::End)   // the run is shorter than the check was told
            return unusable(range_problem(options, play.tick()));
    }
    return folder.commit(error) ? RUN_OK : unusable(error);
}

// Writes the seed of the recording's "# seed: N" line.
int write_seed(const Options& options, const std::optional<std::uint32_t>& seed)
{
    if (!seed)
        return unusable(options.input_path + ": has no \"# seed: N\" line");
    const std::string line = std::to_string(*seed) + "\n";
    return write_standard_output(line.c_str(), true) ? RUN_OK : RUN_UNUSABLE;
}

// Opens a file named by an argument (in UTF-8) for reading; a message
// naming it when it cannot be opened.
std::FILE* open_argument(const std::string& name, std::string& error)
{
    const std::filesystem::path path = std::filesystem::u8path(name);
    errno = 0;
    std::FILE* file = open_file(path, "rb");
    if (file)
        return file;
    // Windows opens no folder as a file, and says only "Permission denied".
    int fault = errno ? errno : EIO;
    std::error_code unknown;
    if (std::filesystem::is_directory(path, unknown))
        fault = EISDIR;
    error = name + ": cannot be read: " + std::strerror(fault);
    return nullptr;
}

bool read_input(const std::string& name, std::vector<InputRun>& runs, std::optional<std::uint32_t>& seed,
                std::string& error)
{
    std::FILE* file = open_argument(name, error);
    if (!file)
        return false;
    const bool read = read_input_stream(file, name, runs, error, &seed);
    std::fclose(file);
    return read;
}

// The library's messages (the assets cannot be loaded) go to standard
// error, as the runner's own do: without a system driver the library would
// print them to standard output, into the log.
void library_message(const char* text)
{
    std::string line = text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    std::fprintf(stderr, "replay: %s\n", line.c_str());
}

int run(const Options& options)
{
    std::vector<InputRun> runs;
    std::optional<std::uint32_t> recorded_seed;
    std::string error;
    if (!read_input(options.input_path, runs, recorded_seed, error))
        return unusable(error);
    if (options.seed_only)
        return write_seed(options, recorded_seed);
    const std::int64_t length = recording_length(runs);
    const std::string range_error = range_problem(options, length);
    if (!range_error.empty())
        return unusable(range_error);
    std::FILE* expected = nullptr;
    if (!options.expect_path.empty() && !(expected = open_argument(options.expect_path, error)))
        return unusable(error);
    // Only the window needs a system driver; everything else runs without
    // a display. The library's error codes are kept apart from errno, which
    // then still says why a file failed.
    static int library_errno = 0;
    if (install_allegro(options.show ? SYSTEM_AUTODETECT : SYSTEM_NONE, &library_errno, atexit) != 0) {
        if (options.show)
            std::fprintf(stderr, "replay: no window can be opened: no display can be reached%s%s\n",
                         *allegro_error ? ": " : "", allegro_error);
        else
            std::fprintf(stderr, "replay: the library cannot start: %s\n", allegro_error);
        return RUN_UNUSABLE;
    }
    system_driver->message = library_message;
    LogSink sink(options.state, expected);
    if (options.show)
        return show_recording(options.seed, runs, expected ? &sink : nullptr);
    set_color_depth(COLOUR_DEPTH);
    if (!options.frames_dir.empty())
        return write_frames(options, runs, options.range_given ? static_cast<std::int64_t>(options.first) : 0,
                            options.range_given ? static_cast<std::int64_t>(options.last) : length);
    return write_log(options, runs, sink);
}

}   // namespace

int main(int argc, char** argv)
{
    refuse_oversized_writes();
    binary_standard_output();
    Options options;
    if (!parse_options(program_arguments(argc, argv), options)) {
        std::fputs(USAGE, stderr);
        return RUN_UNUSABLE;
    }
    const int status = run(options);
    end_by_stop_signal();
    return status;
}
