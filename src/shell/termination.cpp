#include "shell/termination.h"

#include <allegro.h>

#include <csignal>

// The signal caught, 0 while none is; the handler does nothing else, as
// only that is safe in a signal handler.
static volatile std::sig_atomic_t caught_signal = 0;

static void on_kill(int signal_number) { caught_signal = signal_number; }

void catch_termination()
{
    std::signal(SIGTERM, on_kill);
    std::signal(SIGINT, on_kill);
}

void end_if_killed()
{
    const int signal_number = caught_signal;
    if (signal_number == 0)
        return;
    // allegro_exit puts back the handlers that were there before the
    // library's; the default one then ends the process by the signal.
    allegro_exit();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}
