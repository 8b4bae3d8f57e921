#ifndef PLAYERS_PHYSICS_H
#define PLAYERS_PHYSICS_H

// Player motion, in pixels per world tick.
constexpr double GRAVITY_STEP = 0.2;      // taken off vel.y each tick in the air, and while knocked
constexpr float FALL_LIMIT = -5.0f;       // gravity acts only while vel.y is above it
constexpr float KNOCK_HOP_SPEED = 3.0f;   // upward speed of a knocked player
constexpr int STUN_TICKS = 100;
constexpr int SPIN_STEP = 10;   // tumble per tick while helpless

// Probe points, pixels from the lower-left corner of the player's picture.
constexpr int PROBE_LEFT = 5;
constexpr int PROBE_RIGHT = 24;
constexpr int PROBE_CENTRE = 15;
constexpr int PROBE_WALL_LOW = 5;
constexpr int PROBE_WALL_HIGH = 25;
constexpr int PROBE_TOP = 29;

#endif
