#ifndef REPLAY_STATE_TEXT_H
#define REPLAY_STATE_TEXT_H

#include <cstdint>
#include <string>

// The whole world state of a running game, as a hash and as plain text, for
// replay logs. Both read game_field (every cell's type and item, camera,
// shake offset and timer), block_list (every block's members, in list
// order) and both players (every member, wins included). Nothing is written.

// 64-bit FNV-1a over the state above; floats enter by their bit patterns, so
// equal hashes mean bit-identical states.
uint64_t world_hash();

// The same state as readable text, several lines, each ending in '\n'. The
// format is described in replay/README.md.
std::string world_text();

#endif
