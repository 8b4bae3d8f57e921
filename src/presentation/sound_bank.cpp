/*
 * Loads the bank's samples on the first instance() call and finds a sound by number, in the bank
 * or among the two samples outside it.
 */
#include "presentation/sound_bank.h"

#include <allegro.h>

#include "presentation/playback.h"

static constexpr bool files_by_id()
{
    for (int k = 0; k < SOUND_COUNT; ++k)
        if (SOUND_FILES[k].id != k)
            return false;
    return true;
}
// The constructor uses an id as the row index, so a row out of order would load another sound's
// file into the slot.
static_assert(files_by_id(), "SOUND_FILES holds the sounds in the order of their ids");

SoundBank* sound_bank = nullptr;
SoundBank* SoundBank::the_bank = nullptr;

SoundBank* SoundBank::instance()
{
    // The constructor stores itself in the_bank, so the result of new is not needed.
    if (!the_bank)
        new SoundBank();
    return the_bank;
}

// The order in which the bank reads its files; which slot holds which file
// is SOUND_FILES' alone.
static constexpr SoundId LOAD_ORDER[BANK_SLOTS] = {SfxShovel, SfxRock, SfxSnowDrop, SfxIceDrop, SfxRoll};

SoundBank::SoundBank()
{
    the_bank = this;
    for (SoundId id : LOAD_ORDER)
        slots[id] = load_game_sample(SOUND_FILES[id].path);
}

SoundBank::~SoundBank()
{
    for (SAMPLE*& slot : slots) {
        if (slot)
            destroy_sample(slot);
        slot = nullptr;
    }
    if (the_bank == this)
        the_bank = nullptr;
}

void SoundBank::play(SoundId id) { play_game_sample(slots[id]); }

SAMPLE* game_sample(int sound)
{
    if (sound == SoundJump)
        return jump_sample;
    if (sound == SoundQuake)
        return quake_sample;
    // Goes through sound_bank, not instance(), so a lookup never triggers loading.
    return sound_bank ? sound_bank->sample(static_cast<SoundId>(sound)) : nullptr;
}
