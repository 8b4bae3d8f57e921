#include "shell/timing.h"

std::atomic<int> tick_counter{0};
std::atomic<int> settle_counter{0};
std::atomic<bool> quit_requested{false};

void ticker()
{
    ++tick_counter;
    ++settle_counter;
}

void on_close_button() { quit_requested = true; }
