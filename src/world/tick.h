#ifndef WORLD_TICK_H
#define WORLD_TICK_H

// One world tick, run by the play screen once per pending timer tick while
// the round is undecided, in this order: read_tick_keys; Esc (sets
// quit_requested); poll_joystick; player 1, then player 2 while round_over is clear (control
// and move steps, the quake-item check, the lose and win rules, which add to
// the wins and set round_over, the shake countdown, the jump sound); a motion
// step of every moving block, a rested one leaving block_list and a moving
// one knocking down every player it overlaps; and, once settle_counter has
// reached SETTLE_PERIOD, the settling pass, which takes the value it read
// off settle_counter (timer ticks that land during the pass stay counted)
// and redraws field_bitmap when it started a block.
void update_world();

// The value of settle_counter that the last tick's settling check read, in
// timer ticks (the pass ran when it was SETTLE_PERIOD or more): what a
// recording of the real loop needs to know how often the timer ticked
// between two checks.
extern int settle_check_read;

#endif
