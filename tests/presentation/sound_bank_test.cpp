#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "presentation/sound_bank.h"
#include "support/fixtures.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

const char* file_of(int id) { return SOUND_FILES[id].path; }

bool same_sample(const SAMPLE* a, const SAMPLE* b)
{
    if (!a || !b)
        return false;
    if (a->bits != b->bits || a->stereo != b->stereo || a->freq != b->freq || a->len != b->len)
        return false;
    const std::size_t bytes = std::size_t(a->len) * (a->bits / 8) * (a->stereo ? 2 : 1);
    return memcmp(a->data, b->data, bytes) == 0;
}

class SoundBankTest : public WorldTest {
protected:
    // Replaces the bank by one loaded from the working directory of the
    // moment; the fixture's bank is rebuilt from the checkout at the end.
    SoundBank* reload()
    {
        delete SoundBank::instance();
        sound_bank = SoundBank::instance();
        return sound_bank;
    }
    void TearDown() override
    {
        delete SoundBank::instance();
        sound_bank = SoundBank::instance();
        WorldTest::TearDown();
    }

    SoundLog sounds;
};

}   // namespace

TEST_F(SoundBankTest, InstanceIsTheOneBank)
{
    SoundBank* bank = SoundBank::instance();
    EXPECT_EQ(SoundBank::instance(), bank);
    EXPECT_EQ(sound_bank, bank);
}

// Each slot holds the file of its own id and no other, and the files are
// all different.
TEST_F(SoundBankTest, SlotsHoldTheFilesOfTheirIds)
{
    ASSERT_TRUE(fs::exists(file_of(0))) << "run from the checkout";
    std::vector<SAMPLE*> files;
    for (const SoundFile& file : SOUND_FILES)
        files.push_back(load_sample(file.path));
    for (int id = 0; id < SOUND_COUNT; ++id) {
        SCOPED_TRACE(file_of(id));
        ASSERT_NE(files[id], nullptr);
        for (int other = 0; other < SOUND_COUNT; ++other)
            EXPECT_EQ(same_sample(game_sample(id), files[other]), id == other) << file_of(other);
    }
    for (SAMPLE* sample : files)
        destroy_sample(sample);

    for (int id = 0; id < BANK_SLOTS; ++id)
        sound_bank->play(SoundId(id));
    EXPECT_EQ(sounds.names(), (Names{"shovel", "ice", "snow", "roll", "rock"}));
}

// A missing or broken file leaves its slot empty: playing it starts nothing
// (the listener hears no sample) and deleting the bank is harmless.
TEST_F(SoundBankTest, MissingOrBrokenFilesLeaveSlotsEmpty)
{
    const std::string roll = fs::absolute(file_of(SfxRoll)).string();
    // A folder of the test's own; later tests find gfx/ and sfx/ again.
    ScratchFolder cwd("sound-bank", true);
    ASSERT_TRUE(cwd.ok());
    fs::create_directory("sfx");
    fs::copy_file(roll, file_of(SfxRoll));
    std::ofstream(file_of(SfxShovel)) << "RIFF junk that is no wave file";
    std::ofstream empty_file(file_of(SfxRock));
    empty_file.close();

    SoundBank* bank = reload();
    for (int id = 0; id < BANK_SLOTS; ++id)
        EXPECT_EQ(bank->sample(SoundId(id)) == nullptr, id != SfxRoll) << file_of(id);

    for (int id = 0; id < BANK_SLOTS; ++id)
        bank->play(SoundId(id));
    EXPECT_EQ(sounds.names(), (Names{"?", "?", "?", "roll", "?"}));

    delete bank;
    sound_bank = nullptr;
}

// Every call starts the sample again, also within one tick.
TEST_F(SoundBankTest, TwoLandingsInOneStepPlayTwice)
{
    paint(2, 0, {"S.B", "...", "s.s"});
    for (int col : {2, 4}) {
        Block& block = spawn_block();
        block.type = at(col, 2).type;
        block.place(col, 2);
        block.start_fall();
    }
    for (int step = 0; step < 20; ++step)
        for (std::size_t k = 0; k < block_list.size(); ++k)
            block_list[k].step_block();
    EXPECT_EQ(sounds.names(), (Names{"rock", "rock"}));

    sounds.clear();
    sound_bank->play(SfxShovel);
    sound_bank->play(SfxShovel);
    EXPECT_EQ(sounds.names(), (Names{"shovel", "shovel"}));
}
