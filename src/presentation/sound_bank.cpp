#include "presentation/sound_bank.h"

#include <allegro.h>

#include "presentation/playback.h"

static constexpr bool files_by_id()
{
    for (int k = 0; k < SOUND_SLOTS; ++k)
        if (SOUND_FILES[k].id != k)
            return false;
    return true;
}
static_assert(files_by_id(), "SOUND_FILES holds the sounds in the order of their ids");

SoundBank* sound_bank = nullptr;
SoundBank* SoundBank::the_bank = nullptr;

SoundBank* SoundBank::instance()
{
    if (!the_bank)
        new SoundBank();
    return the_bank;
}

SoundBank::SoundBank()
{
    the_bank = this;
    for (const SoundFile& file : SOUND_FILES)
        slots[file.id] = load_game_sample(file.path);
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

void SoundBank::play(SoundId id)
{
    play_game_sample(slots[id]);
}
