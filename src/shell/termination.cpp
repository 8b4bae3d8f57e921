#include "shell/termination.h"

#include <allegro.h>

#include <atomic>
#include <cstdlib>

// The first kill caught, 0 while none is.
static std::atomic<int> kill_signal{0};
// Set while the main flow does not poll: a message box is up, or the library
// has been shut down at exit. The main flow sets it and then reads
// kill_signal, the watcher the other way round; with both in one order
// (sequentially consistent), at least one of them sees the other's store,
// so no kill is left waiting for a poll that never comes.
static std::atomic<bool> main_flow_waits{false};

void note_kill(int signal_number)
{
    int none = 0;
    kill_signal.compare_exchange_strong(none, signal_number);
    if (main_flow_waits.load())
        end_by_signal(kill_signal.load());
}

int caught_kill() { return kill_signal.load(); }

// Registered before the library's exit handler, so it runs after it: the
// desktop's mode is back and the main flow polls no more.
static void end_if_killed_at_exit()
{
    main_flow_waits.store(true);
    if (const int signal_number = kill_signal.load())
        end_by_signal(signal_number);
}

void catch_termination()
{
    std::atexit(end_if_killed_at_exit);
    watch_kills();
}

void end_if_killed()
{
    const int signal_number = kill_signal.load();
    if (signal_number == 0)
        return;
    allegro_exit();
    end_by_signal(signal_number);
}

void begin_message_box()
{
    main_flow_waits.store(true);
    if (const int signal_number = kill_signal.load())
        end_by_signal(signal_number);
}

void end_message_box() { main_flow_waits.store(false); }
