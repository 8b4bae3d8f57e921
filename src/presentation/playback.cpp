/*
 * Loads a sample only once its file passes the check, and plays it at the fixed settings after
 * telling the listener, if one is set.
 */
#include "presentation/playback.h"

#include <allegro.h>

#include "common/file_check.h"

SAMPLE* jump_sample = nullptr;
SAMPLE* quake_sample = nullptr;
SampleListener sample_listener = nullptr;

SAMPLE* load_game_sample(const char* path)
{
    if (!check_sample_file(path).empty())
        return nullptr;
    return load_sample(path);
}

void play_game_sample(SAMPLE* sample)
{
    if (sample_listener)
        sample_listener(sample);
    if (sample)
        play_sample(sample, SAMPLE_VOLUME, SAMPLE_PAN, SAMPLE_FREQUENCY, 0);
}
