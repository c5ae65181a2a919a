"""What the AT-SPI scripts share: finding a program's window on the accessibility bus."""
import pyatspi


def window_of(program, caption):
    """The window captioned CAPTION of the program named PROGRAM (any case), or None while either
    is not (yet) on the bus."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name.lower() != program.lower():
            continue
        for window in app:
            if window is not None and window.name == caption:
                return window
    return None
