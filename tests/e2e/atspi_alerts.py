#!/usr/bin/python3
"""Prints a line for every alert that comes into sight ("shown: NAME") or leaves it ("hidden:
NAME") in any program on the accessibility bus, as a screen reader hears them, after a first line
"listening" once it listens. Runs until it is ended. Usage: atspi_alerts.py"""
import pyatspi


def on_showing(event):
    try:
        if event.source.getRole() == pyatspi.ROLE_ALERT:
            print(("shown: " if event.detail1 else "hidden: ") + event.source.name, flush=True)
    except Exception:  # an object gone before it could be asked
        pass


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
print("listening", flush=True)
pyatspi.Registry.start()
