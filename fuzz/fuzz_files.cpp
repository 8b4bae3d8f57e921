// libFuzzer target: every input goes through both header checks, and an
// input a check accepts is handed to the library's loader as a file, as the
// game would. A crash or sanitizer report here is a file the game must
// refuse: keep it under tests/fixtures/crashes/.
#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/file_check.h"

static std::string scratch_file;

static bool write_scratch(const uint8_t* data, size_t size)
{
    FILE* file = fopen(scratch_file.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

static void remove_scratch() { unlink(scratch_file.c_str()); }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    set_color_depth(16);
    const char* dir = getenv("TMPDIR");
    std::string pattern = std::string(dir ? dir : "/tmp") + "/fuzz-file-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        abort();
    close(fd);
    scratch_file = pattern;
    atexit(remove_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The smallest image passes the size rule, so the loader sees every
    // header the check lets through, not only sheet-sized ones.
    if (check_bitmap_bytes(data, size, 1, 1).empty() && write_scratch(data, size)) {
        PALETTE palette;
        if (BITMAP* image = load_bitmap(scratch_file.c_str(), palette))
            destroy_bitmap(image);
    }
    if (check_sample_bytes(data, size).empty() && write_scratch(data, size)) {
        if (SAMPLE* sample = load_sample(scratch_file.c_str()))
            destroy_sample(sample);
    }
    return 0;
}
