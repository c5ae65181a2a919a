#!/usr/bin/python3
"""Prints what a screen reader finds of a program's window through AT-SPI: the window's role and
name, then one line per control: its role, its name and the names of the labels that label it.
Usage: atspi_window.py PROGRAM CAPTION. Exits 1 while the program or the window is not (yet) on
the accessibility bus."""
import sys

import pyatspi

from atspi_windows import window_of


def labels_of(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return ",".join(names)


def main():
    window = window_of(sys.argv[1], sys.argv[2])
    if window is None:
        return 1
    lines = [f"{window.getRoleName()}|{window.name}"]
    lines += [f"{c.getRoleName()}|{c.name}|{labels_of(c)}" for c in window]
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
