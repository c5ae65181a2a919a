#!/usr/bin/env python3
"""Draws the program's icons pixel by pixel and writes them as Windows .ico files, and the
desktop icon as PNG files at the sizes launchers and docks ask for.

128.ico  the application: a chip with two conversion arrows, 32x32 in 24-bit colour and
         16x16 in 256 colours.
133.ico  the browse buttons: a folder, 16x16 in 256 colours.
packaging/morvane-SIZE.png  the application icon for the desktop: the 16 and 32 pixel images
         of 128.ico, and the same chip drawn anti-aliased at 24, 48, 64, 128 and 256 pixels.

Every .ico image is stored as a bottom-up BMP with its AND mask; transparent pixels have the
mask bit set and black colour bits. Run from anywhere: the files are written beside this script
and into packaging/. Python standard library only.
"""

import os
import struct
import zlib

TRANSPARENT = None  # a pixel that shows the background


def mix(a, b, t):
    """Colour between a and b at t in [0, 1]."""
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def hexrgb(text):
    return tuple(int(text[i : i + 2], 16) for i in (1, 3, 5))


# --- The 32x32 chip -------------------------------------------------------------------------

OUTLINE = hexrgb("#14161b")
BODY_TOP = hexrgb("#454c5a")
BODY_BOTTOM = hexrgb("#23272f")
BEVEL_LIGHT = hexrgb("#6a7386")
BEVEL_DARK = hexrgb("#181a20")
PIN_LIGHT = hexrgb("#f6dc8c")
PIN_MID = hexrgb("#d9ad4a")
PIN_DARK = hexrgb("#a47a26")
DOT = hexrgb("#687185")
ORANGE_TOP = hexrgb("#ffc45a")
ORANGE_BOTTOM = hexrgb("#f08a10")
CYAN_TOP = hexrgb("#7fe3ff")
CYAN_BOTTOM = hexrgb("#1ba7d8")


def inside_polygon(px, py, points):
    """Even-odd test of a point against a polygon."""
    inside = False
    n = len(points)
    for i in range(n):
        x1, y1 = points[i]
        x2, y2 = points[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            if px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
    return inside


def arrow(tail_x, tip_x, centre_y, shaft_half, head_half, head_len):
    """Polygon of a horizontal arrow from tail_x to tip_x (either direction)."""
    d = 1 if tip_x > tail_x else -1
    base = tip_x - d * head_len
    return [
        (tail_x, centre_y - shaft_half),
        (base, centre_y - shaft_half),
        (base, centre_y - head_half),
        (tip_x, centre_y),
        (base, centre_y + head_half),
        (base, centre_y + shaft_half),
        (tail_x, centre_y + shaft_half),
    ]


def coverage(x, y, shape, samples=4):
    """Fraction of pixel (x, y) that a shape (a predicate on points) covers."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if shape(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def chip32():
    size = 32
    lo, hi = 6, 26  # body spans [lo, hi) on both axes
    img = [[TRANSPARENT] * size for _ in range(size)]

    # Pins: four per side, two pixels wide, lit from the upper left.
    for start in (9, 13, 17, 21):
        for depth in range(4):
            tip = depth == 0
            for k, colour in ((0, PIN_LIGHT), (1, PIN_DARK)):
                shade = mix(colour, PIN_MID, 0.5) if tip else colour
                img[2 + depth][start + k] = shade  # top
                img[29 - depth][start + k] = shade  # bottom
                img[start + k][2 + depth] = shade  # left
                img[start + k][29 - depth] = shade  # right

    # Body: outline, a one-pixel bevel and a vertical gradient.
    for y in range(lo, hi):
        for x in range(lo, hi):
            if x in (lo, hi - 1) or y in (lo, hi - 1):
                colour = OUTLINE
            elif x == lo + 1 or y == lo + 1:
                colour = BEVEL_LIGHT
            elif x == hi - 2 or y == hi - 2:
                colour = BEVEL_DARK
            else:
                colour = mix(BODY_TOP, BODY_BOTTOM, (y - lo) / (hi - lo))
            img[y][x] = colour
    # Rounded corners: the outline's corner pixels go.
    for x, y in ((lo, lo), (hi - 1, lo), (lo, hi - 1), (hi - 1, hi - 1)):
        img[y][x] = TRANSPARENT

    # Pin-one mark and the two arrows, anti-aliased against the body.
    right = arrow(9.0, 23.5, 13.0, 1.1, 3.6, 5.5)
    left = arrow(23.0, 8.5, 19.0, 1.1, 3.6, 5.5)
    marks = [
        (lambda px, py: (px - 10.0) ** 2 + (py - 9.5) ** 2 <= 1.5**2,
         lambda y: DOT),
        (lambda px, py: inside_polygon(px, py, right),
         lambda y: mix(ORANGE_TOP, ORANGE_BOTTOM, (y - 9.0) / 8.0)),
        (lambda px, py: inside_polygon(px, py, left),
         lambda y: mix(CYAN_TOP, CYAN_BOTTOM, (y - 15.0) / 8.0)),
    ]
    for y in range(lo + 2, hi - 2):
        for x in range(lo + 2, hi - 2):
            for shape, paint in marks:
                c = coverage(x, y, shape)
                if c > 0:
                    img[y][x] = mix(img[y][x], paint(y), c)
    return img


def chip_at(u, v):
    """The colour of the chip at point (u, v) of its 32-unit square, or TRANSPARENT: the shapes
    of chip32 as areas, for drawing at any size."""
    right = CHIP_ARROWS[0]
    left = CHIP_ARROWS[1]
    lo, hi = 6.0, 26.0
    if lo <= u < hi and lo <= v < hi:
        # Rounded corners: a quarter circle of radius 1 in each corner square.
        cx = lo + 1 if u < lo + 1 else hi - 1 if u >= hi - 1 else u
        cy = lo + 1 if v < lo + 1 else hi - 1 if v >= hi - 1 else v
        if (u - cx) ** 2 + (v - cy) ** 2 > 1.0:
            return TRANSPARENT
        if min(u - lo, v - lo, hi - u, hi - v) < 1:
            return OUTLINE
        if u - lo < 2 or v - lo < 2:
            return BEVEL_LIGHT
        if hi - u < 2 or hi - v < 2:
            return BEVEL_DARK
        if (u - 10.0) ** 2 + (v - 9.5) ** 2 <= 1.5**2:
            return DOT
        if 8.5 <= u <= 23.5 and 9.0 <= v <= 17.0 and inside_polygon(u, v, right):
            return mix(ORANGE_TOP, ORANGE_BOTTOM, min(max((v - 9.0) / 8.0, 0), 1))
        if 8.5 <= u <= 23.5 and 15.0 <= v <= 23.0 and inside_polygon(u, v, left):
            return mix(CYAN_TOP, CYAN_BOTTOM, min(max((v - 15.0) / 8.0, 0), 1))
        return mix(BODY_TOP, BODY_BOTTOM, (v - lo) / (hi - lo))
    # Pins: four per side, lit on their first half, the outer unit shaded towards the middle.
    for start in (9, 13, 17, 21):
        for along, across in ((u, v), (v, u)):
            if start <= along < start + 2 and (2 <= across < 6 or 26 <= across < 30):
                colour = PIN_LIGHT if along < start + 1 else PIN_DARK
                tip = across < 3 or across >= 29
                return mix(colour, PIN_MID, 0.5) if tip else colour
    return TRANSPARENT


CHIP_ARROWS = (arrow(9.0, 23.5, 13.0, 1.1, 3.6, 5.5), arrow(23.0, 8.5, 19.0, 1.1, 3.6, 5.5))


def chip_rgba(size, samples=4):
    """The chip drawn at size x size pixels, each pixel the mean of samples x samples points."""
    scale = 32.0 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0
            for j in range(samples):
                for i in range(samples):
                    c = chip_at((x + (i + 0.5) / samples) * scale, (y + (j + 0.5) / samples) * scale)
                    if c is not TRANSPARENT:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            row.append((round(r / a), round(g / a), round(b / a), round(255 * a / samples**2))
                       if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def rgba(img):
    return [[(0, 0, 0, 0) if px is TRANSPARENT else px + (255,) for px in row] for row in img]


def write_png(path, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- 16x16 images drawn as pixel maps -------------------------------------------------------


def from_map(rows, palette):
    """Image from rows of characters; palette maps a character to a colour or to a function
    of (x, y) giving one. '.' is transparent."""
    img = []
    for y, row in enumerate(rows):
        assert len(row) == 16, row
        line = []
        for x, ch in enumerate(row):
            if ch == ".":
                line.append(TRANSPARENT)
            else:
                colour = palette[ch]
                line.append(colour(x, y) if callable(colour) else colour)
        img.append(line)
    assert len(img) == 16
    return img


CHIP16 = [
    "................",
    ".....p.p.p.p....",
    ".....q.q.q.q....",
    "...ooooooooooo..",
    "...ohhhhhhhhho..",
    ".pqohbbbbbbbsoqp",
    "...ohbbbbrbbso..",
    ".pqohrrrrrrbsoqp",
    "...ohbbbbrbbso..",
    ".pqohbbcbbbbsoqp",
    "...ohbccccccso..",
    ".pqohbbcbbbbsoqp",
    "...ossssssssso..",
    "...ooooooooooo..",
    ".....q.q.q.q....",
    ".....p.p.p.p....",
]


def chip16():
    palette = {
        "o": OUTLINE,
        "h": BEVEL_LIGHT,
        "s": BEVEL_DARK,
        "b": lambda x, y: mix(BODY_TOP, BODY_BOTTOM, (y - 4) / 8),
        "p": PIN_LIGHT,
        "q": PIN_MID,
        "r": lambda x, y: mix(ORANGE_TOP, ORANGE_BOTTOM, (y - 6) / 2),
        "c": lambda x, y: mix(CYAN_TOP, CYAN_BOTTOM, (y - 9) / 2),
    }
    return from_map(CHIP16, palette)


FOLDER16 = [
    "................",
    "................",
    ".kkkkk..........",
    "kTTTTTk.........",
    "kTTTTTTkkkkkkkk.",
    "kTTTTTTTTTTTTTk.",
    "keeeeeeeeeeeeek.",
    "kHHHHHHHHHHHHHk.",
    "kFFFFFFFFFFFFFk.",
    "kFFFFFFFFFFFFFk.",
    "kFFFFFFFFFFFFFk.",
    "kFFFFFFFFFFFFFk.",
    "kFFFFFFFFFFFFFk.",
    "kSSSSSSSSSSSSSk.",
    ".kkkkkkkkkkkkk..",
    "................",
]


def folder16():
    palette = {
        "k": hexrgb("#8a5a0c"),
        "T": lambda x, y: mix(hexrgb("#eab544"), hexrgb("#d99a22"), (y - 3) / 2),
        "e": hexrgb("#b7801a"),
        "H": hexrgb("#fff2b8"),
        "F": lambda x, y: mix(hexrgb("#fde17a"), hexrgb("#f3bd3c"), (y - 8) / 4),
        "S": hexrgb("#d99e25"),
    }
    return from_map(FOLDER16, palette)


# --- ICO writing ----------------------------------------------------------------------------


def pad4(data):
    return data + b"\0" * (-len(data) % 4)


def and_mask(img):
    rows = []
    for row in reversed(img):
        bits = bytearray((len(row) + 7) // 8)
        for x, px in enumerate(row):
            if px is TRANSPARENT:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(pad4(bytes(bits)))
    return b"".join(rows)


def bitmap_header(size, bits, colours_used):
    # The height counts the colour bits and the mask together.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours_used, 0)


def bmp24(img):
    size = len(img)
    rows = []
    for row in reversed(img):
        line = bytearray()
        for px in row:
            r, g, b = (0, 0, 0) if px is TRANSPARENT else px
            line += bytes((b, g, r))
        rows.append(pad4(bytes(line)))
    return bitmap_header(size, 24, 0) + b"".join(rows) + and_mask(img)


def bmp8(img):
    size = len(img)
    colours = [(0, 0, 0)]  # index 0: black, under every transparent pixel
    for row in img:
        for px in row:
            if px is not TRANSPARENT and px not in colours:
                colours.append(px)
    assert len(colours) <= 256, "too many colours for a 256-colour image"
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    palette += b"\0" * (4 * (256 - len(colours)))
    rows = []
    for row in reversed(img):
        rows.append(pad4(bytes(0 if px is TRANSPARENT else colours.index(px) for px in row)))
    return bitmap_header(size, 8, 256) + palette + b"".join(rows) + and_mask(img)


def write_ico(path, images):
    """images: list of (pixels, bits per pixel) with bits 24 or 8."""
    blobs = [(len(img), bits, bmp24(img) if bits == 24 else bmp8(img)) for img, bits in images]
    offset = 6 + 16 * len(blobs)
    out = struct.pack("<HHH", 0, 1, len(blobs))
    for size, bits, blob in blobs:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    out += b"".join(blob for _, _, blob in blobs)
    with open(path, "wb") as f:
        f.write(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_ico(os.path.join(here, "128.ico"), [(chip32(), 24), (chip16(), 8)])
    write_ico(os.path.join(here, "133.ico"), [(folder16(), 8)])
    # The desktop icon: the hand-drawn pixels where they exist, the drawn shapes elsewhere.
    packaging = os.path.join(here, "..", "..", "packaging")
    images = {16: rgba(chip16()), 32: rgba(chip32())}
    for size in (16, 24, 32, 48, 64, 128, 256):
        write_png(os.path.join(packaging, "morvane-%d.png" % size),
                  images.get(size) or chip_rgba(size))


if __name__ == "__main__":
    main()
