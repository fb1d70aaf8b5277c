#!/usr/bin/python3
"""What other programs do on the X display, for the desktop scenes.

Usage: desktop-acts.py late-window X Y W H   a program's window at X,Y (W x H), made now and
                                             mapped once the process gets SIGUSR1; it lives
                                             until killed
       desktop-acts.py show-desktop on|off   asks the window manager to show the desktop,
                                             or to end that, as a pager does
"""
import signal
import sys

from Xlib import X, display, protocol


def late_window(x, y, w, h):
    # Held from the start, so that a signal sent once the window exists waits for sigwait.
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR1})
    conn = display.Display()
    screen = conn.screen()
    window = screen.root.create_window(x, y, w, h, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                                       background_pixel=screen.white_pixel,
                                       event_mask=X.StructureNotifyMask)
    window.set_wm_name("late window")
    window.set_wm_class("late", "Late")
    window.set_wm_normal_hints(flags=1 | 4 | 8, min_width=w, min_height=h)  # USPosition, PPosition, PSize
    window.set_wm_hints(flags=1, input=1)
    conn.sync()
    signal.sigwait({signal.SIGUSR1})
    window.map()
    conn.flush()
    while True:
        conn.next_event()


def show_desktop(on):
    conn = display.Display()
    root = conn.screen().root
    atom = conn.intern_atom("_NET_SHOWING_DESKTOP")
    message = protocol.event.ClientMessage(window=root, client_type=atom, data=(32, [1 if on else 0, 0, 0, 0, 0]))
    root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    conn.flush()


if __name__ == "__main__":
    if sys.argv[1] == "late-window":
        late_window(*map(int, sys.argv[2:6]))
    elif sys.argv[1] == "show-desktop":
        show_desktop(sys.argv[2] == "on")
    else:
        sys.exit(__doc__)
