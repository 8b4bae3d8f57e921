#include "replay/log_sink.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "common/random.h"
#include "replay/state_text.h"

static std::string log_line(long tick, int round)
{
    char line[64];
    std::snprintf(line, sizeof line, "%ld %d %016" PRIx64 " %" PRIu64, tick, round, world_hash(), random_draws);
    return line;
}

bool LogSink::write(long tick, int round)
{
    const std::string line = log_line(tick, round);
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

bool LogSink::finish(long ticks)
{
    std::string more;
    if (expected && std::getline(*expected, more)) {
        std::fprintf(stderr, "tick %ld differs\n  expected: %s\n  actual:   (the run ended)\n", ticks + 1,
                     more.c_str());
        return false;
    }
    return true;
}
