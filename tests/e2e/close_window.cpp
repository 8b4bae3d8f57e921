// Presses a window's close button the way a window manager does: sends the
// WM_PROTOCOLS / WM_DELETE_WINDOW client message to every window with the
// given name. Under Xvfb there is no window manager to do it.
// Usage: close_window NAME. Exit status 0 when at least one window got it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

static int send_close(Display* display, Window window, const char* name)
{
    int sent = 0;
    char* window_name = nullptr;
    if (XFetchName(display, window, &window_name) && window_name) {
        if (strcmp(window_name, name) == 0) {
            XEvent event;
            memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, window, False, NoEventMask, &event);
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
    if (argc != 2) {
        fprintf(stderr, "usage: close_window NAME\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "close_window: cannot open the display\n");
        return 2;
    }
    const int sent = send_close(display, DefaultRootWindow(display), argv[1]);
    XSync(display, False);
    XCloseDisplay(display);
    if (sent == 0)
        fprintf(stderr, "close_window: no window named %s\n", argv[1]);
    return sent > 0 ? 0 : 1;
}
