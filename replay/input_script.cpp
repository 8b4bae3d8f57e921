/*
 * Reads and writes recorded input as text. Reading goes from read_line, which cuts the stream into
 * bounded lines, to read_input_stream, which takes a line as the seed or passes its words to
 * parse_run; the first bad line ends the loop with a message. Writing goes the other way: add_tick
 * folds equal ticks into runs, and input_line prints a run in the form parse_run accepts. Both
 * directions must therefore agree on the pad letters and on MAX_RUN.
 */
#include "replay/input_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

static const std::string SEED_PREFIX = "# seed: ";

// "# seed: " and digits, nothing else: the line that names the seed.
static bool is_seed_line(const std::string& line)
{
    // Strictly longer than the prefix, so at least one digit follows; a bare "# seed: " is an
    // ordinary comment, not an error.
    return line.size() > SEED_PREFIX.size() && line.compare(0, SEED_PREFIX.size(), SEED_PREFIX) == 0
        && line.find_first_not_of("0123456789", SEED_PREFIX.size()) == std::string::npos;
}

// Only sets flags and never clears them, so the pad must come in with nothing held. Letters may
// come in any order, and a repeated one changes nothing.
static bool parse_pad(const std::string& text, PadInput& pad)
{
    if (text == "-")
        return true;
    for (char c : text) {
        switch (c) {
        case 'u': pad.up = true; break;
        case 'd': pad.down = true; break;
        case 'l': pad.left = true; break;
        case 'r': pad.right = true; break;
        case 'j': pad.jump = true; break;
        case 'a': pad.action = true; break;
        default: return false;
        }
    }
    return !text.empty();
}

// A decimal number of digits only, at most `limit`.
static bool parse_decimal(const std::string& text, std::uint64_t limit, std::uint64_t& value)
{
    if (text.empty())
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value can neither pass the limit nor wrap. With limit
        // 10000000 and value 1000000, a next digit 0 passes (1000000 > 1000000 is false) but 1 is
        // refused (1000000 > 999999). The limit must be at least 9, or the subtraction itself
        // would wrap.
        if (value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

// The words of a line before its comment, split at blanks.
static std::vector<std::string> words_of(const std::string& line)
{
    static const char BLANKS[] = " \t\r\v\f";
    std::vector<std::string> words;
    const std::string text = line.substr(0, line.find('#'));
    for (std::size_t start = text.find_first_not_of(BLANKS); start != std::string::npos;) {
        const std::size_t end = text.find_first_of(BLANKS, start);
        // For the last word end is npos; the huge length that results is cut by substr to the end
        // of the text.
        words.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(BLANKS, end);
    }
    return words;
}

// The one place that reads a line's words: a run, or what is wrong with it.
static bool parse_run(const std::vector<std::string>& words, InputRun& run, std::string& problem)
{
    std::uint64_t count = 0;
    // Needs at least one word; the caller skips lines that have none. Zero passes parse_decimal,
    // so it is refused here.
    if (!parse_decimal(words[0], MAX_RUN, count) || count < 1) {
        problem = "the tick count must be a number from 1 to " + std::to_string(MAX_RUN);
        return false;
    }
    run.count = static_cast<std::int64_t>(count);
    // The size is tested first, because words[1] and words[2] exist only if it holds.
    if (words.size() < 3 || !parse_pad(words[1], run.input.p1) || !parse_pad(words[2], run.input.p2)) {
        problem = "expected two pads, each \"-\" or letters from \"udlrja\"";
        return false;
    }
    bool timer_given = false;
    for (std::size_t k = 3; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (word == "esc" && !run.input.esc) {
            run.input.esc = true;
            continue;
        }
        // A second "esc" also lands here and is refused, since it does not begin with '@'. Reading
        // word[0] is fine because words_of yields no empty words.
        if (word[0] != '@' || timer_given) {
            problem = "only \"@N\" and \"esc\" may follow the two pads, each once";
            return false;
        }
        std::uint64_t timer_ticks = 0;
        // A lone "@" leaves an empty text, which parse_decimal refuses.
        if (!parse_decimal(word.substr(1), MAX_RUN, timer_ticks)) {
            problem = "the timer ticks \"@N\" must be a number from 0 to " + std::to_string(MAX_RUN);
            return false;
        }
        run.input.timer_ticks = static_cast<std::int64_t>(timer_ticks);
        timer_given = true;
    }
    return true;
}

static bool same_pad(const PadInput& a, const PadInput& b)
{
    return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right && a.jump == b.jump
        && a.action == b.action;
}

bool same_input(const TickInput& a, const TickInput& b)
{
    return same_pad(a.p1, b.p1) && same_pad(a.p2, b.p2) && a.esc == b.esc && a.timer_ticks == b.timer_ticks;
}

void add_tick(std::vector<InputRun>& runs, const TickInput& input)
{
    // The length test keeps every run readable by parse_run: 10000001 equal ticks become a run of
    // 10000000 and a run of 1.
    if (!runs.empty() && runs.back().count < MAX_RUN && same_input(runs.back().input, input)) {
        ++runs.back().count;
        return;
    }
    InputRun run;
    run.count = 1;
    run.input = input;
    runs.push_back(run);
}

static std::string pad_letters(const PadInput& pad)
{
    std::string text;
    // The order must match the letters in "udlrja", which the same index picks.
    const bool held[] = {pad.up, pad.down, pad.left, pad.right, pad.jump, pad.action};
    for (int i = 0; i < 6; ++i)
        if (held[i])
            text += "udlrja"[i];
    return text.empty() ? "-" : text;
}

// Five ticks with right and jump on the first pad, nothing on the second, no timer ticks and Esc
// give "5 rj - @0 esc".
std::string input_line(const InputRun& run)
{
    std::string line = std::to_string(run.count) + ' ' + pad_letters(run.input.p1) + ' ' + pad_letters(run.input.p2);
    if (run.input.timer_ticks != 1)
        line += " @" + std::to_string(run.input.timer_ticks);
    if (run.input.esc)
        line += " esc";
    return line;
}

LineRead read_line(std::FILE* file, std::string& line)
{
    line.clear();
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF || c == '\n') {
            // A line written on Windows ends in "\r\n": the same line.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (c == '\n')
                return LineRead::Line;
            // The error flag is asked first, so that the part of a line read before a fault is not
            // taken for a whole last line.
            return std::ferror(file)              ? LineRead::Fault
                : line.empty() && std::feof(file) ? LineRead::End
                                                  : LineRead::Line;
        }
        // One more character only for the '\r' of a "\r\n".
        if (line.size() == MAX_INPUT_LINE + (c == '\r' ? 1 : 0) || line.size() > MAX_INPUT_LINE)
            return LineRead::Fault;
        // A '\r' may be stored as character 1001; after it only a line end or the end of the file
        // is accepted.
        line.push_back(static_cast<char>(c));
    }
}

bool read_input_script(const std::string& path, std::vector<InputRun>& runs, std::string& error,
                       std::optional<std::uint32_t>* seed)
{
    runs.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    const bool read = read_input_stream(file, path, runs, error, seed);
    std::fclose(file);
    return read;
}

bool read_input_stream(std::FILE* file, const std::string& name, std::vector<InputRun>& runs, std::string& error,
                       std::optional<std::uint32_t>* seed)
{
    runs.clear();
    std::optional<std::uint32_t> seed_found;
    std::string line;
    bool ok = true;
    // Counts blank and comment lines too, so that the number in a message is the line's place in
    // the file.
    for (std::int64_t number = 1; ok; ++number) {
        // Cleared so that a fault's message cannot show the reason of an earlier, unrelated
        // failure.
        errno = 0;
        const LineRead read = read_line(file, line);
        if (read == LineRead::End)
            break;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        std::uint64_t value = 0;
        if (read == LineRead::Fault) {
            error = std::ferror(file) ? name + ": cannot be read: " + std::strerror(errno)
                                      : where + "longer than " + std::to_string(MAX_INPUT_LINE) + " characters";
            ok = false;
        } else if (is_seed_line(line) && !seed_found) {
            // Digits beyond the 32-bit range are an error here, not a comment. Once a seed is
            // found, later seed lines go to words_of, which drops them as comments.
            ok = parse_decimal(line.substr(SEED_PREFIX.size()), UINT32_MAX, value);
            if (ok)
                seed_found = static_cast<std::uint32_t>(value);
            else
                error = where + "the seed must be a number from 0 to " + std::to_string(UINT32_MAX);
        } else if (const std::vector<std::string> words = words_of(line); !words.empty()) {
            InputRun run;
            std::string problem;
            ok = parse_run(words, run, problem);
            if (ok)
                runs.push_back(run);
            else
                error = where + problem;
        }
    }
    if (seed)
        *seed = seed_found;
    return ok;
}
