#ifndef PRESENTATION_PLAYBACK_H
#define PRESENTATION_PLAYBACK_H

struct SAMPLE;

// Volume, pan and frequency of every sound the game starts.
constexpr int SAMPLE_VOLUME = 100;
constexpr int SAMPLE_PAN = 125;
constexpr int SAMPLE_FREQUENCY = 1000;

// The two samples the world tick plays itself, loaded by load_assets from
// their rows of SOUND_FILES; null when their file could not be used.
extern SAMPLE* jump_sample;
extern SAMPLE* quake_sample;

// Loads a sample file, or gives null, leaving that sound silent, when the
// file is missing or not a WAVE file that the game can play.
SAMPLE* load_game_sample(const char* path);

// Starts a sample once, not looped. A missing sample (a file that failed to
// load) plays nothing.
void play_game_sample(SAMPLE* sample);

// Called with every sample handed to play_game_sample, missing ones too,
// before it is played; null by default. Lets a test hear what the game plays.
using SampleListener = void (*)(const SAMPLE* sample);
extern SampleListener sample_listener;

#endif
