#include "common/random.h"

// glibc's TYPE_3 generator: 31 words of state, each output the sum of the
// words 3 and 31 places back (modulo 2^32), shifted right by one.
static constexpr int DEGREE = 31;
static constexpr int SEPARATION = 3;
// Seeding fills the state with the minimal standard generator and then
// throws away ten rounds of outputs, as srand does.
static constexpr int DISCARDED = 10 * DEGREE;
static constexpr std::int32_t MODULUS = 2147483647;

static std::uint32_t state[DEGREE];
static int front = SEPARATION;   // the word that takes the sum
static int rear = 0;             // the word added to it
static bool seeded = false;

unsigned random_seed = 1;
std::uint64_t random_draws = 0;

static std::uint32_t next_output()
{
    state[front] += state[rear];
    const std::uint32_t result = state[front] >> 1;
    front = (front + 1) % DEGREE;
    rear = (rear + 1) % DEGREE;
    return result;
}

void seed_random(unsigned seed)
{
    random_seed = seed;
    seeded = true;
    // glibc holds the seed in a signed 32-bit word, so seeds from 2^31 up
    // start negative; Schrage's method keeps 16807 * word mod (2^31 - 1)
    // within 32 bits, and the signed steps give glibc's words exactly.
    std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1 : seed);
    state[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < DEGREE; ++i) {
        const std::int32_t hi = word / 127773;
        const std::int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += MODULUS;
        state[i] = static_cast<std::uint32_t>(word);
    }
    front = SEPARATION;
    rear = 0;
    for (int k = 0; k < DISCARDED; ++k)
        next_output();
}

int draw_random()
{
    if (!seeded)
        seed_random(1);   // as the C library starts before any srand
    ++random_draws;
    return static_cast<int>(next_output());
}
