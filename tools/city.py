"""The city of a stage: ground, road grid, blocks of buildings, parks and streets with props, edge walls.

Used by make_stages.py; `City(seed, ...).build()` returns the stage objects. Everything breakable
sits under one "City" object whose `EnvironmentManager` hands the buildings their hit points,
rewards and services and the props the effects pool when the stage loads; the services it names
(`city_services`) are the ids of the match skeleton's objects.
"""
import random

from stage_json import obj, ref

TILE = 6.0  # road tiles are 6 x 6

# Kinds of `Building`, by model: footprint and height of the model's collider at size 1.
BUILDINGS = {
    "Building1": ("OneStory", 3.5, 3.2),
    "Building3": ("NineStory", 4.0, 5.0),
    "Building2": ("Skyscraper", 4.5, 7.6),
}
KIND_WEIGHTS = {"Building1": 5, "Building3": 3, "Building2": 2}

# The viewport rectangle (with a margin, a building is wider than its centre) inside which a
# building counts as seen: a destroyed one returns only outside it.
SEEN_MIN, SEEN_MAX = [-0.15, -0.15], [1.15, 1.15]

# Props, by model: their `UselessObject` kind, collider size at size 1, the size they are drawn
# at, and the experience and money they pay.
PROPS = {
    "Car": ("Car", [0.86, 0.8, 1.8], 1.5, 8, 4),
    "Tree": ("Tree", [0.9, 2.0, 0.9], 1.3, 4, 2),
    "PineTree": ("Tree", [1.0, 2.2, 1.0], 1.3, 4, 2),
    "Bush": ("Tree", [0.9, 0.6, 0.8], 1.3, 2, 1),
    "Fence": ("Fence", [2.0, 0.55, 0.2], 1.4, 2, 1),
    "Hydrant": ("WaterUselessObject", [0.3, 0.5, 0.3], 1.5, 5, 3),
    "Lamp": ("ElectricUselessObject", [0.25, 2.3, 0.25], 1.3, 4, 2),
    "ElectricPole": ("ElectricUselessObject", [0.3, 3.2, 0.3], 1.3, 5, 3),
    "TrafficLight": ("ElectricUselessObject", [0.25, 2.3, 0.25], 1.3, 4, 2),
    "Bench": ("CommonUselessObject", [1.3, 0.7, 0.45], 1.4, 3, 2),
    "TrashBin": ("CommonUselessObject", [0.4, 0.6, 0.4], 1.5, 2, 1),
    "Mailbox": ("CommonUselessObject", [0.35, 1.0, 0.5], 1.4, 3, 2),
    "Rock": ("CommonUselessObject", [0.9, 0.5, 0.75], 1.4, 2, 1),
}
PROP_KINDS = sorted({kind for kind, *_ in PROPS.values()})

# Across a road (from its centre line): parked cars in the lane of one side, street furniture on
# the edge of that side; the other half of the road stays free for traffic.
CAR_LANE = 1.35
KERB = 2.6


def city_services(effects="effects", crowds="crowds", audio="audio", camera="camera"):
    """The `EnvironmentManager` of the city, naming the match skeleton's services by id."""
    return {"type": "EnvironmentManager", "effectsPull": ref(effects), "stickmansGenerator": ref(crowds),
            "audioManager": ref(audio), "mainCamera": ref(camera, "Camera")}


def static_box(object_id, name, layer, position, size, model=None, model_size=None, rotation=None,
               color=None, center=None):
    components = [{"type": "BoxCollider", "size": size, "center": center or [0, size[1] / 2, 0]}]
    if model:
        renderer = {"type": "MeshRenderer", "mesh": model}
        if model_size:
            renderer["size"] = model_size
        if color:
            renderer["color"] = color
        components.insert(0, renderer)
    o = obj(object_id, name, components, layer=layer, position=position)
    if rotation:
        o["rotation"] = rotation
    return o


def r2(v):
    return round(v, 2)


class City:
    def __init__(self, seed, blocks, block_tiles, park_chance, services=None):
        self.rng = random.Random(seed)
        self.blocks = blocks            # blocks along each axis
        self.block_tiles = block_tiles  # building lots along each side of a block
        self.park_chance = park_chance
        self.services = services or city_services()
        self.pitch = (block_tiles + 1) * TILE
        self.half = blocks * self.pitch / 2.0
        self.objects = []
        self.building_count = 0
        self.prop_count = 0
        self.counts = {}  # props by kind

    def road_lines(self):
        # Centred on the ground: the outer roads lie wholly inside the edge walls.
        return [-self.half + i * self.pitch for i in range(self.blocks + 1)]

    def build(self):
        size = self.half * 2 + TILE
        self.objects.append(obj("ground", "Ground", [
            # Drawn as far as the walls: the outskirts (outskirts.py) go on from there.
            {"type": "MeshRenderer", "mesh": "Ground", "size": [size, 1, size], "castShadows": False},
            # Walkable only inside the edge walls: no navmesh island outside, and nothing is
            # placed where the monster cannot go.
            {"type": "BoxCollider", "size": [size, 1, size], "center": [0, -0.5, 0]}],
            layer="Ground", position=[0, 0, 0]))
        self.roads()
        city = []
        for bx in range(self.blocks):
            for bz in range(self.blocks):
                city.append(self.block(bx, bz))
        city.append(self.streets())
        self.objects.append(obj("city", "City", [self.services], city))
        self.walls(size)
        self.check()
        return self.objects

    def check(self):
        # Every kind must appear: each has its own effect to show.
        missing = [k for k in PROP_KINDS if not self.counts.get(k)]
        assert not missing, "no props of kind %s" % missing

    # ---- roads and streets ------------------------------------------------------------------

    def along(self, lines):
        return [lines[0] + k * TILE for k in range(int(round((lines[-1] - lines[0]) / TILE)) + 1)]

    def roads(self):
        lines = self.road_lines()
        tiles = []
        n = 0
        for x in lines:
            for z in self.along(lines):
                cross = any(abs(z - l) < 0.01 for l in lines)
                tiles.append(obj("road-%d" % n, "Crossroad" if cross else "Road",
                                 [{"type": "MeshRenderer", "mesh": "Crossroad" if cross else "Road",
                                   "castShadows": False}], position=[x, 0, z]))
                n += 1
        for z in lines:
            for x in self.along(lines):
                if any(abs(x - l) < 0.01 for l in lines):
                    continue
                tiles.append(obj("road-%d" % n, "Road", [{"type": "MeshRenderer", "mesh": "Road",
                                                          "castShadows": False}],
                                 position=[x, 0, z], rotation=[0, 90, 0]))
                n += 1
        self.objects.append(obj("roads", "Roads", children=tiles))

    def streets(self):
        """Parked cars and street furniture along every road between two crossroads, and traffic
        lights on some corners."""
        lines = self.road_lines()
        props = []
        for axis in ("x", "z"):
            for line in lines:
                for a, b in zip(lines, lines[1:]):
                    props += self.segment(axis, line, a + TILE / 2, b - TILE / 2)
        for x in lines:
            for z in lines:
                if self.rng.random() < 0.4:
                    sx, sz = self.rng.choice([-1, 1]), self.rng.choice([-1, 1])
                    props.append(self.prop("TrafficLight", x + sx * KERB, z + sz * KERB, self.rng.choice([0, 90])))
        return obj("streets", "Streets", children=props)

    def segment(self, axis, line, start, end):
        # `line` is the road's centre; `start`..`end` runs along it between the crossroads.
        side = self.rng.choice([-1, 1])
        out = []

        def place(model, along, across, yaw):
            x, z = (line + across, along) if axis == "x" else (along, line + across)
            out.append(self.prop(model, x, z, yaw + (0 if axis == "x" else 90)))

        t = start + self.rng.uniform(1.5, 3.0)
        while t < end - 1.5:
            if self.rng.random() < 0.7:
                place("Car", t, side * CAR_LANE, self.rng.choice([0, 180]))
            t += self.rng.uniform(3.2, 5.0)
        for t in (start + self.rng.uniform(1, 4), end - self.rng.uniform(1, 4)):
            place(self.rng.choice(["Hydrant", "ElectricPole", "Lamp", "Mailbox", "TrashBin"]), t, side * KERB,
                  0 if side > 0 else 180)
        return out

    # ---- blocks -------------------------------------------------------------------------------

    def block(self, bx, bz):
        lines = self.road_lines()
        x0, z0 = lines[bx] + TILE, lines[bz] + TILE
        park = self.rng.random() < self.park_chance
        children = []
        for i in range(self.block_tiles):
            for j in range(self.block_tiles):
                x = x0 + i * TILE
                z = z0 + j * TILE
                edge = i in (0, self.block_tiles - 1) or j in (0, self.block_tiles - 1)
                if park or (not edge and self.rng.random() < 0.5):
                    children += self.greenery(x, z, fenced=park and edge)
                    continue
                children += self.building(x, z, i, j)
        return obj("block-%d-%d" % (bx, bz), "Block", children=children)

    def building(self, x, z, i, j):
        models = list(KIND_WEIGHTS)
        model = self.rng.choices(models, [KIND_WEIGHTS[m] for m in models])[0]
        kind, width, height = BUILDINGS[model]
        scale = round(self.rng.uniform(0.9, 1.25), 2)
        # Face the nearest road.
        yaw = 0
        if i == 0:
            yaw = 270
        elif i == self.block_tiles - 1:
            yaw = 90
        elif j == 0:
            yaw = 180
        n = self.building_count
        self.building_count += 1
        bid, site = "building-%d" % n, "site-%d" % n
        s = [round(v, 3) for v in (width * scale, height * scale, width * scale)]
        o = static_box(bid, model, "Building", [r2(x), 0, r2(z)], s, model=model, model_size=[scale] * 3,
                       rotation=[0, yaw, 0])
        o["components"][0]["material"] = "Buildings/Building_Default"
        o["components"] += [
            {"type": "Destructible"},
            {"type": "Health"},
            {"type": "DestructionReward"},
            {"type": "KnocksBackOnImpact"},
            {"type": "BuildingDestructionEffector"},
            {"type": "Building", "buildingType": kind, "health": ref(bid), "destructionReward": ref(bid),
             "knocksBackOnImpact": ref(bid), "destructible": ref(bid), "buildingDestructionEffector": ref(bid),
             "thisCollider": ref(bid, "BoxCollider"), "cameraVisibilityChecker": ref(site)},
        ]
        # The building flies away when destroyed; whether its site is seen decides its return.
        marker = obj(site, "Site", [{"type": "CameraVisibilityChecker", "minSpawnPosition": SEEN_MIN,
                                     "maxSpawnPosition": SEEN_MAX}], position=[r2(x), r2(s[1] / 2), r2(z)])
        return [o, marker]

    def greenery(self, x, z, fenced):
        out = []
        for _ in range(self.rng.randint(2, 4)):
            model = self.rng.choice(["Tree", "Tree", "PineTree", "Bush", "Rock", "Bench", "Lamp", "TrashBin"])
            out.append(self.prop(model, x + self.rng.uniform(-2, 2), z + self.rng.uniform(-2, 2),
                                 self.rng.randint(0, 359)))
        if fenced:
            out.append(self.prop("Fence", x + self.rng.uniform(-1, 1), z + 2.6 * self.rng.choice([-1, 1]), 0))
        return out

    # ---- props --------------------------------------------------------------------------------

    def prop(self, model, x, z, yaw):
        kind, size, scale, experience, money = PROPS[model]
        pid = "prop-%d" % self.prop_count
        self.prop_count += 1
        self.counts[kind] = self.counts.get(kind, 0) + 1
        collider = [round(v * scale, 3) for v in size]
        component = {"type": kind, "destructible": ref(pid), "destructionReward": ref(pid)}
        if kind == "CommonUselessObject":
            component["meshFilter"] = ref(pid, "MeshRenderer")
            component["meshRenderer"] = ref(pid, "MeshRenderer")
        return obj(pid, model, [
            {"type": "MeshRenderer", "mesh": model, "size": [scale] * 3},
            {"type": "BoxCollider", "size": collider, "center": [0, round(collider[1] / 2, 3), 0]},
            {"type": "Destructible"},
            {"type": "DestructionReward", "experience": experience, "money": money},
            component], layer="Prop", position=[r2(x), 0, r2(z)], rotation=[0, yaw % 360, 0])

    def walls(self, size):
        # Invisible edges keep everyone inside the city. They are thicker than a unit's landing
        # jump is long, so one that lands in a wall is pushed back in on the city's side.
        h, t = 30.0, 8.0
        e = size / 2 + t / 2
        walls = []
        for n, (pos, dims) in enumerate([([e, 0, 0], [t, h, size + 2 * t]), ([-e, 0, 0], [t, h, size + 2 * t]),
                                         ([0, 0, e], [size + 2 * t, h, t]), ([0, 0, -e], [size + 2 * t, h, t])]):
            wall = static_box("wall-%d" % n, "Wall", "Wall", pos, dims)
            # A monster's blow on the edge throws it back; the wall takes no damage.
            wid = wall["id"]
            wall["components"] += [{"type": "Destructible"}, {"type": "KnocksBackOnImpact"},
                                   {"type": "InvisibleWall", "knocksBackOnImpact": ref(wid), "destructible": ref(wid)}]
            walls.append(wall)
        self.objects.append(obj("walls", "Walls", children=walls))
