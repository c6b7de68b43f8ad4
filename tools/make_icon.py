#!/usr/bin/env python3
"""Draws the game's icon in the desktop's hicolor sizes.

Writes packaging/icons/hicolor/<N>x<N>/apps/org.megastomp.Megastomp.png for every size below:
a green three-toed monster footprint stamped over a dark city skyline on a rounded orange tile.
Each size is drawn from the same shapes (signed distances, so edges are anti-aliased at any
size), which keeps small icons crisp. Standard library only; same script, same bytes.

Usage: python3 tools/make_icon.py [--out ICONS_DIR]
"""

import argparse
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skins import SKINS, chunk, filter_row  # noqa: E402  (the default skin's colours, PNG helpers)

APP_ID = "org.megastomp.Megastomp"
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
MAX_BYTES = 160 * 1024  # the largest icon stays small enough to ship

DEFAULT_SKIN = next(s for s in SKINS if s["name"] == "Brontaur_D")
FOOT = DEFAULT_SKIN["base"]
FOOT_EDGE = DEFAULT_SKIN["accent"]
TILE_TOP = (1.0, 0.64, 0.16)      # the title's orange
TILE_BOTTOM = (0.86, 0.27, 0.08)
CITY = (0.11, 0.12, 0.22)
WINDOW = (1.0, 0.86, 0.42)
CLAW = (0.97, 0.95, 0.86)

# Shapes in unit coordinates (0..1, y down).
TILE_MARGIN, TILE_RADIUS = 0.03, 0.2
# Skyline blocks: left, right, top.
BUILDINGS = [(0.03, 0.17, 0.66), (0.15, 0.3, 0.56), (0.28, 0.4, 0.7), (0.38, 0.62, 0.8), (0.6, 0.72, 0.6),
             (0.7, 0.84, 0.68), (0.82, 0.97, 0.54)]
SOLE = ((0.5, 0.62), (0.18, 0.22))
TOES = [((0.31, 0.36), (0.075, 0.1)), ((0.5, 0.28), (0.08, 0.105)), ((0.69, 0.36), (0.075, 0.1))]
CLAWS = [((0.285, 0.25), (0.03, 0.045)), ((0.5, 0.165), (0.032, 0.047)), ((0.715, 0.25), (0.03, 0.045))]
OUTLINE = 0.025


def rounded_box(x, y, half, radius):
    """Distance to a box centred on (0.5, 0.5) with rounded corners; negative inside."""
    qx = abs(x - 0.5) - half + radius
    qy = abs(y - 0.5) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def ellipse(x, y, centre, radii):
    """An ellipse's distance, close enough near its edge for anti-aliasing."""
    dx, dy = (x - centre[0]) / radii[0], (y - centre[1]) / radii[1]
    return (math.hypot(dx, dy) - 1.0) * min(radii)


def box(x, y, left, right, top, bottom):
    return max(left - x, x - right, top - y, y - bottom)


def coverage(distance, pixel):
    return min(1.0, max(0.0, 0.5 - distance / pixel))


def over(colour, paint, amount):
    return tuple(c + (p - c) * amount for c, p in zip(colour, paint))


def footprint(x, y):
    return min([ellipse(x, y, *SOLE)] + [ellipse(x, y, *toe) for toe in TOES])


def windows(x, y, size):
    """Lit windows on the skyline, only where there are pixels enough to show them."""
    if size < 48:
        return 1.0
    cell = 0.035
    cx, cy = (x % cell) / cell, (y % cell) / cell
    lit = (int(x / cell) * 7 + int(y / cell) * 3) % 5 < 2
    return -1.0 if lit and 0.3 < cx < 0.7 and 0.3 < cy < 0.75 else 1.0


def pixel_colour(x, y, size):
    pixel = 1.0 / size
    tile = rounded_box(x, y, 0.5 - TILE_MARGIN, TILE_RADIUS)
    alpha = coverage(tile, pixel)
    if alpha <= 0.0:
        return (0.0, 0.0, 0.0), 0.0
    colour = over(TILE_TOP, TILE_BOTTOM, min(1.0, max(0.0, y)))
    city = min(box(x, y, l, r, t, 1.0) for l, r, t in BUILDINGS)
    colour = over(colour, CITY, coverage(city, pixel))
    if city < 0:
        colour = over(colour, WINDOW, 0.8 * coverage(windows(x, y, size), pixel))
    foot = footprint(x, y)
    colour = over(colour, CLAW, coverage(min(ellipse(x, y, *c) for c in CLAWS) - OUTLINE * 0.5, pixel))
    colour = over(colour, FOOT_EDGE, coverage(foot - OUTLINE, pixel))
    colour = over(colour, FOOT, coverage(foot, pixel))
    return colour, alpha


def render(size):
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            colour, alpha = pixel_colour((i + 0.5) / size, (j + 0.5) / size, size)
            row.append(tuple(int(round(c * 255)) for c in colour) + (int(round(alpha * 255)),))
        rows.append(row)
    return rows


def encode_rgba(rows):
    """RGBA 8-bit PNG; each row takes the filter with the smallest absolute sum."""
    h, w, bpp = len(rows), len(rows[0]), 4
    prev = bytearray(w * bpp)
    raw = bytearray()
    for row in rows:
        cur = bytearray(v for px in row for v in px)
        filtered = [filter_row(k, cur, prev, bpp) for k in range(5)]
        kind = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in filtered[k]))
        raw.append(kind)
        raw += filtered[kind]
        prev = cur
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def check(rows, size):
    """Transparent corners, an opaque middle: what a desktop shows on any background."""
    corner = rows[0][0][3]
    centre = rows[size // 2][size // 2][3]
    return corner == 0 and centre == 255


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "packaging", "icons"),
                        help="icons folder (default: the repo's packaging/icons/)")
    args = parser.parse_args()
    ok = True
    for size in SIZES:
        rows = render(size)
        data = encode_rgba(rows)
        folder = os.path.join(os.path.normpath(args.out), "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, APP_ID + ".png")
        with open(path, "wb") as f:
            f.write(data)
        print(f"wrote {path} ({len(data)} bytes)")
        if not check(rows, size) or len(data) > MAX_BYTES:
            print(f"  FAILED: the {size}px icon needs transparent corners, an opaque middle and under {MAX_BYTES} bytes")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
