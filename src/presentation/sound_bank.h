#ifndef PRESENTATION_SOUND_BANK_H
#define PRESENTATION_SOUND_BANK_H

struct SAMPLE;

// The bank's slots: the sounds of the world's events.
enum SoundId : int {
    SfxShovel = 0,
    SfxIceDrop = 1,
    SfxSnowDrop = 2,
    SfxRoll = 3,
    SfxRock = 4,
};
constexpr int BANK_SLOTS = 5;

// The two sounds outside the bank, which the world tick plays itself from
// jump_sample and quake_sample; numbered on from the bank's slots.
enum WorldSound : int {
    SoundJump = BANK_SLOTS,
    SoundQuake = BANK_SLOTS + 1,
};
constexpr int SOUND_COUNT = BANK_SLOTS + 2;

// Every sound the game plays and its file, relative to the working
// directory: the bank's by SoundId, then the world tick's two. A new sound
// is an id, a row here and its source in tools/sfx/sounds.txt.
struct SoundFile {
    int id;
    const char* path;
};
constexpr SoundFile SOUND_FILES[SOUND_COUNT] = {
    {SfxShovel, "sfx/shovel.wav"}, {SfxIceDrop, "sfx/sn_ice_drop.wav"}, {SfxSnowDrop, "sfx/sn_snow_drop.wav"},
    {SfxRoll, "sfx/sn_roll.wav"},  {SfxRock, "sfx/sn_rock.wav"},        {SoundJump, "sfx/jump.wav"},
    {SoundQuake, "sfx/quake.wav"},
};

// The samples of the SOUND_FILES rows that are SoundIds, one slot each. A
// slot whose file is missing or not a WAVE file the game can play stays
// empty and plays nothing.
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

    SAMPLE* slots[BANK_SLOTS] = {};
    static SoundBank* the_bank;
};

extern SoundBank* sound_bank;

// The sample loaded for a row of SOUND_FILES: a bank slot, jump_sample or
// quake_sample; null while it is not loaded.
SAMPLE* game_sample(int sound);

#endif
