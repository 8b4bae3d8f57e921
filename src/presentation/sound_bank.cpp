#include "presentation/sound_bank.h"

#include <allegro.h>

#include "presentation/playback.h"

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
    slots[SfxShovel] = load_game_sample("sfx/shovel.wav");
    slots[SfxRock] = load_game_sample("sfx/sn_rock.wav");
    slots[SfxSnowDrop] = load_game_sample("sfx/sn_snow_drop.wav");
    slots[SfxIceDrop] = load_game_sample("sfx/sn_ice_drop.wav");
    slots[SfxRoll] = load_game_sample("sfx/sn_roll.wav");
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
