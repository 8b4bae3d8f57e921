#include "shell/full_screen.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>
#include <allegro.h>
#include <dlfcn.h>
#include <xalleg.h>

#include <cstring>

#include "common/grid.h"

// Xwayland names itself as the monitor of its mode-switching extension,
// which the library's full screen needs anyway (Xwayland 22 has no
// extension of its own to ask for).
static bool on_xwayland(Display* display, int screen_number)
{
    int event_base = 0;
    int error_base = 0;
    if (!XF86VidModeQueryExtension(display, &event_base, &error_base))
        return false;
    XF86VidModeMonitor monitor{};
    if (!XF86VidModeGetMonitor(display, screen_number, &monitor))
        return false;
    const bool xwayland = monitor.model && std::strcmp(monitor.model, "XWAYLAND") == 0;
    XFree(monitor.vendor);
    XFree(monitor.model);
    XFree(monitor.hsync);
    XFree(monitor.vsync);
    return xwayland;
}

// The library grabs the pointer for its full screen with the pointer
// confined to its window, and nothing else calls XGrabPointer in the game.
// Under Xwayland a confinement becomes the compositor's pointer constraint
// on an override-redirect surface, which GNOME's compositor (mutter 43)
// does not survive: it crashes, and takes the session's Xwayland and every
// X client with it. The game reads no pointer, so under Xwayland the grab is
// made without the confinement; on every other server the call is the
// library's own (on Xorg the confinement keeps the pointer from panning the
// 640 x 480 mode across a larger desktop). This definition stands in for
// Xlib's in the program, so that the library's call reaches it.
extern "C" __attribute__((visibility("default"))) int XGrabPointer(Display* display, Window grab_window,
                                                                   Bool owner_events, unsigned int event_mask,
                                                                   int pointer_mode, int keyboard_mode,
                                                                   Window confine_to, Cursor cursor, Time time)
{
    using GrabPointer = int (*)(Display*, Window, Bool, unsigned int, int, int, Window, Cursor, Time);
    static const auto xlib_grab = reinterpret_cast<GrabPointer>(dlsym(RTLD_NEXT, "XGrabPointer"));
    if (!xlib_grab)
        return GrabNotViewable;
    if (confine_to != None && on_xwayland(display, DefaultScreen(display)))
        confine_to = None;
    return xlib_grab(display, grab_window, owner_events, event_mask, pointer_mode, keyboard_mode, confine_to, cursor,
                     time);
}

// The smallest of the server's modes that holds the picture and has the
// shape of the desktop's mode `desktop`; null when none has.
static XF86VidModeModeInfo* mode_of_shape(const XF86VidModeModeInfo& desktop)
{
    XF86VidModeModeInfo* best = nullptr;
    for (int i = 0; i < _xwin.num_modes; ++i) {
        XF86VidModeModeInfo* mode = _xwin.modesinfo[i];
        const bool holds = mode->hdisplay >= SCREEN_WIDTH && mode->vdisplay >= SCREEN_HEIGHT;
        const bool same_shape = mode->hdisplay * desktop.vdisplay == mode->vdisplay * desktop.hdisplay;
        if (holds && same_shape && (!best || mode->hdisplay < best->hdisplay))
            best = mode;
    }
    return best;
}

// Xwayland shows an emulated mode by scaling its rectangle of the
// full-screen window over the whole output: a 640 x 480 mode on a 16:9
// output is stretched. A mode of the output's shape is scaled evenly, and
// the library's drawing window, moved to its middle, keeps its shape. The
// library switched to 640 x 480 and remembers the desktop's mode to give
// back; without that (no mode switching) there is nothing to change.
static void keep_shape(Display* display)
{
    const XF86VidModeModeInfo* desktop = _xwin.orig_modeinfo;
    if (!desktop)
        return;
    XF86VidModeModeInfo* mode = mode_of_shape(*desktop);
    if (!mode || (mode->hdisplay == SCREEN_WIDTH && mode->vdisplay == SCREEN_HEIGHT))
        return;
    if (!XF86VidModeSwitchToMode(display, _xwin.screen, mode))
        return;
    XMoveWindow(display, _xwin.window, (mode->hdisplay - SCREEN_WIDTH) / 2, (mode->vdisplay - SCREEN_HEIGHT) / 2);
}

// The X server's time now: that of a property change on the library's
// managed window, whose events the library selects. The main flow waits for
// it while the library's thread, which otherwise reads the display's
// events, is held out by the screen's lock.
static Time server_time(Display* display)
{
    const Atom stamp = XInternAtom(display, "SNOWRACE_TIME", False);
    XChangeProperty(display, _xwin.wm_window, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XIfEvent(
        display, &event,
        [](Display*, XEvent* candidate, XPointer wanted) {
            return static_cast<Bool>(candidate->type == PropertyNotify && candidate->xproperty.window == _xwin.wm_window
                                     && candidate->xproperty.atom == *reinterpret_cast<Atom*>(wanted));
        },
        reinterpret_cast<XPointer>(const_cast<Atom*>(&stamp)));
    return event.xproperty.time;
}

// A compositor gives the keyboard to the X clients only through the windows
// it manages: the keyboard grab the library holds takes every key to the
// game once the compositor has activated one of the game's windows. The
// managed window stays beneath the override-redirect one that shows the
// picture (it was made before it), so nothing of it shows, but it carries
// the game's name and icon to the compositor's task list, and its close
// button (in an overview or a task bar) reaches the library's close hook.
// The request to activate it (EWMH's _NET_ACTIVE_WINDOW, from an
// application) stands for a player who just started the game from a
// Wayland terminal or a menu, where the compositor would otherwise keep
// the focus where it was.
static void take_keyboard(Display* display)
{
    const Window root = RootWindow(display, _xwin.screen);
    XMapWindow(display, _xwin.wm_window);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = _xwin.wm_window;
    request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;   // from an application
    request.xclient.data.l[1] = static_cast<long>(server_time(display));
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
}

// The number of bits set in `mask`.
static int bits(unsigned long mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// The screens on which the library shows the game's 16-bit colours right:
// true colour with 5, 6 and 5 bits of red, green and blue (16 bits a pixel)
// or 8 bits of each (24 and 32). On a 15-bit screen it copies the 16-bit
// pixels unconverted; on one with a palette it needs a palette the game
// never sets.
static bool shows_colours(const Visual& visual)
{
    if (visual.c_class != TrueColor)
        return false;
    const int red = bits(visual.red_mask);
    const int green = bits(visual.green_mask);
    const int blue = bits(visual.blue_mask);
    return (red == 5 && green == 6 && blue == 5) || (red == 8 && green == 8 && blue == 8);
}

bool finish_full_screen()
{
    Display* display = _xwin.display;
    if (!display || !_xwin.visual)
        return true;
    if (!shows_colours(*_xwin.visual))
        return false;
    if (_xwin.fs_window == None)
        return true;
    // The library's own thread handles the display's events: the screen's
    // lock keeps it out while the windows change.
    acquire_screen();
    if (on_xwayland(display, _xwin.screen)) {
        keep_shape(display);
        take_keyboard(display);
        XSync(display, False);
    }
    release_screen();
    return true;
}
