#include "proxies.h"

void masked_copy(const uint16_t* __restrict src, uint16_t* __restrict dst, std::size_t n, uint16_t mask)
{
    for (std::size_t i = 0; i < n; ++i) {
        const uint16_t pixel = src[i];
        dst[i] = pixel == mask ? dst[i] : pixel;
    }
}

void touch(const void* data) { asm volatile("" : : "r"(data) : "memory"); }
