"""The city of a stage: ground, road grid, blocks of buildings, parks with props, edge walls.

Used by make_stages.py; `City(seed, ...).build()` returns the stage objects.
"""
import random

from stage_json import obj

TILE = 6.0  # road tiles are 6 x 6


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


BUILDINGS = {  # model: footprint and height of its collider at size 1
    "Building1": (3.5, 3.2),
    "Building2": (4.5, 7.6),
    "Building3": (4.0, 5.0),
}


class City:
    def __init__(self, seed, blocks, block_tiles, park_chance):
        self.rng = random.Random(seed)
        self.blocks = blocks            # blocks along each axis
        self.block_tiles = block_tiles  # building lots along each side of a block
        self.park_chance = park_chance
        self.pitch = (block_tiles + 1) * TILE
        self.half = blocks * self.pitch / 2.0
        self.objects = []
        self.building_count = 0

    def road_lines(self):
        return [-self.half + i * self.pitch + TILE / 2 for i in range(self.blocks + 1)]

    def build(self):
        size = self.half * 2 + TILE
        self.objects.append(obj("ground", "Ground", [
            {"type": "MeshRenderer", "mesh": "Ground", "size": [size + 40, 1, size + 40], "castShadows": False},
            {"type": "BoxCollider", "size": [size + 40, 1, size + 40], "center": [0, -0.5, 0]}],
            layer="Ground", position=[0, 0, 0]))
        self.roads()
        for bx in range(self.blocks):
            for bz in range(self.blocks):
                self.block(bx, bz)
        self.walls(size)
        return self.objects

    def roads(self):
        lines = self.road_lines()
        tiles = []
        n = 0
        for x in lines:
            for z in [lines[0] + k * TILE for k in range(int(round((lines[-1] - lines[0]) / TILE)) + 1)]:
                cross = any(abs(z - l) < 0.01 for l in lines)
                tiles.append(obj("road-%d" % n, "Crossroad" if cross else "Road",
                                 [{"type": "MeshRenderer", "mesh": "Crossroad" if cross else "Road",
                                   "castShadows": False}], position=[x, 0, z]))
                n += 1
        for z in lines:
            for x in [lines[0] + k * TILE for k in range(int(round((lines[-1] - lines[0]) / TILE)) + 1)]:
                if any(abs(x - l) < 0.01 for l in lines):
                    continue
                tiles.append(obj("road-%d" % n, "Road", [{"type": "MeshRenderer", "mesh": "Road",
                                                          "castShadows": False}],
                                 position=[x, 0, z], rotation=[0, 90, 0]))
                n += 1
        self.objects.append(obj("roads", "Roads", children=tiles))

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
                    children += self.greenery(x, z, "b%d-%d-%d-%d" % (bx, bz, i, j))
                    continue
                children.append(self.building(x, z, i, j))
        self.objects.append(obj("block-%d-%d" % (bx, bz), "Block", children=children))

    def building(self, x, z, i, j):
        model = self.rng.choice(list(BUILDINGS))
        width, height = BUILDINGS[model]
        scale = round(self.rng.uniform(0.9, 1.25), 2)
        # Face the nearest road.
        yaw = 0
        if i == 0:
            yaw = 270
        elif i == self.block_tiles - 1:
            yaw = 90
        elif j == 0:
            yaw = 180
        bid = "building-%d" % self.building_count
        self.building_count += 1
        s = [width * scale, height * scale, width * scale]
        o = static_box(bid, model, "Building", [round(x, 2), 0, round(z, 2)], [round(v, 3) for v in s],
                       model=model, model_size=[scale, scale, scale], rotation=[0, yaw, 0])
        o["components"][0]["material"] = "Buildings/Building_Default"
        o["components"].append({"type": "Building"})
        return o

    def greenery(self, x, z, key):
        out = []
        for n in range(self.rng.randint(1, 3)):
            model = self.rng.choice(["Tree", "PineTree", "Bush", "Rock", "Bench", "Lamp", "TrashBin"])
            px = round(x + self.rng.uniform(-2, 2), 2)
            pz = round(z + self.rng.uniform(-2, 2), 2)
            out.append(obj("prop-%s-%d" % (key, n), model,
                           [{"type": "MeshRenderer", "mesh": model},
                            {"type": "BoxCollider", "size": [0.8, 2, 0.8], "center": [0, 1, 0], "isTrigger": False}],
                           layer="Prop", position=[px, 0, pz], rotation=[0, self.rng.randint(0, 359), 0]))
        return out

    def walls(self, size):
        # Invisible edges keep everyone inside the city.
        h, t = 30.0, 2.0
        e = size / 2 + t / 2
        walls = []
        for n, (pos, dims) in enumerate([([e, 0, 0], [t, h, size + 2 * t]), ([-e, 0, 0], [t, h, size + 2 * t]),
                                         ([0, 0, e], [size + 2 * t, h, t]), ([0, 0, -e], [size + 2 * t, h, t])]):
            walls.append(static_box("wall-%d" % n, "Wall", "Wall", pos, dims))
        self.objects.append(obj("walls", "Walls", children=walls))


