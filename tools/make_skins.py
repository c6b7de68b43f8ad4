#!/usr/bin/env python3
"""Generates the monster skin textures and the base monster material.

Writes assets/Resources/Skins/<name>.png (128x128 RGBA) for every skin below and
assets/Resources/BrontaursMaterial/ (the base material and one per skin). Standard library only;
every skin has its own fixed seed, so a re-run writes the same bytes.

The store tints a skin's rings with the mean colour of the texture's bright pixels
(any channel strictly above 0.2), so each skin is checked to land near its theme colour
and far enough from every other skin.

Usage: python3 tools/make_skins.py [--out ASSETS_DIR]
"""

import argparse
import json
import math
import os
import random
import struct
import sys
import zlib

SIZE = 128
BELLY_TOP = 84       # belly band rows (texture v runs top to bottom)
BELLY_BOTTOM = 112
BELLY_SOFT = 4.0
THEME_TOLERANCE = 0.05   # max distance of the mean bright colour from the theme
MIN_SKIN_DISTANCE = 0.2  # min distance between the mean colours of two skins
BRIGHT = 0.2

# name, pattern, theme (expected mean bright colour), base, accent, belly, extra
SKINS = [
    dict(name="Brontaur_D", pattern="scales", theme=(0.36, 0.58, 0.28),
         base=(0.30, 0.62, 0.26), accent=(0.10, 0.30, 0.10), belly=(0.74, 0.84, 0.50)),
    dict(name="Brontaur_Lava", pattern="cracks", theme=(0.64, 0.24, 0.08),
         base=(0.42, 0.09, 0.05), accent=(1.00, 0.58, 0.10), belly=(0.95, 0.45, 0.14)),
    dict(name="Brontaur_Ice", pattern="scales", theme=(0.56, 0.75, 0.87),
         base=(0.55, 0.80, 0.95), accent=(0.30, 0.55, 0.80), belly=(0.88, 0.96, 1.00),
         sparkle=(0.97, 1.00, 1.00)),
    dict(name="Brontaur_Toxic", pattern="spots", theme=(0.60, 0.88, 0.16),
         base=(0.58, 0.92, 0.10), accent=(0.30, 0.60, 0.04), belly=(0.84, 1.00, 0.40),
         glow=(0.85, 1.00, 0.25)),
    dict(name="Brontaur_Gold", pattern="scales", theme=(0.80, 0.62, 0.20),
         base=(0.86, 0.64, 0.14), accent=(0.55, 0.36, 0.06), belly=(1.00, 0.88, 0.52),
         sparkle=(1.00, 0.96, 0.75)),
    dict(name="Brontaur_Night", pattern="stars", theme=(0.20, 0.22, 0.50),
         base=(0.13, 0.17, 0.44), accent=(0.25, 0.16, 0.50), belly=(0.30, 0.36, 0.66),
         sparkle=(0.92, 0.92, 1.00)),
    dict(name="Brontaur_Candy", pattern="stripes", theme=(0.96, 0.58, 0.78),
         base=(1.00, 0.50, 0.76), accent=(0.90, 0.28, 0.60), belly=(1.00, 0.80, 0.90),
         light=(1.00, 0.72, 0.88)),
    dict(name="Brontaur_Zebra", pattern="zebra", theme=(0.92, 0.92, 0.89),
         base=(0.93, 0.93, 0.90), accent=(0.05, 0.05, 0.05), belly=(1.00, 1.00, 0.97)),
    dict(name="Brontaur_Royal", pattern="spots", theme=(0.55, 0.31, 0.78),
         base=(0.50, 0.22, 0.76), accent=(0.32, 0.10, 0.52), belly=(0.78, 0.62, 0.95),
         glow=(0.70, 0.50, 0.95)),
]


# ---------------------------------------------------------------- helpers

def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def wrap_delta(d):
    """Shortest signed distance on the texture's period (wraps in both axes)."""
    d = d % SIZE
    return d - SIZE if d > SIZE / 2 else d


class PeriodicNoise:
    """Smooth value noise that tiles on the texture size."""

    def __init__(self, rng, cells):
        self.cells = cells
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, x, y):
        fx = x * self.cells / SIZE
        fy = y * self.cells / SIZE
        ix, iy = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        c = self.cells
        g = self.grid
        a = g[iy % c][ix % c]
        b = g[iy % c][(ix + 1) % c]
        d = g[(iy + 1) % c][ix % c]
        e = g[(iy + 1) % c][(ix + 1) % c]
        top = a + (b - a) * tx
        bottom = d + (e - d) * tx
        return top + (bottom - top) * ty


def fractal(noises, x, y):
    total, weight, amp = 0.0, 0.0, 1.0
    for n in noises:
        total += n.at(x, y) * amp
        weight += amp
        amp *= 0.5
    return total / weight


def nearest_two(points, x, y):
    """Distance to the nearest feature point, its index, and the distance to the cell edge."""
    best = [(1e18, -1, 0.0, 0.0), (1e18, -1, 0.0, 0.0)]
    for i, (px, py) in enumerate(points):
        dx, dy = wrap_delta(px - x), wrap_delta(py - y)
        d = dx * dx + dy * dy
        if d < best[0][0]:
            best = [(d, i, dx, dy), best[0]]
        elif d < best[1][0]:
            best[1] = (d, i, dx, dy)
    (d1, i1, x1, y1), (d2, _, x2, y2) = best
    gap = math.hypot(x2 - x1, y2 - y1)
    edge = (d2 - d1) / (2.0 * gap) if gap > 1e-9 else 0.0
    return math.sqrt(d1), i1, edge


# ---------------------------------------------------------------- patterns

def hex_centres(cols, rows):
    w, h = SIZE / cols, SIZE / rows
    pts = []
    for r in range(rows):
        off = w / 2 if r % 2 else 0.0
        for c in range(cols):
            pts.append((c * w + off + w / 2, r * h + h / 2))
    return pts, w


def pattern_scales(skin, rng):
    pts, w = hex_centres(8, 12)
    tints = [rng.uniform(0.9, 1.08) for _ in pts]
    sparkle = skin.get("sparkle")
    glints = set(rng.sample(range(len(pts)), len(pts) // 5)) if sparkle else set()

    def colour(x, y):
        d1, i, edge_dist = nearest_two(pts, x, y)
        px, py = pts[i]
        dy = wrap_delta(y - py)
        shade = 1.0 - 0.28 * clamp01(d1 / (w * 0.6))
        shade += 0.10 * clamp01(-dy / (w * 0.5))  # lit upper rim of each scale
        c = scale(skin["base"], shade * tints[i])
        edge = 1.0 - smoothstep(0.3, 0.9, edge_dist)
        c = mix(c, skin["accent"], 0.85 * edge)
        if i in glints:
            g = 1.0 - smoothstep(0.0, 2.5, math.hypot(wrap_delta(x - px + 2), dy + 2))
            c = mix(c, sparkle, 0.8 * g)
        return c
    return colour


def pattern_cracks(skin, rng):
    pts = [(rng.uniform(0, SIZE), rng.uniform(0, SIZE)) for _ in range(34)]
    warm = [rng.uniform(0.85, 1.15) for _ in pts]

    def colour(x, y):
        d1, i, edge_dist = nearest_two(pts, x, y)
        rock = scale(skin["base"], warm[i] * (0.85 + 0.3 * clamp01(d1 / 14.0)))
        glow = 1.0 - smoothstep(0.3, 1.8, edge_dist)
        return mix(rock, skin["accent"], glow)
    return colour


def jittered_points(rng, cols, rows, jitter):
    w, h = SIZE / cols, SIZE / rows
    return [((c + 0.5 + rng.uniform(-jitter, jitter)) * w,
             (r + 0.5 + rng.uniform(-jitter, jitter)) * h)
            for r in range(rows) for c in range(cols)]


def pattern_spots(skin, rng):
    pts = jittered_points(rng, 6, 6, 0.3)
    radii = [rng.uniform(5.0, 9.0) for _ in pts]
    glowing = [rng.random() < 0.35 for _ in pts]

    def colour(x, y):
        c = skin["base"]
        for (px, py), r, g in zip(pts, radii, glowing):
            d = math.hypot(wrap_delta(x - px), wrap_delta(y - py))
            if d > r + 2:
                continue
            inside = 1.0 - smoothstep(r - 1.5, r, d)
            ring = 1.0 - smoothstep(0.0, 1.6, abs(d - r + 0.8))
            spot = skin["glow"] if g else mix(skin["base"], skin["accent"], 0.55)
            c = mix(c, spot, inside)
            c = mix(c, skin["accent"], 0.9 * ring)
        return c
    return colour


def pattern_stars(skin, rng):
    swirl = pattern_spots(dict(skin, glow=skin["accent"]), rng)
    stars = [(rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(0.6, 1.4))
             for _ in range(40)]

    def colour(x, y):
        c = swirl(x, y)
        for px, py, r in stars:
            d = math.hypot(wrap_delta(x - px), wrap_delta(y - py))
            if d < r + 1:
                c = mix(c, skin["sparkle"], 1.0 - smoothstep(r * 0.3, r + 1, d))
        return c
    return colour


def pattern_stripes(skin, rng):
    wobble = PeriodicNoise(rng, 4)

    def colour(x, y):
        phase = 2 * math.pi * x * 7 / SIZE + 2.2 * wobble.at(x, y)
        s = math.sin(phase)
        c = mix(skin["base"], skin["light"], smoothstep(0.35, 0.6, s))
        return mix(c, skin["accent"], smoothstep(0.35, 0.6, -s) * 0.8)
    return colour


def pattern_zebra(skin, rng):
    wobble = PeriodicNoise(rng, 4)
    fine = PeriodicNoise(rng, 16)

    def colour(x, y):
        phase = 2 * math.pi * x * 6 / SIZE + 3.0 * wobble.at(x, y) + 1.2 * fine.at(x, y)
        dark = smoothstep(0.25, 0.45, math.sin(phase))
        return mix(skin["base"], skin["accent"], dark)
    return colour


PATTERNS = {
    "scales": pattern_scales,
    "cracks": pattern_cracks,
    "spots": pattern_spots,
    "stars": pattern_stars,
    "stripes": pattern_stripes,
    "zebra": pattern_zebra,
}


# ---------------------------------------------------------------- skin

def belly_weight(y):
    return smoothstep(BELLY_TOP - BELLY_SOFT, BELLY_TOP, y) * \
        (1.0 - smoothstep(BELLY_BOTTOM, BELLY_BOTTOM + BELLY_SOFT, y))


def belly_colour(skin, x, y, grain):
    plate = (y - BELLY_TOP) % 7.0
    k = 0.93 if plate < 1.0 else 1.0 - 0.05 * (plate / 7.0)
    return scale(skin["belly"], k * (0.97 + 0.06 * grain))


def render(skin):
    seed = zlib.crc32(skin["name"].encode("utf-8"))
    rng = random.Random(seed)
    body = PATTERNS[skin["pattern"]](skin, rng)
    grain = [PeriodicNoise(rng, 8), PeriodicNoise(rng, 16)]
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            g = fractal(grain, x, y)
            c = scale(body(x, y), 0.92 + 0.16 * g)
            b = belly_weight(y)
            if b > 0.0:
                c = mix(c, belly_colour(skin, x, y, g), b)
            row.append(tuple(int(round(clamp01(v) * 255)) for v in c))
        pixels.append(row)
    return pixels


def mean_bright(pixels):
    """The store's representative colour: mean over pixels with a channel above 0.2."""
    sums = [0, 0, 0]
    count = 0
    for row in pixels:
        for r, g, b in row:
            if r / 255 > BRIGHT or g / 255 > BRIGHT or b / 255 > BRIGHT:
                sums[0] += r
                sums[1] += g
                sums[2] += b
                count += 1
    if count == 0:
        return (0.0, 0.0, 0.0), 0
    return tuple(s / 255 / count for s in sums), count


# ---------------------------------------------------------------- PNG

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, cur, prev, bpp):
    out = bytearray(len(cur))
    for i, v in enumerate(cur):
        a = cur[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if kind == 0:
            p = 0
        elif kind == 1:
            p = a
        elif kind == 2:
            p = b
        elif kind == 3:
            p = (a + b) // 2
        else:
            p = paeth(a, b, c)
        out[i] = (v - p) & 0xFF
    return out


def chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(pixels):
    """RGBA 8-bit PNG; each row takes the filter with the smallest absolute sum."""
    h, w = len(pixels), len(pixels[0])
    bpp = 4
    prev = bytearray(w * bpp)
    raw = bytearray()
    for row in pixels:
        cur = bytearray()
        for r, g, b in row:
            cur += bytes((r, g, b, 255))
        rows = [filter_row(k, cur, prev, bpp) for k in range(5)]
        kind = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in rows[k]))
        best = rows[kind]
        raw.append(kind)
        raw += best
        prev = cur
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- main

def distance(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


def write_json(path, data):
    lines = [f'  "{key}": {json.dumps(value)}' for key, value in data.items()]
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(lines) + "\n}\n")
    print(f"wrote {path} ({os.path.getsize(path)} bytes)")


def write_materials(assets):
    """The base material the store copies for every skin, and one ready-made material per skin
    for the rivals, who wear a skin without buying it."""
    folder = os.path.join(assets, "Resources", "BrontaursMaterial")
    os.makedirs(folder, exist_ok=True)
    write_json(os.path.join(folder, "BrontaurMaterial_Normal.json"),
               {"name": "BrontaurMaterial_Normal", "shaderKind": "Opaque",
                "color": [1, 1, 1, 1], "mainTexture": "Skins/Brontaur_D"})
    for skin in SKINS:
        write_json(os.path.join(folder, skin["name"] + ".json"),
                   {"name": skin["name"], "shaderKind": "Opaque", "color": [1, 1, 1, 1],
                    "mainTexture": "Skins/" + skin["name"]})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets"),
                        help="assets folder (default: the repo's assets/)")
    args = parser.parse_args()
    assets = os.path.normpath(args.out)
    folder = os.path.join(assets, "Resources", "Skins")
    os.makedirs(folder, exist_ok=True)

    means = {}
    ok = True
    for skin in SKINS:
        pixels = render(skin)
        mean, bright = mean_bright(pixels)
        data = encode_png(pixels)
        path = os.path.join(folder, skin["name"] + ".png")
        with open(path, "wb") as f:
            f.write(data)
        off = distance(mean, skin["theme"])
        means[skin["name"]] = mean
        print(f"wrote {path} ({len(data)} bytes) {skin['pattern']:8s} "
              f"bright {bright}/{SIZE * SIZE} mean ({mean[0]:.3f}, {mean[1]:.3f}, {mean[2]:.3f}) "
              f"theme distance {off:.3f}")
        if bright < SIZE * SIZE // 4 or off > THEME_TOLERANCE or len(data) >= 40 * 1024:
            print(f"  FAILED: {skin['name']} misses its bright-pixel, theme or size check")
            ok = False

    names = list(means)
    closest = min((distance(means[a], means[b]), a, b)
                  for i, a in enumerate(names) for b in names[i + 1:])
    print(f"closest pair of skin colours: {closest[1]} / {closest[2]} at {closest[0]:.3f}")
    if closest[0] < MIN_SKIN_DISTANCE:
        print("  FAILED: two skins are too alike")
        ok = False

    write_materials(assets)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
