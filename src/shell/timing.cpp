/*
 * Two library callbacks hand ticks and the quit request to shared variables.
 */
#include "shell/timing.h"

#include "shell/counters.h"

void ticker()
{
    ++tick_counter;
    ++settle_counter;
}

void on_close_button() { quit_requested = true; }
