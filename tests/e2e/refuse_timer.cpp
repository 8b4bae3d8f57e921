// Preloaded into the game by the start-up failure test alone, never built
// into it: makes the library's own timer set-up fail, as it fails on a
// machine out of threads or a program out of timer handlers. The game's call
// of install_timer comes here first and goes on to the library's, and
// REFUSE_TIMER says what goes wrong:
//   thread    while the library installs its timer, the C library refuses
//             to start a thread (EAGAIN), so the timer thread cannot start
//             and install_timer fails;
//   handlers  once the timer is installed, handlers of this library's own
//             take every free handler slot, so the game's install_int_ex
//             finds no room.
// Anything else leaves the timer alone.
#include <allegro.h>
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool refusing_threads = false;

bool mode_is(const char* wanted)
{
    const char* mode = std::getenv("REFUSE_TIMER");
    return mode && std::strcmp(mode, wanted) == 0;
}

// Never runs: each slot's handler is due once an hour.
void idle_handler(void*) {}

}   // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* arg)
{
    using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<CreateFunction>(dlsym(RTLD_NEXT, "pthread_create"));
    if (refusing_threads || !real)
        return EAGAIN;
    return real(thread, attributes, start, arg);
}

extern "C" int install_timer()
{
    using InstallFunction = int (*)();
    static const auto real = reinterpret_cast<InstallFunction>(dlsym(RTLD_NEXT, "install_timer"));
    if (!real)
        return -1;
    refusing_threads = mode_is("thread");
    const int result = real();
    refusing_threads = false;
    if (result == 0 && mode_is("handlers")) {
        // The library has a fixed number of slots; the bound only keeps a
        // library without one from looping for ever.
        for (std::intptr_t k = 1; k <= 1000; ++k)
            if (install_param_int_ex(idle_handler, reinterpret_cast<void*>(k), SECS_TO_TIMER(3600)) != 0)
                break;
    }
    return result;
}
