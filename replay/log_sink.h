#ifndef REPLAY_LOG_SINK_H
#define REPLAY_LOG_SINK_H

#include <fstream>

// Writes the log to standard output (with the state text after every line
// when `state` is set), or, given an expected log, compares it line by line.
class LogSink {
public:
    LogSink(bool with_state, std::ifstream* expected_log) : state(with_state), expected(expected_log) {}
    virtual ~LogSink() = default;

    // Takes the log line of the state now, "TICK ROUND HASH DRAWS"
    // (replay/README.md). False at the first line that differs from the
    // expected log, after writing both lines and the state text to standard
    // error.
    bool write(long tick, int round);
    // False when the expected log goes on past the end of the run (`ticks`
    // played), after saying so on standard error.
    bool finish(long ticks);

private:
    bool state;
    std::ifstream* expected;
};

#endif
