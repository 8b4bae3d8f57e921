#ifndef COMMON_RANDOM_H
#define COMMON_RANDOM_H

#include <cstdint>

// Every random choice of the game, from a generator the game owns: after
// seed_random(s), draw_random() yields exactly what glibc's rand() yields
// after srand(s) (its default additive feedback generator), so a seed gives
// the same levels as it always has. No other code moves it: a library that
// calls rand() itself changes nothing here.

// The largest value draw_random() returns, glibc's RAND_MAX.
constexpr int RANDOM_MAX = 2147483647;

// Starts the sequence of `seed` (0 is taken as 1, as glibc does) and sets
// random_seed. random_draws goes on counting.
void seed_random(unsigned seed);
// The next value of the sequence, 0 to RANDOM_MAX; adds 1 to random_draws.
// Before any seed_random the sequence is that of seed 1.
int draw_random();

// The seed last given to seed_random (1 before the first).
extern unsigned random_seed;
// draw_random calls since the program started, so that a recorded run can
// show where two runs part.
extern std::uint64_t random_draws;

#endif
