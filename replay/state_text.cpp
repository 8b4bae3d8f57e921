/*
 * Turns the state of the world, read from game_field, block_list and players, into a 64-bit hash
 * and into readable text. world_hash feeds the fields one by one to a Hasher, and world_text
 * prints the same fields as lines, so a field added to one belongs in the other too. Both need
 * game_field and the player pointers to be set. The order of the add calls is part of the hash:
 * moving, adding or dropping one changes the value for an unchanged world.
 */
#include "replay/state_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/grid.h"
#include "players/player.h"
#include "replay/platform.h"
#include "world/block.h"
#include "world/cell_traits.h"
#include "world/field.h"

namespace {

constexpr uint64_t FNV_OFFSET = 1469598103934665603ULL;
constexpr uint64_t FNV_PRIME = 1099511628211ULL;

class Hasher {
public:
    void add(uint32_t word)
    {
        // Each byte is xored in and then multiplied, as in FNV-1a, with unsigned overflow wrapping
        // at 64 bits. Shifting takes the low byte first whatever the machine's byte order:
        // 0x01020304 goes in as 04, 03, 02, 01.
        for (int byte = 0; byte < 4; ++byte) {
            value ^= (word >> (8 * byte)) & 0xffu;
            value *= FNV_PRIME;
        }
    }
    void add(int32_t word) { add(static_cast<uint32_t>(word)); }
    void add(bool flag) { add(static_cast<uint32_t>(flag)); }
    void add(float number)
    {
        // The exact bits are hashed, so 0.0 and -0.0 differ although they compare equal. memcpy
        // reads them without breaking the aliasing rules.
        uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        add(bits);
    }
    uint64_t value = FNV_OFFSET;
};

void add_entity(Hasher& h, const Entity& e)
{
    h.add(e.pos.x);
    h.add(e.pos.y);
    h.add(e.cell.col);
    h.add(e.cell.row);
    h.add(e.vel.x);
    h.add(e.vel.y);
}

void add_player(Hasher& h, const Player& p)
{
    add_entity(h, p);
    h.add(p.target.col);
    h.add(p.target.row);
    h.add(static_cast<int32_t>(p.controller));
    h.add(p.spin);
    h.add(p.stun_timer);
    h.add(p.action_latch);
    h.add(p.carrying);
    h.add(p.jump_sound_pending);
    h.add(static_cast<int32_t>(p.state));
    h.add(p.stun_row);
    for (bool input : {p.up, p.down, p.left, p.right, p.jump, p.action})
        h.add(input);
    for (CellType probe : {p.feet_right, p.feet_left, p.head_right, p.head_left, p.wall_left_low, p.wall_right_low,
                           p.wall_left_high, p.wall_right_high})
        h.add(static_cast<int32_t>(probe));
    h.add(p.facing);
    h.add(p.jumping);
    h.add(p.wins);
}

// The indexes count from 1: the format is the second parameter, its values start at the third.
void append(std::string& out, const char* format, ...) REPLAY_PRINTF_FORMAT(2, 3);

void append(std::string& out, const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    // At most 255 characters and the closing zero are written; a longer result is cut there.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

std::string probe_chars(const Player& p)
{
    std::string s;
    for (CellType probe : {p.feet_right, p.feet_left, p.head_right, p.head_left, p.wall_left_low, p.wall_right_low,
                           p.wall_left_high, p.wall_right_high})
        s += cell_symbol(probe);
    return s;
}

std::string input_chars(const Player& p)
{
    std::string s;
    const bool inputs[] = {p.up, p.down, p.left, p.right, p.jump, p.action};
    // Each input keeps its place, with a dash when it is not held: up and action together give
    // "u----a".
    for (int i = 0; i < 6; ++i)
        s += inputs[i] ? "udlrja"[i] : '-';
    return s;
}

}   // namespace

uint64_t world_hash()
{
    Hasher h;
    const Field& field = *game_field;
    for (const Cell& cell : field.cells) {
        h.add(static_cast<int32_t>(cell.type));
        h.add(cell.item);
    }
    h.add(field.camera);
    h.add(field.shake_offset);
    h.add(field.shake_timer);
    // The count goes in ahead of the blocks, marking where their words end and the players' begin.
    h.add(static_cast<uint32_t>(block_list.size()));
    for (std::size_t i = 0; i < block_list.size(); ++i) {
        const Block& b = block_list[i];
        add_entity(h, b);
        h.add(b.target_x);
        h.add(static_cast<int32_t>(b.type));
        h.add(static_cast<int32_t>(b.state));
    }
    for (const Player* p : players)
        add_player(h, *p);
    return h.value;
}

std::string world_text()
{
    std::string out;
    const Field& field = *game_field;
    // Nine significant digits tell any two different float values apart, so a difference in the
    // last bit still shows in the text.
    append(out, "field camera %d shake_offset %.9g shake_timer %.9g\n", field.camera, field.shake_offset,
           field.shake_timer);
    // The highest row is printed first and row 0 last.
    for (int row = FIELD_ROWS - 1; row >= 0; --row) {
        std::string cells;
        for (int col = 0; col < FIELD_COLUMNS; ++col)
            cells += cell_symbol(field.at(col, row).type);
        append(out, "row %2d %s\n", row, cells.c_str());
    }
    std::string items;
    // Only cells that hold an item are listed, column by column: item 5 at column 3, row 2 adds "
    // 3,2=5".
    for (int col = 0; col < FIELD_COLUMNS; ++col)
        for (int row = 0; row < FIELD_ROWS; ++row)
            if (field.at(col, row).item != NO_ITEM)
                append(items, " %d,%d=%d", col, row, field.at(col, row).item);
    append(out, "items%s\n", items.c_str());
    for (std::size_t i = 0; i < block_list.size(); ++i) {
        const Block& b = block_list[i];
        append(out, "block %zu type %c state %d pos %.9g %.9g cell %d %d vel %.9g %.9g target_x %d\n", i,
               cell_symbol(b.type), static_cast<int>(b.state), b.pos.x, b.pos.y, b.cell.col, b.cell.row, b.vel.x,
               b.vel.y, b.target_x);
    }
    // Players are numbered from 1 in the text, so players[0] is "player 1", while blocks keep
    // their index from 0.
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        const Player& p = *players[i];
        append(out, "player %d pos %.9g %.9g cell %d %d vel %.9g %.9g target %d %d facing %d state %d\n", i + 1,
               p.pos.x, p.pos.y, p.cell.col, p.cell.row, p.vel.x, p.vel.y, p.target.col, p.target.row, p.facing,
               static_cast<int>(p.state));
        append(out,
               "player %d spin %d stun_timer %d stun_row %d carrying %d latch %d jumping %d jump_sound %d "
               "controller %d wins %d inputs %s probes %s\n",
               i + 1, p.spin, p.stun_timer, p.stun_row, p.carrying, p.action_latch, p.jumping, p.jump_sound_pending,
               static_cast<int>(p.controller), p.wins, input_chars(p).c_str(), probe_chars(p).c_str());
    }
    return out;
}
