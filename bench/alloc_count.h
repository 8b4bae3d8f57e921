#ifndef BENCH_ALLOC_COUNT_H
#define BENCH_ALLOC_COUNT_H

// Calls of the global operator new (every form) and of malloc, calloc and
// realloc made by this program since it started, the library's included.
unsigned long allocation_calls();

#endif
