// snowrace_recording: the real program, built for the tests and never
// installed, that also records what its play loop played. For every world
// tick it notes what the tick read (player 1's pad as poll_joystick left it,
// player 2's keys and Esc as read_tick_keys took them) and how often the
// timer ticked since the last settling check, and writes them to the file
// that SNOWRACE_RECORD names, in the replay runner's input format with the
// seed's "# seed: N" line, and each tick's log line to FILE.log, so that
//   replay --expect FILE.log SEED FILE
// plays the same game tick for tick. Both files are rewritten through a
// temporary file and a rename when a round is decided and at the end, so a
// run that is killed keeps its finished rounds.

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/random.h"
#include "players/input.h"
#include "replay/input_script.h"
#include "replay/log_sink.h"
#include "shell/counters.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "world/settle.h"
#include "world/tick.h"

namespace {

std::string record_path;
std::vector<InputRun> runs;
std::string log_text;
long ticks = 0;
int rounds = 0;
// What settle_counter held after the last check, before the timer ticked
// again: the count the check read, or 0 after a pass took it.
int carried = 0;
bool saved_ok = true;

bool write_through_rename(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void save()
{
    std::string input = "# seed: " + std::to_string(random_seed) + "\n# recorded by snowrace_recording\n";
    for (const InputRun& run : runs)
        input += input_line(run) + '\n';
    if (!write_through_rename(record_path, input) || !write_through_rename(record_path + ".log", log_text)) {
        if (saved_ok)
            std::fprintf(stderr, "snowrace_recording: %s: cannot be written\n", record_path.c_str());
        saved_ok = false;
    }
}

PadInput pad_read()
{
    const JOYSTICK_INFO& pad = joy[0];
    PadInput read;
    read.up = pad.stick[0].axis[1].d1 != 0;
    read.down = pad.stick[0].axis[1].d2 != 0;
    read.left = pad.stick[0].axis[0].d1 != 0;
    read.right = pad.stick[0].axis[0].d2 != 0;
    read.jump = pad.button[0].b != 0;
    read.action = pad.button[1].b != 0;
    return read;
}

void round_begun()
{
    ++rounds;
    carried = 0;   // the play screen zeroed the counters
    if (rounds == 1)
        log_text += log_line(0, 1) + '\n';
}

void step_played()
{
    TickInput input;
    input.p1 = pad_read();
    input.p2 = tick_keys.pad;
    input.esc = tick_keys.esc;
    input.timer_ticks = settle_check_read - carried;
    carried = settle_check_read >= SETTLE_PERIOD ? 0 : settle_check_read;
    add_tick(runs, input);
    ++ticks;
    log_text += log_line(ticks, rounds) + '\n';
    if (round_over)
        save();
}

}   // namespace

int main()
{
    const char* path = std::getenv("SNOWRACE_RECORD");
    if (!path || !*path) {
        std::fputs("snowrace_recording: SNOWRACE_RECORD must name the file to record into\n", stderr);
        return 1;
    }
    record_path = path;
    round_begun_hook = round_begun;
    play_step_hook = step_played;
    const int status = main_program();
    save();
    return saved_ok ? status : 1;
}
END_OF_MAIN()
