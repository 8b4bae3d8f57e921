#ifndef PRESENTATION_SOUND_BANK_H
#define PRESENTATION_SOUND_BANK_H

struct SAMPLE;

enum SoundId : int {
    SfxShovel = 0,
    SfxIceDrop = 1,
    SfxSnowDrop = 2,
    SfxRoll = 3,
    SfxRock = 4,
    SfxJump = 5,
    SfxQuake = 6,
};
constexpr int SOUND_SLOTS = 7;

// Every sound the game plays and its file, relative to the working
// directory, by SoundId. A new sound is a SoundId, a row here and its
// source in tools/sfx/sounds.txt.
struct SoundFile {
    SoundId id;
    const char* path;
};
constexpr SoundFile SOUND_FILES[SOUND_SLOTS] = {
    {SfxShovel, "sfx/shovel.wav"},   {SfxIceDrop, "sfx/sn_ice_drop.wav"}, {SfxSnowDrop, "sfx/sn_snow_drop.wav"},
    {SfxRoll, "sfx/sn_roll.wav"},    {SfxRock, "sfx/sn_rock.wav"},         {SfxJump, "sfx/jump.wav"},
    {SfxQuake, "sfx/quake.wav"},
};

// The samples of SOUND_FILES, one slot per SoundId. A slot whose file is
// missing or not a WAVE file the game can play stays empty and plays
// nothing.
class SoundBank {
public:
    // The one bank, created (and its files loaded) on the first call.
    static SoundBank* instance();
    virtual ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Starts the sample of the slot once more, whether or not it still sounds.
    void play(SoundId id);
    SAMPLE* sample(SoundId id) const { return slots[id]; }

private:
    SoundBank();

    SAMPLE* slots[SOUND_SLOTS] = {};
    static SoundBank* the_bank;
};

extern SoundBank* sound_bank;

#endif
