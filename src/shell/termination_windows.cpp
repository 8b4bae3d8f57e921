#include "shell/termination.h"

#include <windows.h>

#include <csignal>

// Runs on a thread of its own that the system starts for a console event.
static BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT: note_kill(SIGINT); return TRUE;
    case CTRL_BREAK_EVENT: note_kill(SIGBREAK); return TRUE;
    default:
        // The console closes (or the session ends): the system ends the
        // program as soon as this returns, or a few seconds on; the main
        // flow's next poll gives the desktop's mode back before that.
        note_kill(SIGTERM);
        Sleep(INFINITE);
        return TRUE;
    }
}

void watch_kills() { SetConsoleCtrlHandler(on_console_event, TRUE); }

// With the status Windows gives a console program that Ctrl-C ends.
void end_by_signal(int)
{
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}
