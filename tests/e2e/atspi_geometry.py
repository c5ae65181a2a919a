#!/usr/bin/python3
"""Prints every element of a program's window that a screen reader finds showing but cut: its
rectangle partly outside its parent's, one "ROLE|NAME|BOX in ROLE|NAME|BOX" line each, and exits
1 when there is one (2 while the program or the window is not yet on the accessibility bus). The
cells of tables and lists are left out, and so is the content of the scroll areas named
SCROLL_AREA (Qt gives a scroll area no role of its own): both are cut by design. An element
wholly outside its parent is not in sight (a tab bar of docks not tabbed together, say).
Usage: atspi_geometry.py PROGRAM CAPTION [SCROLL_AREA...]"""
import sys

import pyatspi

from atspi_windows import window_of

CELLS = (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE)


def extents(accessible):
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        return None


def inside(box, parent):
    x, y, w, h = box
    px, py, pw, ph = parent
    return x >= px and y >= py and x + w <= px + pw and y + h <= py + ph


def meets(box, parent):
    x, y, w, h = box
    px, py, pw, ph = parent
    return x < px + pw and px < x + w and y < py + ph and py < y + h


def walk(accessible, box, scroll_areas, cut):
    if accessible.getRole() in CELLS or accessible.name in scroll_areas:
        return
    for child in accessible:
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        child_box = extents(child)
        if child_box is None or child_box[2] <= 0 or child_box[3] <= 0:
            continue
        if box is not None and not meets(child_box, box):
            continue
        if box is not None and not inside(child_box, box):
            cut.append(f"{child.getRoleName()}|{child.name}|{child_box} in "
                       f"{accessible.getRoleName()}|{accessible.name}|{box}")
        walk(child, child_box, scroll_areas, cut)


def main():
    window = window_of(sys.argv[1], sys.argv[2])
    if window is None:
        return 2
    cut = []
    walk(window, extents(window), set(sys.argv[3:]), cut)
    for line in cut:
        print(line)
    return 1 if cut else 0


if __name__ == "__main__":
    sys.exit(main())
