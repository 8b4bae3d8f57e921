#ifndef COMMON_RANDOM_H
#define COMMON_RANDOM_H

// Every random choice of the game: the C library's rand(), seeded once with
// srand(), and counted so that a recorded run can show where two runs part.
int draw_random();

// rand() calls made through draw_random since the program started.
extern unsigned long random_draws;

#endif
