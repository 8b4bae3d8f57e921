#ifndef PRESENTATION_SOUND_BANK_H
#define PRESENTATION_SOUND_BANK_H

struct SAMPLE;

enum SoundId : int {
    SfxShovel = 0,
    SfxIceDrop = 1,
    SfxSnowDrop = 2,
    SfxRoll = 3,
    SfxRock = 4,
};
constexpr int SOUND_SLOTS = 5;

// The samples of the world's events, one slot per SoundId, loaded from sfx/
// relative to the working directory. A slot whose file failed to load stays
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

    SAMPLE* slots[SOUND_SLOTS] = {};
    static SoundBank* the_bank;
};

extern SoundBank* sound_bank;

#endif
