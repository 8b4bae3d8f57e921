#ifndef BENCH_PROXIES_H
#define BENCH_PROXIES_H

#include <cstddef>
#include <cstdint>

// The machine's limit for the work the game does, on the same bytes.

// dst[i] = src[i] unless src[i] is the mask colour: a select, not a branch,
// compiled so that it vectorises. n pixels of 16 bits.
void masked_copy(const uint16_t* src, uint16_t* dst, std::size_t n, uint16_t mask);
// The C library's memcpy and memset, called, never expanded inline: the
// compiler turns a copy of a known row length into a string instruction
// that is slower than the library's vector copy, and whose stores go on
// draining into whatever is timed next, so the frame was charged for them.
void copy_bytes(void* dst, const void* src, std::size_t n);
void fill_bytes(void* dst, int value, std::size_t n);
// Keeps the compiler from dropping work whose result is not read.
void touch(const void* data);

#endif
