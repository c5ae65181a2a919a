#!/usr/bin/python3
"""Exits 0 when the element that has the keyboard focus in a program's window is named NAME, 1
otherwise (or while the program or the window is not yet on the accessibility bus).
Usage: atspi_focused.py PROGRAM CAPTION NAME"""
import sys

import pyatspi

from atspi_windows import window_of


def focused(accessible):
    if accessible.getState().contains(pyatspi.STATE_FOCUSED):
        return accessible
    # A table's cells are many: the focus is looked for outside them.
    if accessible.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST):
        return None
    for child in accessible:
        found = focused(child) if child is not None else None
        if found is not None:
            return found
    return None


def main():
    window = window_of(sys.argv[1], sys.argv[2])
    found = focused(window) if window is not None else None
    return 0 if found is not None and found.name == sys.argv[3] else 1


if __name__ == "__main__":
    sys.exit(main())
