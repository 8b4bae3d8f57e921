// Presses a window's close button the way a window manager does: sends the
// WM_PROTOCOLS / WM_DELETE_WINDOW client message to every window with the
// given name. Under Xvfb there is no window manager to do it. With
// --ask-window-manager it asks the window manager (a Wayland compositor's,
// under Xwayland) to close each of those windows instead, as a task bar or
// an overview does (EWMH's _NET_CLOSE_WINDOW), so that the request passes
// through it.
// Usage: close_window [--ask-window-manager] NAME. Exit status 0 when at
// least one window got it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

static bool ask_window_manager = false;

static void send_close_request(Display* display, Window window)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    if (ask_window_manager) {
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;   // from a pager or task bar: a player's request
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
}

static int send_close(Display* display, Window window, const char* name)
{
    int sent = 0;
    char* window_name = nullptr;
    if (XFetchName(display, window, &window_name) && window_name) {
        if (strcmp(window_name, name) == 0) {
            send_close_request(display, window);
            ++sent;
        }
        XFree(window_name);
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i)
            sent += send_close(display, children[i], name);
        if (children)
            XFree(children);
    }
    return sent;
}

int main(int argc, char** argv)
{
    ask_window_manager = argc == 3 && strcmp(argv[1], "--ask-window-manager") == 0;
    if (argc != (ask_window_manager ? 3 : 2)) {
        fprintf(stderr, "usage: close_window [--ask-window-manager] NAME\n");
        return 2;
    }
    const char* name = argv[argc - 1];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "close_window: cannot open the display\n");
        return 2;
    }
    const int sent = send_close(display, DefaultRootWindow(display), name);
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0)
        fprintf(stderr, "close_window: no window named %s\n", name);
    return sent > 0 ? 0 : 1;
}
