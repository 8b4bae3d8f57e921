#include "common/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// The C library's rand() is the reference here, and only here: the game's
// generator must give its sequence, seed for seed.

static_assert(RANDOM_MAX == RAND_MAX, "the game's draws span the C library's range");

namespace {

// Compares `draws` values of the two generators after seeding both with
// `seed`; gives the index of the first difference, or -1.
long first_difference(unsigned seed, long draws)
{
    srand(seed);
    seed_random(seed);
    for (long k = 0; k < draws; ++k)
        if (draw_random() != rand())
            return k;
    return -1;
}

std::vector<int> sequence_of(unsigned seed, int count)
{
    seed_random(seed);
    std::vector<int> values;
    for (int k = 0; k < count; ++k)
        values.push_back(draw_random());
    return values;
}

}   // namespace

TEST(GameRandom, GivesTheCLibrarysSequenceForEverySeed)
{
    // The seeds where the seeding's arithmetic changes: 0 (taken as 1), the
    // modulus of the seeding's generator and its neighbours, and the seeds
    // from 2^31 up, which glibc holds as negative words.
    const unsigned EDGE_SEEDS[] = {0u,          1u,          2u,          5u,          127773u,
                                   2147483646u, 2147483647u, 2147483648u, 2147483649u, 4294967295u};
    for (unsigned seed : EDGE_SEEDS) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(first_difference(seed, 100000), -1);
    }
    // Start times as the game takes them, and seeds spread over the whole
    // range by a multiplicative step: 4,000 seeds of 1,000 draws.
    for (unsigned k = 0; k < 2000; ++k) {
        const unsigned spread = k * 2654435761u;
        const unsigned start_time = 1700000000u + k * 7919u;
        for (unsigned seed : {spread, start_time}) {
            SCOPED_TRACE(seed);
            ASSERT_EQ(first_difference(seed, 1000), -1);
        }
    }
    // Long runs, well past the state's length of 31 words many times over.
    for (unsigned seed : {1u, 17u, 1797012345u}) {
        SCOPED_TRACE(seed);
        EXPECT_EQ(first_difference(seed, 3000000), -1);
    }
}

TEST(GameRandom, SeedZeroIsSeedOne) { EXPECT_EQ(sequence_of(0, 50), sequence_of(1, 50)); }

TEST(GameRandom, CallsOfTheCLibrarysGeneratorChangeNothing)
{
    const std::vector<int> undisturbed = sequence_of(104, 2000);
    seed_random(104);
    std::vector<int> disturbed;
    for (int k = 0; k < 2000; ++k) {
        if (k == 1 || k == 990) {
            // As a sound library's client does at start-up, between the
            // game's seeding and its first level, or within a level.
            srand(12345);
            for (int n = 0; n < 250; ++n)
                (void)rand();
        }
        disturbed.push_back(draw_random());
    }
    EXPECT_EQ(disturbed, undisturbed);
}

TEST(GameRandom, CountsEveryDrawAcrossSeedsAndKeepsTheSeed)
{
    seed_random(42);
    const std::uint64_t before = random_draws;
    draw_random();
    draw_random();
    EXPECT_EQ(random_draws, before + 2);
    seed_random(7);
    EXPECT_EQ(random_draws, before + 2) << "seeding does not restart the count";
    EXPECT_EQ(random_seed, 7u);
    draw_random();
    EXPECT_EQ(random_draws, before + 3);
}
