#ifndef REPLAY_LOG_SINK_H
#define REPLAY_LOG_SINK_H

#include <cstdint>
#include <cstdio>
#include <string>

// The log line of the state now, "TICK ROUND HASH DRAWS" (replay/README.md).
std::string log_line(std::int64_t tick, std::int64_t round);

// Writes the log to standard output (with the state text after every line
// when `state` is set), or, given an expected log (open for reading),
// compares it line by line. Each call gives the runner's exit status so far.
class LogSink {
public:
    LogSink(bool with_state, std::FILE* expected_log) : state(with_state), expected(expected_log) {}
    virtual ~LogSink() = default;

    // Takes the log line of the state now. RUN_OK; RUN_DIFFERS at the first line that differs
    // from the expected log, after writing both lines and the state text to
    // standard error; RUN_UNUSABLE when standard output or the expected log
    // fails, after saying so on standard error.
    int write(std::int64_t tick, std::int64_t round);
    // After the last tick (`ticks` played): RUN_DIFFERS when the expected
    // log goes on, RUN_UNUSABLE when the log's last bytes cannot be written,
    // each said on standard error; RUN_OK otherwise.
    int finish(std::int64_t ticks);

private:
    // The expected log's next line into `line`, or "(end of the expected
    // log)"; false when the log cannot be read.
    bool next_expected(std::string& line, bool& ended);

    bool state;
    std::FILE* expected;
};

// Writes `text` to standard output. False, after saying so on standard
// error, when it or anything written before cannot be written; `flush`
// pushes the buffered bytes out first, as the last write must.
bool write_standard_output(const char* text, bool flush);

#endif
