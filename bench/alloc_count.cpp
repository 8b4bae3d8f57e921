#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own allocator entry points, under the names it exports beside
// malloc, so that the wrappers below can count and pass every call on.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}

static std::atomic<unsigned long> calls{0};

unsigned long allocation_calls() { return calls.load(std::memory_order_relaxed); }

extern "C" void* malloc(std::size_t size)
{
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, std::size_t size)
{
    calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}

// operator new counts itself and allocates through __libc_malloc, so one
// new is one call, not two.
static void* counted_new(std::size_t size)
{
    calls.fetch_add(1, std::memory_order_relaxed);
    void* block = __libc_malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return counted_new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
