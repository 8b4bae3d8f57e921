#ifndef BENCH_PROXIES_H
#define BENCH_PROXIES_H

#include <cstddef>
#include <cstdint>

// The machine's limit for the work the game does, on the same bytes.

// dst[i] = src[i] unless src[i] is the mask colour: a select, not a branch,
// compiled so that it vectorises. n pixels of 16 bits.
void masked_copy(const uint16_t* src, uint16_t* dst, std::size_t n, uint16_t mask);
// Keeps the compiler from dropping work whose result is not read.
void touch(const void* data);

#endif
