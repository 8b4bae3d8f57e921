#ifndef WORLD_TICK_H
#define WORLD_TICK_H

// One world tick, run by the play screen once per timer tick while the round
// is undecided: Esc, the joystick, both players with their round rules, the
// moving blocks and, once 8 timer ticks have passed, the settling pass.
void update_world();

#endif
