/*
 * Plain memory operations that the benchmarks time beside the game's drawing.
 */
#include "proxies.h"

#include <cstring>

void masked_copy(const uint16_t* __restrict src, uint16_t* __restrict dst, std::size_t n, uint16_t mask)
{
    for (std::size_t i = 0; i < n; ++i) {
        const uint16_t pixel = src[i];
        // Masked pixels store dst's own value back, so every element is written; the buffers must
        // not overlap.
        dst[i] = pixel == mask ? dst[i] : pixel;
    }
}

void copy_bytes(void* dst, const void* src, std::size_t n) { std::memcpy(dst, src, n); }

void fill_bytes(void* dst, int value, std::size_t n) { std::memset(dst, value, n); }

void touch(const void* data) { asm volatile("" : : "r"(data) : "memory"); }
