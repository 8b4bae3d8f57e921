#ifndef PLAYERS_PLAYER_H
#define PLAYERS_PLAYER_H

#include <cstdint>

#include "common/entity.h"
#include "world/field.h"

enum PlayerState : int32_t {
    Normal = 0,
    Knocked = 1,   // struck: hops, then falls through everything
    Stunned = 2,   // lying helpless
};

enum Controller : int32_t {
    Keyboard = 0,
    Joystick = 1,   // the first joystick
};

// One climber. pos is the lower-left corner of its 29 x 29 picture; vel is
// in pixels per world tick. cell is refreshed by every control step: the
// column of the left edge x + 5 and the row of the feet y, which for a
// standing player is the row of its floor.
class Player : public Entity {
public:
    Player();
    ~Player() override = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Round-start state; keeps pos, cell, vel, stun_timer, stun_row,
    // controller and wins.
    void reset_player();
    bool is_normal() const { return state == Normal; }

    // Controls (players/controls.cpp). control_step refreshes cell and, for
    // a Normal player, reads the input and acts.
    void control_step();
    void read_keyboard();
    void read_joystick();
    void act();

    // Physics (players/physics.cpp). move_step runs the tick's second control
    // step, the physics and the move by vel.
    void move_step();
    void apply_physics();
    // Struck by a block or a quake: lined up with its centre column, drops
    // carried snow into its body cell, and hops up helpless.
    void knock_down();

    Vec2i target;   // the cell the action works on
    Controller controller = Keyboard;
    int32_t spin = 0;            // tumble angle, +10 per tick while helpless
    int32_t stun_timer = 0;      // ticks left in Stunned
    bool action_latch = false;   // an action fired; not yet seen released
    bool carrying = false;       // holds one cell of snow
    bool jump_sound_pending = false;
    PlayerState state = Normal;
    int32_t stun_row = 0;   // cell.row at the last knock-down
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool jump = false;
    bool action = false;
    CellType feet_right = Empty;
    CellType feet_left = Empty;
    CellType head_right = Empty;
    CellType head_left = Empty;
    CellType wall_left_low = Empty;
    CellType wall_right_low = Empty;
    CellType wall_left_high = Empty;
    CellType wall_right_high = Empty;
    int32_t facing = 1;    // +1 right, -1 left
    int32_t jumping = 0;   // 1 from a jump start until jump is released
    int32_t wins = 0;      // rounds won since the program started
};

constexpr int PLAYER_COUNT = 2;

// players[0] is player 1 (first joystick), players[1] player 2 (keyboard).
extern Player* players[PLAYER_COUNT];

#endif
