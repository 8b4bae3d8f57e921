#ifndef REPLAY_INPUT_SCRIPT_H
#define REPLAY_INPUT_SCRIPT_H

#include <string>
#include <vector>

#include "replay/headless.h"

// A recorded input: runs of ticks with the same input for both players.
// One line per run, "COUNT P1 P2" or "COUNT P1 P2 esc"; a pad is "-" (nothing
// held) or letters from "udlrja" (up, down, left, right, jump, action).
// Blank lines and everything after '#' are ignored. See replay/README.md.
struct InputRun {
    long count = 0;
    TickInput input;
};

// Reads a script. On a malformed line gives false and a message naming the
// line number and what is wrong.
bool read_input_script(const std::string& path, std::vector<InputRun>& runs, std::string& error);

#endif
