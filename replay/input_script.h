#ifndef REPLAY_INPUT_SCRIPT_H
#define REPLAY_INPUT_SCRIPT_H

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "replay/headless.h"

// A recorded input: runs of ticks with the same input for both players.
// One line per run, "COUNT P1 P2", then optionally "@N" (the timer ticked N
// times before each of these ticks, 0 to MAX_RUN; 1 when left out) and
// "esc", in either order; a pad is "-" (nothing held) or letters from
// "udlrja" (up, down, left, right, jump, action).
// Blank lines and everything after '#' are ignored; the first line that is
// exactly "# seed: N" names the seed the input was recorded from. A line
// holds at most MAX_INPUT_LINE characters besides its line end, "\n" or
// "\r\n". See replay/README.md.
struct InputRun {
    std::int64_t count = 0;   // ticks, 1 to MAX_RUN
    TickInput input;
};

// A run longer than this is surely a typing error; it would only spin.
constexpr std::int64_t MAX_RUN = 10000000;
// Longer lines are refused, so that an endless line ends the read at once.
constexpr std::size_t MAX_INPUT_LINE = 1000;

enum class LineRead { Line, End, Fault };
// Reads the next line of `file`, without its line end ("\n", or "\r\n" as
// Windows writes it, the same line on every platform), into `line`: Line (also
// for a last line without '\n'), End at the end of the file, Fault when
// the file cannot be read (its error flag set, errno saying why) or the
// line goes past MAX_INPUT_LINE characters (the rest is not read).
LineRead read_line(std::FILE* file, std::string& line);

// Reads a script into `runs` (which it replaces) and, when `seed` is given,
// its "# seed: N" line's N into it (empty when there is none). False, with a
// message naming the file, the line number and what is wrong, when the file
// cannot be read to its end or a line is malformed; the outputs then hold
// nothing useful. Memory grows with the number of lines, never with counts.
bool read_input_script(const std::string& path, std::vector<InputRun>& runs, std::string& error,
                       std::optional<std::uint32_t>* seed = nullptr);
// The same from a file open for reading, which it leaves open; `name`
// stands for the file in the messages.
bool read_input_stream(std::FILE* file, const std::string& name, std::vector<InputRun>& runs, std::string& error,
                       std::optional<std::uint32_t>* seed = nullptr);

// Whether two ticks have the same input, timer ticks and Esc included.
bool same_input(const TickInput& a, const TickInput& b);
// Adds one tick to the end of `runs`: to the last run when its input is the
// same and it is shorter than MAX_RUN.
void add_tick(std::vector<InputRun>& runs, const TickInput& input);
// A run as the reader reads it back, without the line's end; "@N" only
// where N is not 1.
std::string input_line(const InputRun& run);

#endif
