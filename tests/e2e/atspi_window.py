#!/usr/bin/python3
"""Prints what a screen reader finds of a program's window through AT-SPI: the window's role and
name, then one line per control: its role, its name and the names of the labels that label it.
Usage: atspi_window.py PROGRAM CAPTION. Exits 1 while the program or the window is not (yet) on
the accessibility bus."""
import sys

import pyatspi


def labels_of(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return ",".join(names)


def main():
    program, caption = sys.argv[1].lower(), sys.argv[2]
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name.lower() != program:
            continue
        for window in app:
            if window is None or window.name != caption:
                continue
            lines = [f"{window.getRoleName()}|{window.name}"]
            lines += [f"{c.getRoleName()}|{c.name}|{labels_of(c)}" for c in window]
            print("\n".join(lines))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
