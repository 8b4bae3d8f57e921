#include "replay/input_script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

// A run longer than this is surely a typing error; it would only spin.
static constexpr long MAX_RUN = 10000000;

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

bool read_input_script(const std::string& path, std::vector<InputRun>& runs, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::string count_text, p1, p2, esc, extra;
        if (!(words >> count_text))
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        char* end = nullptr;
        const long count = std::strtol(count_text.c_str(), &end, 10);
        if (*end != '\0' || count < 1 || count > MAX_RUN) {
            error = where + "the tick count must be a number from 1 to " + std::to_string(MAX_RUN);
            return false;
        }
        InputRun run;
        run.count = count;
        if (!(words >> p1 >> p2) || !parse_pad(p1, run.input.p1) || !parse_pad(p2, run.input.p2)) {
            error = where + "expected two pads, each \"-\" or letters from \"udlrja\"";
            return false;
        }
        if (words >> esc) {
            if (esc != "esc" || (words >> extra)) {
                error = where + "only \"esc\" may follow the two pads";
                return false;
            }
            run.input.esc = true;
        }
        runs.push_back(run);
    }
    return true;
}
