#!/usr/bin/python3
"""Prints what a screen reader finds in the element named NAME (or "NAME: ...") of a program's window, through
AT-SPI: one line per element below it (itself first), "ROLE|NAME|TEXT", TEXT being the text
the element holds when it holds any. Usage: atspi_named.py PROGRAM CAPTION NAME [ROLE] (ROLE
as AT-SPI names it, "table", where a label and its field share a name). Exits 1 while
the program, the window or the element is not (yet) on the accessibility bus."""
import sys

import pyatspi

from atspi_windows import window_of


def text_of(accessible):
    try:
        text = accessible.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def walk(accessible, lines):
    lines.append(f"{accessible.getRoleName()}|{accessible.name}|{text_of(accessible)}")
    for child in accessible:
        if child is not None:
            walk(child, lines)


def find(accessible, name, role=None):
    if (accessible.name == name or accessible.name.startswith(name + ": ")) and (
        role is None or accessible.getRoleName() == role
    ):
        return accessible
    # A table's cells are many (the hex view's run to millions): the search does not enter them.
    if accessible.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST):
        return None
    for child in accessible:
        found = find(child, name, role) if child is not None else None
        if found is not None:
            return found
    return None


def main():
    window = window_of(sys.argv[1], sys.argv[2])
    role = sys.argv[4] if len(sys.argv) > 4 else None
    found = find(window, sys.argv[3], role) if window is not None else None
    if found is None:
        return 1
    lines = []
    walk(found, lines)
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
