// libFuzzer target: every input is read as a recorded input by the replay
// runner's reader. It must accept or refuse each one without a crash, a
// sanitizer report or a hang, and hold what it accepts within its rules:
// one run per line, each of 1 to MAX_RUN ticks, memory by lines and not by
// counts. A crash here is an input the reader must refuse: keep it under
// tests/fixtures/crashes/.
#include <stdio.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "replay/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint8_t nothing = 0;   // a buffer for the empty input
    FILE* file = fmemopen(size > 0 ? const_cast<uint8_t*>(data) : &nothing, size, "r");
    if (!file)
        return 0;
    std::vector<InputRun> runs;
    std::string error;
    std::optional<std::uint32_t> seed;
    const bool read = read_input_stream(file, "fuzz", runs, error, &seed);
    fclose(file);
    std::size_t lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += data[i] == '\n';
    if (read && runs.size() > lines)
        abort();
    if (!read && error.rfind("fuzz:", 0) != 0)
        abort();
    for (const InputRun& run : runs)
        if (run.count < 1 || run.count > MAX_RUN)
            abort();
    return 0;
}
