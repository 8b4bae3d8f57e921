#ifndef REPLAY_EXIT_STATUS_H
#define REPLAY_EXIT_STATUS_H

// The replay runner's exit statuses. A frames run that SIGINT or SIGTERM
// stops ends by that signal instead, once its folder is removed.
constexpr int RUN_OK = 0;
constexpr int RUN_DIFFERS = 1;    // the run differs from the expected log
constexpr int RUN_UNUSABLE = 2;   // the arguments, input, assets, display or output folder cannot be used

#endif
