#!/usr/bin/env python3
"""Writes the police and military unit templates, assets/templates/units/*.json.

Two foot units (police man, military man) and seven vehicles (police cars of levels 1 to 3, the
military car, the small and big tanks, the helicopter). Each has hit points, a reward, colliders,
its controller, a navigation agent or walking body, a dash for the throw-back, an animator and a
model of its own for the renderer. Run: python3 tools/make_units.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stage_json import ref  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "templates", "units")

# The foot units' visible rectangle holds the spawn frame (-0.2..1.2), so a unit placed there is
# not sent back at once.
VISIBLE_MIN = [-0.3, -0.3]
VISIBLE_MAX = [1.3, 1.3]


def damage_model(hp, experience, money):
    return [{"type": "Health", "startHp": hp},
            {"type": "DestructionReward", "experience": experience, "money": money},
            {"type": "Destructible"}]


def foot_unit(name, model, hp, experience, money, speed):
    uid = "unit"
    animator = {
        "type": "Animator",
        "parameters": [{"name": "IsFireing", "type": "Bool"}, {"name": "Speed", "type": "Float"}],
        "layers": [{"name": "Base", "defaultState": "Walk",
                    "states": [{"name": "Walk", "length": 0.7}, {"name": "Fire", "length": 0.4}],
                    "transitions": [
                        {"from": "Walk", "to": "Fire", "duration": 0.1,
                         "conditions": [{"parameter": "IsFireing", "mode": "If"}]},
                        {"from": "Fire", "to": "Walk", "duration": 0.1,
                         "conditions": [{"parameter": "IsFireing", "mode": "IfNot"}]}]}],
    }
    return {
        "id": uid, "name": name, "layer": "Unit",
        "components": [
            {"type": "MeshRenderer", "mesh": model},
            {"type": "CharacterController", "radius": 0.22, "height": 1.0, "center": [0, 0.5, 0],
             "stepOffset": 0.2},
            {"type": "CapsuleCollider", "isTrigger": True, "radius": 0.4, "height": 1.2, "center": [0, 0.6, 0]},
            animator,
            {"type": "ShooterNPCAI", "characterController": ref(uid), "defaultSpeed": speed, "speed": speed,
             "rotationSmoothTime": 0.15, "animator": ref(uid), "gunFire": ref("gunfire")},
        ] + damage_model(hp, experience, money) + [
            {"type": "CameraVisibilityChecker", "minSpawnPosition": VISIBLE_MIN, "maxSpawnPosition": VISIBLE_MAX},
            {"type": "ShooterNPCController", "health": ref(uid), "destructionReward": ref(uid),
             "destructible": ref(uid), "currentTransform": ref(uid, "Transform"), "shooterNPCAI": ref(uid),
             "cameraVisibilityChecker": ref(uid)},
        ],
        "children": [
            {"id": "gunfire", "name": "GunFire", "active": False, "position": [0.2, 0.5, 0.45],
             "components": [{"type": "ParticleSystem", "looping": True, "playOnAwake": True, "rateOverTime": 30,
                             "startLifetime": 0.08, "startSpeed": 6, "startSize": 0.25, "spread": 0.15,
                             "startColor": [1, 0.85, 0.3, 1], "endColor": [1, 0.4, 0.1, 0], "maxParticles": 8}]}
        ],
    }


def vehicle(name, model, npc_type, hp, experience, money, speed, size, radius, fly_height=0.0,
            weapon=True, dash_force=14, paint=None):
    uid = "unit"
    body_center = [0, size[1] / 2 + fly_height, 0]
    renderer = {"type": "MeshRenderer", "mesh": model}
    if paint:
        renderer["color"] = paint  # the police levels share a model and differ in paint
    components = [
        renderer,
        {"type": "BoxCollider", "size": size, "center": body_center},
        {"type": "CharacterController", "enabled": False, "radius": radius, "height": max(size[1], 2 * radius),
         "center": [0, max(size[1], 2 * radius) / 2, 0], "stepOffset": 0.3},
        {"type": "NavMeshAgent", "speed": speed, "acceleration": 12, "radius": radius, "height": size[1],
         "angularSpeed": 240, "baseOffset": fly_height},
        {"type": "Dash", "controller": ref(uid), "dashTime": 0.35, "baseForce": dash_force, "dashForce": dash_force},
    ] + damage_model(hp, experience, money) + [
        {"type": "CarDestroyEffector"},
        {"type": "EnableSetter", "colliders": [ref(uid, "BoxCollider")]},
        {"component": "CarNPCController", "health": ref(uid), "destructionReward": ref(uid), "destructible": ref(uid),
         "characterController": ref(uid), "dash": ref(uid), "navMeshAgent": ref(uid), "type": npc_type,
         "carDestroyEffector": ref(uid), "enableSetter": ref(uid)},
    ]
    o = {"id": uid, "name": name, "layer": "Vehicle", "components": components}
    if weapon:
        components[-1]["weapon"] = ref("weapon")
        o["children"] = [{"id": "weapon", "name": "Weapon", "position": [0, size[1] + fly_height, 0],
                          "components": [{"type": "AimConstraint", "yawOnly": True}]}]
    return o


UNITS = {
    "PoliceMan": foot_unit("PoliceMan", "PoliceMan", 20, 5, 3, 3.2),
    "MilitaryMan": foot_unit("MilitaryMan", "MilitaryMan", 40, 8, 5, 3.0),
    "PoliceCar_Lvl1": vehicle("PoliceCar_Lvl1", "PoliceCar", "PoliceCar_Lvl1", 60, 12, 8, 5.5, [1.6, 1.3, 3.4], 0.9,
                              weapon=False),
    "PoliceCar_Lvl2": vehicle("PoliceCar_Lvl2", "PoliceCar", "PoliceCar_Lvl2", 90, 16, 11, 6.5, [1.7, 1.4, 3.6], 0.95,
                              paint=[0.3, 0.45, 0.95, 1]),
    "PoliceCar_Lvl3": vehicle("PoliceCar_Lvl3", "PoliceCar", "PoliceCar_Lvl3", 130, 22, 15, 7.5, [1.8, 1.5, 3.8], 1.0,
                              paint=[0.16, 0.17, 0.2, 1]),
    "MilitaryCar": vehicle("MilitaryCar", "MilitaryCar", "MilitaryCar", 180, 22, 20, 7.0, [2.0, 1.8, 4.2], 1.1),
    "SmallTank": vehicle("SmallTank", "SmallTank", "SmallTank", 300, 35, 30, 4.5, [2.4, 1.6, 3.8], 1.3, dash_force=9),
    "BigTank": vehicle("BigTank", "BigTank", "BigTank", 500, 55, 50, 3.8, [3.2, 2.2, 5.2], 1.7, dash_force=6),
    "Helicopter": vehicle("Helicopter", "Helicopter", "Helicopter", 240, 40, 35, 8.0, [2.4, 2.0, 6.0], 1.3,
                          fly_height=7.0),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in UNITS.items():
        path = os.path.join(OUT, name + ".json")
        with open(path, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
        print("wrote %s" % os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
