#!/usr/bin/python3
"""What other programs do on the X display, for the desktop scenes.

Usage: desktop-acts.py late-window X Y W H   a program's window at X,Y (W x H), made now and
                                             mapped once the process gets SIGUSR1; it lives
                                             until killed
       desktop-acts.py show-desktop on|off   asks the window manager to show the desktop,
                                             or to end that, as a pager does
       desktop-acts.py ask-activation WINDOW asks the window manager to make WINDOW active as
                                             its program does from the background (source 1,
                                             a time long past), then waits until the window
                                             manager has answered: prints "granted" when it
                                             names WINDOW active, "refused" when it marks it
                                             as demanding attention instead
       desktop-acts.py await-activation-request WINDOW
                                             prints "listening" once it hears what is sent to
                                             the root window, then waits until a program asks
                                             the window manager to make WINDOW active as the
                                             user's own request (source 2): "asked" and the
                                             request's time (0 for "now")
       desktop-acts.py caught-up WINDOW [MS]  returns once the program of WINDOW has handled
                                             every event that reached it before this call and
                                             what those made it do at once (it answers two
                                             pings in turn, as a window manager sends them);
                                             with MS, then once it has also run on for MS
                                             milliseconds after that (two pings more): an
                                             animation of that length that the events started
                                             has ended
       desktop-acts.py wm-caught-up          returns once the window manager has handled every
                                             event that reached it before this call: it answers
                                             a request for a new window's frame extents (EWMH's
                                             _NET_REQUEST_FRAME_EXTENTS), which it takes in turn
       desktop-acts.py mark-property WINDOW  sets a property of WINDOW, so that a program
                                             that hears WINDOW's property changes (xev) prints
                                             it after every event it got before
       desktop-acts.py pointer-root-after WINDOW PROGRAM
                                             prints "listening", then once WINDOW is unmapped
                                             and PROGRAM has the keyboard (or 30 s on), gives
                                             the keyboard to the pointer (PointerRoot), as a
                                             window manager whose focus follows the pointer
                                             does as a grab ends; prints "moved"
       desktop-acts.py input-probe SECONDS   maps a program's window under the pointer and waits
                                             up to SECONDS until the window manager gives it
                                             the keyboard (then "handles input"); prints where
                                             the pointer and the keyboard are when it does not
       desktop-acts.py input-whereabouts     prints where the pointer and the keyboard are
       desktop-acts.py mark-virtual-root WINDOW MARK
                                             marks WINDOW as a virtual root with MARK alone:
                                             "none", "WM_VIRTUALROOT" (as ctwm does),
                                             "__SWM_VROOT", "_NET_VIRTUAL_ROOTS" (named on the
                                             root window) or "_NET_SUPPORTED" (named there and
                                             listed in _NET_SUPPORTED)
"""
import select
import signal
import sys
import time

from Xlib import X, Xatom, display, protocol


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


def answer_to_activation(conn, window):
    root = conn.screen().root
    active = root.get_full_property(conn.intern_atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW)
    if active is not None and len(active.value) > 0 and active.value[0] == window.id:
        return "granted"
    state = window.get_full_property(conn.intern_atom("_NET_WM_STATE"), Xatom.ATOM)
    if state is not None and conn.intern_atom("_NET_WM_STATE_DEMANDS_ATTENTION") in state.value:
        return "refused"
    return None


def ask_activation(window_id):
    conn = display.Display()
    root = conn.screen().root
    window = conn.create_resource_object("window", window_id)
    root.change_attributes(event_mask=X.PropertyChangeMask)
    window.change_attributes(event_mask=X.PropertyChangeMask)
    source_application, long_past = 1, 1
    message = protocol.event.ClientMessage(window=window, client_type=conn.intern_atom("_NET_ACTIVE_WINDOW"),
                                           data=(32, [source_application, long_past, 0, 0, 0]))
    root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    conn.sync()
    # The deadline only bounds a window manager that never answers.
    deadline = time.monotonic() + 30
    while (answer := answer_to_activation(conn, window)) is None:
        while conn.pending_events():
            conn.next_event()
        if time.monotonic() > deadline:
            sys.exit("ask-activation: the window manager did not answer")
        select.select([conn], [], [], 1)
    print(answer)


def await_activation_request(window_id):
    conn = display.Display()
    root = conn.screen().root
    atom = conn.intern_atom("_NET_ACTIVE_WINDOW")
    # A request sent to the root window reaches every client that hears its substructure.
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    conn.sync()
    print("listening", flush=True)
    source_user = 2
    # The deadline only bounds a program that never asks.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        while conn.pending_events():
            event = conn.next_event()
            if (event.type == X.ClientMessage and event.client_type == atom and event.window.id == window_id
                    and event.data[1][0] == source_user):
                print("asked", event.data[1][1], flush=True)
                return
        select.select([conn], [], [], 1)
    sys.exit("await-activation-request: nothing asked for the window")


def answers_ping(conn, window, stamp):
    # The program answers by sending the ping back to the root window, as it answers the
    # window manager (Qt sends it to those who hear the root window's structure).
    root = conn.screen().root
    protocols, ping = conn.intern_atom("WM_PROTOCOLS"), conn.intern_atom("_NET_WM_PING")
    message = protocol.event.ClientMessage(window=window, client_type=protocols,
                                           data=(32, [ping, stamp, window.id, 0, 0]))
    window.send_event(message, event_mask=0)
    conn.flush()
    # The deadline only bounds a program that never answers.
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        while conn.pending_events():
            event = conn.next_event()
            if (event.type == X.ClientMessage and event.client_type == protocols and event.data[1][0] == ping
                    and event.data[1][1] == stamp and event.data[1][2] == window.id):
                return
        select.select([conn], [], [], 1)
    sys.exit("caught-up: the program did not answer a ping")


def caught_up(window_id, milliseconds):
    conn = display.Display()
    window = conn.create_resource_object("window", window_id)
    conn.screen().root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    conn.sync()
    # The first answer comes once the program has read what reached it before; the second
    # once it has also handled that (it may hand what it read on within its loop's turn).
    stamps = iter(range(1, 5))
    for _ in range(2):
        answers_ping(conn, window, next(stamps))
    if milliseconds > 0:
        time.sleep(milliseconds / 1000.0)
        for _ in range(2):
            answers_ping(conn, window, next(stamps))


def wm_caught_up():
    conn = display.Display()
    screen = conn.screen()
    # Never mapped: the window manager only tells what frame it would give it.
    window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                                       event_mask=X.PropertyChangeMask)
    extents = conn.intern_atom("_NET_FRAME_EXTENTS")
    message = protocol.event.ClientMessage(window=window, client_type=conn.intern_atom("_NET_REQUEST_FRAME_EXTENTS"),
                                           data=(32, [0, 0, 0, 0, 0]))
    screen.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    conn.flush()
    # The deadline only bounds a window manager that never answers.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        while conn.pending_events():
            event = conn.next_event()
            if event.type == X.PropertyNotify and event.atom == extents:
                window.destroy()
                conn.sync()
                return
        select.select([conn], [], [], 1)
    sys.exit("wm-caught-up: the window manager did not answer")


def mark_property(window_id):
    conn = display.Display()
    window = conn.create_resource_object("window", window_id)
    window.change_property(conn.intern_atom("_BRIMLET_TEST_MARK"), Xatom.CARDINAL, 32, [int(time.time())])
    conn.sync()


def window_named(conn, window_id):
    """WINDOW (NAME), NAME (or else class) from the window or from the program's window in its frame."""
    if window_id in (X.NONE, X.PointerRoot):
        return {X.NONE: "no window", X.PointerRoot: "PointerRoot"}[window_id]
    window = conn.create_resource_object("window", window_id)

    def label(of):
        wm_class = of.get_wm_class()
        return of.get_wm_name() or (wm_class[1] if wm_class else None)

    try:
        name = label(window) or next(filter(None, map(label, window.query_tree().children)), None)
    except Exception:
        name = "gone"
    return "0x%x (%s)" % (window_id, name or "unnamed")


def resource_id(window):
    """The id of a window the server names: a window, or PointerRoot or None as a number."""
    return window if isinstance(window, int) else window.id


def input_whereabouts(conn):
    pointer = conn.screen().root.query_pointer()
    return "the pointer is at %d,%d over %s; the keyboard is on %s" % (
        pointer.root_x, pointer.root_y, window_named(conn, resource_id(pointer.child)),
        window_named(conn, resource_id(conn.get_input_focus().focus)))


def has_the_keyboard(conn, window):
    return resource_id(conn.get_input_focus().focus) == window.id


def pointer_root_after(window_id, program_id):
    conn = display.Display()
    window = conn.create_resource_object("window", window_id)
    window.change_attributes(event_mask=X.StructureNotifyMask)
    conn.sync()
    print("listening", flush=True)
    # The deadline only bounds a window that never goes, or a keyboard that never comes.
    deadline = time.monotonic() + 30
    unmapped = window.get_attributes().map_state == X.IsUnmapped
    while time.monotonic() < deadline and not (unmapped and resource_id(conn.get_input_focus().focus) == program_id):
        while conn.pending_events():
            event = conn.next_event()
            unmapped = unmapped or event.type in (X.UnmapNotify, X.DestroyNotify)
        select.select([conn], [], [], 0.05)
    conn.set_input_focus(X.PointerRoot, X.RevertToPointerRoot, X.CurrentTime)
    conn.sync()
    print("moved", flush=True)


def input_probe(seconds):
    conn = display.Display()
    screen = conn.screen()
    pointer = screen.root.query_pointer()
    side = 120
    window = screen.root.create_window(max(pointer.root_x - side // 2, 0), max(pointer.root_y - side // 2, 0), side,
                                       side, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
                                       background_pixel=screen.white_pixel, event_mask=X.FocusChangeMask)
    window.set_wm_name("input probe")
    window.set_wm_class("probe", "Probe")
    window.set_wm_normal_hints(flags=1 | 4 | 8, min_width=side, min_height=side)  # USPosition, PPosition, PSize
    window.set_wm_hints(flags=1, input=1)
    window.map()
    conn.sync()
    deadline = time.monotonic() + seconds
    while not has_the_keyboard(conn, window):
        if time.monotonic() > deadline:
            sys.exit("input-probe: the window manager gave a window under the pointer no keyboard in %d s: %s"
                     % (seconds, input_whereabouts(conn)))
        while conn.pending_events():
            conn.next_event()
        select.select([conn], [], [], 0.1)
    window.destroy()
    conn.sync()
    print("handles input")


def mark_virtual_root(window_id, mark):
    conn = display.Display()
    root = conn.screen().root
    window = conn.create_resource_object("window", window_id)
    for name in ("WM_VIRTUALROOT", "__SWM_VROOT"):
        window.delete_property(conn.intern_atom(name))
    named, listed = conn.intern_atom("_NET_VIRTUAL_ROOTS"), conn.intern_atom("_NET_SUPPORTED")
    root.delete_property(named)
    supported = root.get_full_property(listed, Xatom.ATOM)
    supported = [atom for atom in (supported.value if supported is not None else []) if atom != named]
    if mark == "WM_VIRTUALROOT":
        window.change_property(conn.intern_atom(mark), Xatom.STRING, 8, b"Yes")
    elif mark == "__SWM_VROOT":
        window.change_property(conn.intern_atom(mark), Xatom.WINDOW, 32, [window_id])
    elif mark in ("_NET_VIRTUAL_ROOTS", "_NET_SUPPORTED"):
        root.change_property(named, Xatom.WINDOW, 32, [window_id])
        if mark == "_NET_SUPPORTED":
            supported.append(named)
    elif mark != "none":
        sys.exit(__doc__)
    root.change_property(listed, Xatom.ATOM, 32, supported)
    conn.sync()


if __name__ == "__main__":
    if sys.argv[1] == "late-window":
        late_window(*map(int, sys.argv[2:6]))
    elif sys.argv[1] == "show-desktop":
        show_desktop(sys.argv[2] == "on")
    elif sys.argv[1] == "ask-activation":
        ask_activation(int(sys.argv[2], 0))
    elif sys.argv[1] == "await-activation-request":
        await_activation_request(int(sys.argv[2], 0))
    elif sys.argv[1] == "caught-up":
        caught_up(int(sys.argv[2], 0), int(sys.argv[3]) if len(sys.argv) > 3 else 0)
    elif sys.argv[1] == "wm-caught-up":
        wm_caught_up()
    elif sys.argv[1] == "mark-property":
        mark_property(int(sys.argv[2], 0))
    elif sys.argv[1] == "pointer-root-after":
        pointer_root_after(int(sys.argv[2], 0), int(sys.argv[3], 0))
    elif sys.argv[1] == "input-probe":
        input_probe(int(sys.argv[2]))
    elif sys.argv[1] == "input-whereabouts":
        print(input_whereabouts(display.Display()))
    elif sys.argv[1] == "mark-virtual-root":
        mark_virtual_root(int(sys.argv[2], 0), sys.argv[3])
    else:
        sys.exit(__doc__)
