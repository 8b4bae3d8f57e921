#ifndef WORLD_BLOCK_H
#define WORLD_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/entity.h"
#include "world/field.h"

enum BlockState : int32_t {
    Resting = 0,   // landed; removed by the next block pass
    Falling = 1,
    Rolling = 2,
};

// Pixels per motion step; a block takes two motion steps per world tick.
constexpr float BLOCK_SPEED = 1.5f;

// The content of one cell while it travels. Its own cell is Empty meanwhile
// and the cell it is entering is Reserved; landing writes its type back.
class Block : public Entity {
public:
    Block() = default;
    ~Block() override = default;
    Block(const Block&) = default;
    Block& operator=(const Block&) = default;

    // Each start needs cell and pos placed on the source cell, and empties
    // it and reserves the cell entered. A roll plays SfxRoll and must never
    // be started towards a column outside the grid. A fall started in row 0
    // lands at once.
    void start_fall();
    void start_roll_right();
    void start_roll_left();
    // One motion step: moves pos by vel, changes cell and the reserved cell
    // as rows or columns are crossed (marking the field dirty), lands when
    // the way down is blocked.
    void step_block();
    // Comes to rest, writes type into the block's cell and plays the type's
    // landing sound.
    void land_block();
    // The cell under the block's cell is Empty (false in row 0, which has
    // nothing under it).
    bool below_is_empty() const;

    int32_t target_x = 0;    // x in pixels at which a roll ends
    CellType type = Empty;   // what the block carries
    BlockState state = Resting;
};

// The blocks in motion, newest first. Never emptied as a whole.
class BlockList {
public:
    BlockList();
    virtual ~BlockList() = default;

    Block& push_front(const Block& block);
    Block& operator[](std::size_t index) { return blocks[index]; }
    const Block& operator[](std::size_t index) const { return blocks[index]; }
    void erase(std::size_t index);   // keeps the order of the others
    std::size_t size() const { return blocks.size(); }

private:
    std::vector<Block> blocks;
};

extern BlockList block_list;

// A new block at the front of block_list; valid until the list next changes.
Block& spawn_block();

#endif
