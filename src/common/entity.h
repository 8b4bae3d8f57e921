#ifndef COMMON_ENTITY_H
#define COMMON_ENTITY_H

#include "common/vec.h"

// The common part of blocks and players.
class Entity {
public:
    Entity() = default;
    virtual ~Entity() = default;
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;

    // Puts the entity on a cell: cell = (col, row), pos = its lower-left
    // corner (29 col, 29 row) in pixels.
    void place(int col, int row);

    Vec2f pos;   // lower-left corner of the 29 x 29 picture, pixels
    Vec2i cell;
    Vec2f vel;   // pixels per step: a world tick for players, a motion step for blocks
};

#endif
