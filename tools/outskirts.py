"""The land around a city, beyond its edge walls: scenery only, so that no view from inside the
walls, at any zoom, heading or window shape, reaches the end of the ground or the sky.

Used by make_stages.py: `Outskirts(seed, half, pitch).build()` returns one "Outskirts" object.
From the walls outwards: a quay, a river all round the city with a bridge for every road, a
ring of suburbs on the road grid carried on, then countryside of fields, woods, hills, lakes and
wind turbines, and a plain far ground under the fog. A Ferris wheel, a carousel and the turbines
turn (`Rotator`).

Nothing here is playable: no colliders (so no navmesh and nothing to stand on or hit), nothing
that pays, no shadows. Pieces are the cheapest models (boxes, a few trees and spheres) so that
they draw in a handful of instanced batches.
"""
import math
import random

# Bands, by distance from the wall's inner face.
QUAY = 2.0           # stone edge along the walls
RIVER = 20.0         # water width
FAR_BANK = 2.0
SUBURBS = 62.0       # depth of the ring of suburbs
COUNTRY = 150.0      # depth of the countryside after it
FIELD = 42.0         # countryside cell
FAR_GROUND = 1400.0  # the plain ground under everything, fogged out long before its edge

WATER = [0.22, 0.46, 0.72, 1]
STONE = [0.62, 0.6, 0.56, 1]
ASPHALT = [0.3, 0.31, 0.34, 1]
PAINT = [0.93, 0.93, 0.88, 1]
GRASS = [0.78, 0.86, 0.7, 1]       # tint over the Ground model's greens
FAR_GRASS = [0.38, 0.56, 0.3, 1]
HOUSE_COLOURS = [[0.92, 0.86, 0.74, 1], [0.86, 0.62, 0.5, 1], [0.74, 0.78, 0.84, 1], [0.95, 0.94, 0.9, 1],
                 [0.8, 0.7, 0.56, 1], [0.66, 0.72, 0.6, 1]]
ROOF_COLOURS = [[0.62, 0.28, 0.2, 1], [0.35, 0.36, 0.4, 1], [0.5, 0.34, 0.24, 1]]
CROP_COLOURS = [[0.86, 0.76, 0.36, 1], [0.56, 0.7, 0.3, 1], [0.7, 0.56, 0.32, 1], [0.46, 0.64, 0.34, 1],
                [0.9, 0.84, 0.52, 1]]


def r2(v):
    return round(v, 2)


def piece(name, mesh, position, size, color=None, rotation=None, children=None):
    """A drawn piece of scenery: no collider, no shadow."""
    renderer = {"type": "MeshRenderer", "mesh": mesh, "size": [r2(v) for v in size], "castShadows": False}
    if color:
        renderer["color"] = color
    o = {"name": name, "position": [r2(v) for v in position], "components": [renderer]}
    if rotation:
        o["rotation"] = [r2(v) for v in rotation]
    if children:
        o["children"] = children
    return o


def group(name, children, position=None, components=None, rotation=None):
    o = {"name": name}
    if position:
        o["position"] = [r2(v) for v in position]
    if rotation:
        o["rotation"] = rotation
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rotator(axis, speed):
    # The wheel's jump at the end of each turn of the timer is hidden by its ten-fold symmetry
    # (the jump is about 106 degrees, within 2 of three tenths of a turn).
    return {"type": "Rotator", "speed": speed, "x": axis == "x", "y": axis == "y", "z": axis == "z"}


class Outskirts:
    def __init__(self, seed, half, pitch):
        self.rng = random.Random(seed * 7919 + 17)
        self.inner = half + 3.0            # the wall's inner face: the playable ground ends here
        self.pitch = pitch
        self.lines = [-half + i * pitch for i in range(int(round(2 * half / pitch)) + 1)]
        self.suburbs_in = self.inner + QUAY + RIVER + FAR_BANK
        self.suburbs_out = self.suburbs_in + SUBURBS
        self.outer = self.suburbs_out + COUNTRY
        self.counts = {}
        # The landmarks stand on lots of their own: a Ferris wheel across the river to the north,
        # facing the city, and a carousel to the east.
        self.wheel_at = (self.lines[len(self.lines) // 2], self.suburbs_in + self.pitch / 2)
        self.carousel_at = (self.suburbs_in + self.pitch / 2, self.lines[len(self.lines) // 2] + self.pitch / 2)

    def build(self):
        parts = [self.grounds(), self.river(), self.suburbs(), self.countryside(), self.landmarks()]
        self.check(parts)
        return group("Outskirts", parts)

    # ---- ground and water ---------------------------------------------------------------------

    def ring(self, name, mesh, a, b, y, height, color):
        """Four boxes (or ground pieces) covering the square ring between a and b from the centre."""
        mid, depth = (a + b) / 2, b - a
        return [piece(name, mesh, [0, y, mid], [2 * b, height, depth], color),
                piece(name, mesh, [0, y, -mid], [2 * b, height, depth], color),
                piece(name, mesh, [mid, y, 0], [depth, height, 2 * a], color),
                piece(name, mesh, [-mid, y, 0], [depth, height, 2 * a], color)]

    def grounds(self):
        pieces = self.ring("Land", "Ground", self.inner, self.outer, 0, 1, GRASS)
        # Far beyond the land the fog has taken everything; a plain ground below it still
        # meets any ray that gets that far.
        pieces.append(piece("FarGround", "box", [0, -0.6, 0], [FAR_GROUND, 1, FAR_GROUND], FAR_GRASS))
        return group("Grounds", pieces)

    def river(self):
        a = self.inner
        pieces = self.ring("Quay", "box", a, a + QUAY, 0.12, 0.24, STONE)
        pieces += self.ring("River", "box", a + QUAY, a + QUAY + RIVER, 0.02, 0.04, WATER)
        pieces += self.ring("Bank", "box", a + QUAY + RIVER, self.suburbs_in, 0.12, 0.24, STONE)
        # Bridges carry the city's outer roads and its middle one (or two) over the river, on
        # all four sides.
        span = self.suburbs_in - a
        centre = a + span / 2
        n = len(self.lines)
        middle = {self.lines[n // 2], self.lines[(n - 1) // 2]}
        for line in sorted({self.lines[0], self.lines[-1]} | middle):
            for side in (1, -1):
                for axis in ("x", "z"):
                    pieces.append(self.bridge(line, side * centre, span, axis))
        return group("River", pieces)

    def bridge(self, line, centre, span, axis):
        # `line` across the road, `centre` along it; the deck runs along the road.
        parts = [piece("Deck", "box", [0, 0.3, 0], self.dims(axis, 6.4, 0.3, span), ASPHALT)]
        for offset in (-3.1, 3.1):
            parts.append(piece("Railing", "box", self.at(axis, offset, 0, 0.7), self.dims(axis, 0.25, 0.7, span),
                               [0.85, 0.84, 0.8, 1]))
        return group("Bridge", parts, position=self.at(axis, line, centre, 0))

    @staticmethod
    def at(axis, across, along, y):
        """A point on a road that runs along `axis`: `across` its centre line, `along` it."""
        return [across, y, along] if axis == "z" else [along, y, across]

    @staticmethod
    def dims(axis, width, height, length):
        return [width, height, length] if axis == "z" else [length, height, width]

    # ---- suburbs --------------------------------------------------------------------------------

    def grid_lines(self, lo, hi):
        """The city's road lines carried on outwards, those between lo and hi."""
        k0 = math.floor((lo - self.lines[0]) / self.pitch)
        k1 = math.ceil((hi - self.lines[0]) / self.pitch)
        return [self.lines[0] + k * self.pitch for k in range(k0, k1 + 1) if lo <= self.lines[0] + k * self.pitch <= hi]

    def in_suburbs(self, x, z):
        m = max(abs(x), abs(z))
        return self.suburbs_in < m < self.suburbs_out

    def suburbs(self):
        a, b = self.suburbs_in, self.suburbs_out
        lines = self.grid_lines(-b, b)
        pieces = []
        # Streets: the grid's lines inside the ring, and a ring road along the river bank.
        for line in lines:
            for axis in ("x", "z"):
                if abs(line) < a:  # crosses the ring in two pieces, beyond the river on each side
                    for side in (1, -1):
                        pieces.append(piece("Street", "box", self.at(axis, line, side * (a + b) / 2, 0.02),
                                            self.dims(axis, 6, 0.04, b - a), ASPHALT))
                else:
                    pieces.append(piece("Street", "box", self.at(axis, line, 0, 0.02), self.dims(axis, 6, 0.04, 2 * b),
                                        ASPHALT))
        # Lots: the cells of the grid whose ground between the streets lies in the ring.
        for x0, x1 in zip(lines, lines[1:]):
            for z0, z1 in zip(lines, lines[1:]):
                lo_x, hi_x, lo_z, hi_z = x0 + 3, x1 - 3, z0 + 3, z1 - 3
                inside_river = lo_x < a - 0.5 and hi_x > 0.5 - a and lo_z < a - 0.5 and hi_z > 0.5 - a
                beyond = max(abs(lo_x), abs(hi_x), abs(lo_z), abs(hi_z)) > b + 0.01
                if not inside_river and not beyond:
                    pieces += self.lot((x0 + x1) / 2, (z0 + z1) / 2, hi_x - lo_x)
        return group("Suburbs", pieces)

    def lot(self, cx, cz, size):
        for (x, z), reach in ((self.wheel_at, 14), (self.carousel_at, 6)):
            if abs(cx - x) < reach and abs(cz - z) < reach:
                return [piece("Plaza", "box", [cx, 0.03, cz], [size + 2, 0.06, size + 2], STONE)]
        roll = self.rng.random()
        if roll < 0.22:
            return self.park(cx, cz, size)
        if roll < 0.34:
            return self.offices(cx, cz, size)
        return self.houses(cx, cz, size)

    def houses(self, cx, cz, size):
        out = []
        q = size / 4
        for sx in (-1, 1):
            for sz in (-1, 1):
                if self.rng.random() < 0.15:
                    out.append(self.tree(cx + sx * q, cz + sz * q))
                    continue
                w, d = self.rng.uniform(5, 7), self.rng.uniform(5, 7)
                h = self.rng.choice([3.0, 3.2, 5.5, 6.0])
                x, z = cx + sx * q + self.rng.uniform(-0.6, 0.6), cz + sz * q + self.rng.uniform(-0.6, 0.6)
                roof = piece("Roof", "box", [0, h / 2 + 0.3, 0], [w + 0.4, 0.6, d + 0.4], self.rng.choice(ROOF_COLOURS))
                out.append(piece("House", "box", [x, h / 2, z], [w, h, d], self.rng.choice(HOUSE_COLOURS),
                                 children=[roof]))
                self.count("house")
        return out

    def offices(self, cx, cz, size):
        w, d = size * self.rng.uniform(0.6, 0.8), size * self.rng.uniform(0.6, 0.8)
        h = self.rng.uniform(10, 18)
        top = piece("Top", "box", [0, h / 2 + 0.8, 0], [w * 0.5, 1.6, d * 0.5], [0.55, 0.57, 0.6, 1])
        glass = self.rng.choice([[0.56, 0.7, 0.82, 1], [0.7, 0.74, 0.78, 1], [0.6, 0.66, 0.74, 1]])
        self.count("office")
        return [piece("Offices", "box", [cx, h / 2, cz], [w, h, d], glass, children=[top])]

    def park(self, cx, cz, size):
        out = []
        for _ in range(self.rng.randint(3, 5)):
            out.append(self.tree(cx + self.rng.uniform(-size / 2.6, size / 2.6), cz + self.rng.uniform(-size / 2.6, size / 2.6)))
        return out

    def tree(self, x, z, big=1.0):
        model = self.rng.choice(["Tree", "Tree", "PineTree"])
        s = self.rng.uniform(1.3, 1.8) * big
        self.count("tree")
        return piece(model, model, [x, 0, z], [s, s, s], rotation=[0, self.rng.randint(0, 359), 0])

    # ---- countryside ----------------------------------------------------------------------------

    def countryside(self):
        a, b = self.suburbs_out, self.outer
        pieces = []
        n = int(math.ceil(2 * b / FIELD))
        start = -n * FIELD / 2
        for i in range(n):
            for j in range(n):
                cx, cz = start + (i + 0.5) * FIELD, start + (j + 0.5) * FIELD
                if max(abs(cx), abs(cz)) - FIELD / 2 < a - 0.01 or max(abs(cx), abs(cz)) > b:
                    continue
                pieces += self.country_cell(cx, cz)
        return group("Countryside", pieces)

    def country_cell(self, cx, cz):
        roll = self.rng.random()
        size = FIELD - 4
        if roll < 0.36:
            colour = self.rng.choice(CROP_COLOURS)
            self.count("field")
            return [piece("Field", "box", [cx, 0.02, cz], [size, 0.04, size * self.rng.uniform(0.6, 1.0)], colour,
                          rotation=[0, self.rng.choice([0, 90]), 0])]
        if roll < 0.66:
            return [self.tree(cx + self.rng.uniform(-size / 2, size / 2), cz + self.rng.uniform(-size / 2, size / 2), 2.2)
                    for _ in range(self.rng.randint(5, 8))]
        if roll < 0.86:
            self.count("hill")
            w, d, h = self.rng.uniform(26, 40), self.rng.uniform(22, 36), self.rng.uniform(10, 20)
            return [piece("Hill", "sphere", [cx, -h * 0.2, cz], [w, h, d], [0.5, 0.7, 0.4, 1])]
        if roll < 0.93:
            self.count("lake")
            return [piece("Lake", "cylinder", [cx, 0.02, cz], [self.rng.uniform(20, 32), 0.04, self.rng.uniform(16, 28)],
                          WATER)]
        return [self.turbine(cx, cz)]

    def turbine(self, cx, cz):
        self.count("turbine")
        return group("WindTurbine", [
            piece("Mast", "cylinder", [cx, 11, cz], [1.2, 22, 1.2], [0.92, 0.92, 0.92, 1]),
            piece("Nacelle", "box", [cx, 22, cz], [1.6, 1.6, 3.2], [0.88, 0.88, 0.9, 1]),
            group("Rotor", self.arms(3, 4.5, [0.8, 9, 0.3], [0.95, 0.95, 0.95, 1]), position=[cx, 22, cz - 1.9],
                  components=[rotator("z", 0.5)])])

    @staticmethod
    def arms(count, reach, size, color):
        """`count` bars around a hub, each reaching out `reach` along its own turned y axis."""
        return [group("Arm", [piece("Bar", "box", [0, reach, 0], size, color)], rotation=[0, 0, k * 360 / count])
                for k in range(count)]

    # ---- landmarks ------------------------------------------------------------------------------

    def landmarks(self):
        return group("Landmarks", [self.ferris_wheel(*self.wheel_at), self.carousel(*self.carousel_at)])

    def ferris_wheel(self, x, z):
        radius, hub = 11.0, 13.0
        cabins, rim = [], []
        colours = [[0.95, 0.3, 0.3, 1], [0.98, 0.8, 0.2, 1], [0.3, 0.6, 0.95, 1], [0.4, 0.85, 0.45, 1],
                   [0.95, 0.55, 0.85, 1]]
        spokes = self.arms(10, radius / 2, [0.35, radius, 0.35], [0.9, 0.9, 0.92, 1])
        for k in range(10):
            angle = k * 36
            rad = math.radians(angle)
            cabins.append(piece("Cabin", "box", [-math.sin(rad) * radius, math.cos(rad) * radius, -0.6],
                                [1.8, 1.8, 1.6], colours[k % len(colours)]))
            mid = math.radians(angle + 18)
            chord = 2 * radius * math.sin(math.radians(18))
            rim.append(piece("Rim", "box", [-math.sin(mid) * radius * 0.95, math.cos(mid) * radius * 0.95, 0],
                             [chord, 0.4, 0.4], [0.9, 0.9, 0.92, 1], rotation=[0, 0, angle + 18]))
        wheel = group("Wheel", spokes + cabins + rim, position=[x, hub, z], components=[rotator("z", 0.25)])
        legs = [piece("Leg", "box", [x + dx, hub / 2, z + 1.2], [0.6, hub + 1, 0.6], [0.5, 0.52, 0.56, 1],
                      rotation=[0, 0, -dx * 2]) for dx in (-3.2, 3.2)]
        return group("FerrisWheel", [wheel] + legs + [piece("Base", "box", [x, 0.3, z + 1.2], [9, 0.6, 4], STONE)])

    def carousel(self, x, z):
        seats = []
        colours = [[0.95, 0.35, 0.35, 1], [0.98, 0.85, 0.3, 1], [0.35, 0.65, 0.95, 1], [0.95, 0.95, 0.95, 1]]
        for k in range(10):
            rad = math.radians(k * 36)
            seats.append(piece("Seat", "box", [math.cos(rad) * 3.2, 1.2, math.sin(rad) * 3.2], [0.8, 1.2, 1.4],
                               colours[k % len(colours)], rotation=[0, -k * 36, 0]))
        spin = group("Turntable", seats + [piece("Canopy", "cone", [0, 4.2, 0], [9, 2.2, 9], [0.95, 0.4, 0.45, 1]),
                                           piece("Floor", "cylinder", [0, 0.15, 0], [8, 0.3, 8], [0.85, 0.8, 0.7, 1]),
                                           piece("Pole", "cylinder", [0, 1.6, 0], [0.5, 3.2, 0.5], [0.95, 0.85, 0.4, 1])],
                     position=[x, 0, z], components=[rotator("y", 0.35)])
        return group("Carousel", [spin])

    # ---- checks ---------------------------------------------------------------------------------

    def count(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1

    def check(self, parts):
        for kind in ("house", "tree", "field", "hill", "turbine"):
            assert self.counts.get(kind), "no %s in the outskirts" % kind

        def walk(o):
            yield o
            for c in o.get("children", []):
                yield from walk(c)
        for part in parts:
            for o in walk(part):
                for c in o.get("components", []):
                    assert c["type"] in ("MeshRenderer", "Rotator"), "scenery only: %s" % c["type"]
