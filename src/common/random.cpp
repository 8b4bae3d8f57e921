#include "common/random.h"

#include <cstdlib>

unsigned long random_draws = 0;

int draw_random()
{
    ++random_draws;
    return rand();
}
