#!/usr/bin/python3
"""Types keys on the X display as a person would, each key pressed and released at once.

Usage: type-keys.py TEXT [DELAY_MS]   types TEXT ("\\n" as Return), DELAY_MS apart (40)
       type-keys.py --key KEYSYM     one key by its keysym name (Return, Escape, ...)

Each key's press and release go to the X server in one write, so that the server's own
key repeat cannot start between them however long this process waits for a core: on a busy
machine a typist that sends them apart (as xdotool does) gets repeats ("hhhhello") that no
person made.
"""
import sys
import time

from Xlib import X, XK, display
from Xlib.ext import xtest


def keycode_of(conn, name):
    keysym = XK.string_to_keysym(name)
    code = conn.keysym_to_keycode(keysym) if keysym else 0
    if not code:
        sys.exit(f"type-keys: no key for {name!r}")
    return code


def key_name(char):
    return {" ": "space", "\n": "Return"}.get(char, char)


def tap(conn, code):
    xtest.fake_input(conn, X.KeyPress, code)
    xtest.fake_input(conn, X.KeyRelease, code)
    conn.sync()


def main(argv):
    conn = display.Display()
    if len(argv) == 3 and argv[1] == "--key":
        tap(conn, keycode_of(conn, argv[2]))
        return
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    delay = (int(argv[2]) if len(argv) == 3 else 40) / 1000.0
    for char in argv[1]:
        tap(conn, keycode_of(conn, key_name(char)))
        time.sleep(delay)


if __name__ == "__main__":
    main(sys.argv)
