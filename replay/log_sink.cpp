/*
 * Turns the game's state after each tick into one text line and either prints it or checks it
 * against the next line of an expected log. The caller writes tick 0 and then each played tick in
 * order, stops at the first status other than RUN_OK, and calls finish once at the end. The order
 * matters because the expected log is read forward only, one line per write.
 */
#include "replay/log_sink.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string>

#include "common/random.h"
#include "replay/exit_status.h"
#include "replay/input_script.h"
#include "replay/state_text.h"

std::string log_line(std::int64_t tick, std::int64_t round)
{
    // The longest line takes 79 characters (20 + 20 + 16 + 20 and three spaces) plus the
    // terminator.
    char line[96];
    std::snprintf(line, sizeof line, "%" PRId64 " %" PRId64 " %016" PRIx64 " %" PRIu64, tick, round, world_hash(),
                  random_draws);
    return line;
}

bool write_standard_output(const char* text, bool flush)
{
    // A failed write leaves the stream's error flag set, so that a check
    // at any later write sees every earlier failure too.
    errno = 0;
    if (std::fputs(text, stdout) >= 0 && (!flush || std::fflush(stdout) == 0) && !std::ferror(stdout))
        return true;
    // Copied at once, since fprintf may change errno.
    const int fault = errno;
    std::fprintf(stderr, "replay: standard output cannot be written%s%s\n", fault ? ": " : "",
                 fault ? std::strerror(fault) : "");
    return false;
}

bool LogSink::next_expected(std::string& line, bool& ended)
{
    errno = 0;
    const LineRead read = read_line(expected, line);
    ended = read == LineRead::End;
    if (read == LineRead::Fault) {
        std::fprintf(stderr, "replay: the expected log %s\n",
                     std::ferror(expected) ? (std::string("cannot be read: ") + std::strerror(errno)).c_str()
                                           : "has a line that is too long");
        return false;
    }
    if (ended)
        line = "(end of the expected log)";
    return true;
}

int LogSink::write(std::int64_t tick, std::int64_t round)
{
    const std::string line = log_line(tick, round);
    if (!expected) {
        const bool written = write_standard_output((line + "\n").c_str(), false)
            && (!state || write_standard_output((world_text() + "\n").c_str(), false));
        return written ? RUN_OK : RUN_UNUSABLE;
    }
    std::string wanted;
    bool ended = false;
    if (!next_expected(wanted, ended))
        return RUN_UNUSABLE;
    // A log that ended early needs no test of its own: its placeholder text cannot equal a line
    // that starts with a tick number.
    if (wanted == line)
        return RUN_OK;
    std::fprintf(stderr, "tick %" PRId64 " differs\n  expected: %s\n  actual:   %s\nstate at tick %" PRId64 ":\n%s",
                 tick, wanted.c_str(), line.c_str(), tick, world_text().c_str());
    return RUN_DIFFERS;
}

int LogSink::finish(std::int64_t ticks)
{
    // Lines were written unflushed, so a full disk may show only at this flush.
    if (!expected)
        return write_standard_output("", true) ? RUN_OK : RUN_UNUSABLE;
    std::string more;
    bool ended = false;
    if (!next_expected(more, ended))
        return RUN_UNUSABLE;
    if (ended)
        return RUN_OK;
    std::fprintf(stderr, "tick %" PRId64 " differs\n  expected: %s\n  actual:   (the run ended)\n", ticks + 1,
                 more.c_str());
    return RUN_DIFFERS;
}
