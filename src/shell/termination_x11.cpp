#include "shell/termination.h"

#include <X11/Xlib.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

static constexpr int KILLS[] = {SIGTERM, SIGINT, SIGQUIT, SIGHUP};

// Every kill is blocked in the main flow before any other thread starts, and
// so in every thread (the library's block all signals besides); the watcher
// takes them with sigwait. The library's X11 driver installs handlers of its
// own for SIGTERM, SIGINT and SIGQUIT in allegro_init, over the disposition
// the program was started with, SIG_IGN too; one of them shuts the library
// down inside the signal and crashes. A kill that was ignored at the start
// is blocked all the same, so that it never reaches those handlers, and the
// watcher drops it: it stays ignored from the first instruction on, where a
// SIG_IGN set back after allegro_init would leave the library's handler in
// place during allegro_init itself.
static sigset_t kills;
// The kills that were ignored when the program started.
static sigset_t ignored;
// The main flow's mask before that, which a child process gets back.
static sigset_t started_mask;
static pid_t program_pid;

static void* watch(void*)
{
    for (;;) {
        int signal_number = 0;
        if (sigwait(&kills, &signal_number) == 0 && !sigismember(&ignored, signal_number))
            note_kill(signal_number);
    }
}

// Runs in a child process between fork and exec: the library's message box
// forks xmessage and waits for it. The child takes kills as the program was
// started to, and is killed when the program ends, so that a kill ending the
// program while the box is up takes the box with it. A kill ignored at the
// start is ignored again: here it has the library's handler, which exec
// would turn into the default action.
static void in_child()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal_number : KILLS)
        if (sigismember(&ignored, signal_number))
            sigaction(signal_number, &ignore, nullptr);
    pthread_sigmask(SIG_SETMASK, &started_mask, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended before the line above.
    if (getppid() != program_pid)
        _exit(EXIT_FAILURE);
}

// Xlib calls this when the connection to the X server breaks and ends the
// process if it returns; exit would run the library's teardown, which waits
// for ever on the display that is gone. Nothing of the display is left to
// give back.
static int on_display_lost(Display*)
{
    const int signal_number = caught_kill();
    end_by_signal(signal_number != 0 ? signal_number : SIGHUP);
}

void watch_kills()
{
    sigemptyset(&kills);
    sigemptyset(&ignored);
    for (const int signal_number : KILLS) {
        sigaddset(&kills, signal_number);
        struct sigaction action {};
        if (sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
            sigaddset(&ignored, signal_number);
    }
    // A write to the display's connection after the X server has gone
    // raises SIGPIPE, whose default action would end the program (status
    // 141) before Xlib reports the broken connection. Blocked in every
    // thread, the write fails with EPIPE instead and on_display_lost ends
    // the program as the display's end does.
    sigset_t broken_pipe;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe, &started_mask);
    pthread_sigmask(SIG_BLOCK, &kills, nullptr);
    program_pid = getpid();
    pthread_t watcher;
    if (pthread_create(&watcher, nullptr, watch, nullptr) == 0) {
        pthread_detach(watcher);
        pthread_atfork(nullptr, nullptr, in_child);
    } else {
        // Without a watcher the kills are left to the library's handlers,
        // but for those ignored at the start: blocked, they do nothing.
        sigset_t without_watcher = started_mask;
        sigaddset(&without_watcher, SIGPIPE);
        sigorset(&without_watcher, &without_watcher, &ignored);
        pthread_sigmask(SIG_SETMASK, &without_watcher, nullptr);
    }
    XSetIOErrorHandler(on_display_lost);
}

void end_by_signal(int signal_number)
{
    std::signal(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal_number);
    // Not reached: the default action of every kill ends the process.
    _exit(128 + signal_number);
}
