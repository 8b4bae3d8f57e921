/*
 * Defines the shared counters and flags, zero or false at start.
 */
#include "shell/counters.h"

std::atomic<int> tick_counter{0};
std::atomic<int> settle_counter{0};
std::atomic<bool> quit_requested{false};
bool round_over = false;
