#!/usr/bin/env python3
"""Writes the two playable stages, assets/stages/"Level 1.json" and "Level 2.json".

Each stage holds the match skeleton (level table, saved data, sound board, camera, panels,
store, the player's monster, rivals, crowds, units, stage switcher, match controller) and a
city generated from a seed: a road grid, blocks of buildings, props and trees.

Run from anywhere: python3 tools/make_stages.py. Same script, same output.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_skins import SKINS  # noqa: E402  (the skin names and their theme colours)
from city import City, city_services  # noqa: E402
from outskirts import Outskirts  # noqa: E402
from stage_json import obj, ref  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
STAGES = os.path.join(ROOT, "assets", "stages")

LAYERS = ["Default", "TransparentFX", "Ignore Raycast", "Ground", "Water", "UI",
          "Building", "Monster", "Stickman", "Unit", "Prop", "Effect", "Wall", "Vehicle"]

# Layer pairs that never touch: crowds (stickmen, units on foot) pass through each other, effects
# touch nothing but the ground, walls only stop monsters, units and vehicles.
IGNORED_LAYER_PAIRS = [
    ["Stickman", "Stickman"], ["Stickman", "Prop"], ["Stickman", "Unit"], ["Stickman", "Vehicle"],
    ["Unit", "Unit"],
    ["Effect", "Effect"], ["Effect", "Monster"], ["Effect", "Stickman"], ["Effect", "Unit"], ["Effect", "Vehicle"],
    ["Effect", "Building"], ["Effect", "Prop"], ["Effect", "Wall"],
    ["Wall", "Stickman"], ["Wall", "Prop"], ["Wall", "Building"], ["Wall", "Ground"],
]

# Layer pairs that collide but never report: stickmen, units and vehicles move on the ground and
# along buildings and walls, while their hit volumes listen only for the monsters' blows.
SILENT_LAYER_PAIRS = [[mover, solid] for mover in ("Stickman", "Unit", "Vehicle") for solid in ("Ground", "Building", "Wall")
                      if [solid, mover] not in IGNORED_LAYER_PAIRS]

# ---- balance -----------------------------------------------------------------------------
# The figures that decide the contest, tuned with tools/balance (the README shows the table they
# give). Experience needed to leave each level: fifteen levels, since the escalation schedule names
# levels 2 to 15.
LEVEL_EXPERIENCE = [40, 60, 90, 120, 160, 200, 250, 300, 360, 440, 500, 580, 660, 760, 900]

# The push of a bounce (off a building the monster strikes, or off a monster of its level) is a
# dash of overlapping sequences that carries a body about 15 x dashForce units: the table's
# dashForce gives 3 at level 1 and 6 at the top.

# Buildings by kind: hit points, money and experience for destroying one. Skyscrapers pay most for
# the time they take, so choosing what to smash pays.
BUILDING_VALUES = {"oneStory": (200, 25, 20), "nineStory": (400, 50, 80), "skyscraper": (600, 75, 320)}

# Rivals by stage, written into their template (a copy of the base rival for every stage but
# "Level 1"): their experience trickle while out of view, which the balancing raises with the
# player's level and lead, so rivals answer the player's growth and upgrades; their level table's
# thresholds as a share of the player's ("levels"), so that rivals of the same experience stand
# higher and are a danger to run from; and how much harder than the player's their tails strike
# (they hit buildings with the tail only). The bigger city of "Level 2" spreads the rivals out and
# feeds the player more, so its rivals climb faster.
RIVALS = {"Level 1": {"trickle": 16, "tail": 4, "levels": 0.45}, "Level 2": {"trickle": 17, "tail": 4, "levels": 0.35}}

# The upgrades: first price, price added per level bought, multiplier added per level. A match
# pays a good player one to three thousand, so a few upgrades come after each match.
UPGRADES = {"power": {"Price": 200, "AddPriceForLevel": 150, "MultiplicationForLevel": 0.1},
            "growth": {"Price": 200, "AddPriceForLevel": 150, "MultiplicationForLevel": 0.15},
            "speed": {"Price": 200, "AddPriceForLevel": 150, "MultiplicationForLevel": 0.06}}

MATCH_SECONDS = 60


def level_table(tail_factor=1, experience_factor=1):
    rows = []
    for i, experience in enumerate(LEVEL_EXPERIENCE):
        experience = int(round(experience * experience_factor))
        level = i + 1
        rows.append({
            "mainDamage": 25 + 15 * i,
            "additionalDamage": round((10 + 6 * i) * tail_factor, 2),
            "speed": round(6.0 + 0.45 * i, 2),
            "dashForce": round(0.2 + 0.015 * i, 3),
            "experienceToNextLevel": experience,
            "characterScale": round(1.0 + 0.25 * i, 2),
        })
        assert level == len(rows)
    return rows


# ---- sound ----------------------------------------------------------------------------------

def sound(object_id, clip, loop=False, volume=1.0, music=False):
    source = {"type": "AudioSource", "clip": "audio/" + clip, "loop": loop, "volume": volume}
    if music:
        source["music"] = True  # the player's music volume applies, not the effects one
    return obj(object_id, os.path.splitext(clip)[0], [source])


def sound_board():
    groups = {
        "buildDestruction": ["building_collapse_1.wav", "building_collapse_2.wav", "building_collapse_3.wav"],
        "buildKick": ["kick_1.wav", "kick_2.wav", "kick_3.wav"],
        "eat": ["eat_1.wav", "eat_2.wav"],
        "voices": ["roar_1.wav", "roar_2.wav", "roar_3.wav"],
        "explosion": ["explosion_1.wav", "explosion_2.wav"],
        "walk": ["step_1.wav", "step_2.wav", "step_3.wav", "step_4.wav"],
    }
    # Footsteps come twice a second for as long as the monster walks: they sit under the rest.
    volumes = {"walk": 0.35}
    singles = {"background": ("music_loop.wav", True, 0.5), "buySkill": ("purchase.wav", False, 1.0),
               "levelUp": ("level_up.wav", False, 1.0)}
    manager = {"type": "AudioManager"}
    children = []
    for field, (clip, loop, volume) in singles.items():
        children.append(sound("audio-" + field, clip, loop, volume, music=field == "background"))
        manager[field] = ref("audio-" + field)
    for field, clips in groups.items():
        manager[field] = []
        for n, clip in enumerate(clips):
            sid = "audio-%s-%d" % (field, n)
            children.append(sound(sid, clip, volume=volumes.get(field, 0.8)))
            manager[field].append(ref(sid))
    return obj("audio", "AudioManager", [manager], children)


# ---- user interface -------------------------------------------------------------------------
# Rect transforms use the portrait reference canvas (1080 x 1920); anchors keep controls at their
# edge of the window whatever its shape.

WHITE = [1, 1, 1, 1]
DARK = [0.08, 0.09, 0.12, 0.82]
ORANGE = [1.0, 0.55, 0.1, 1]
GREEN = [0.2, 0.75, 0.3, 1]
BLUE = [0.22, 0.5, 0.95, 1]


def rect(anchor, pos, size, pivot=None):
    r = {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
         "anchoredPosition": pos, "sizeDelta": size}
    if pivot:
        r["pivot"] = pivot
    return r


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def text(object_id, name, value, anchor, pos, size, font=48, color=WHITE, align="Center", pivot=None):
    return obj(object_id, name, [rect(anchor, pos, size, pivot),
                                 {"type": "Text", "text": value, "fontSize": font, "color": color,
                                  "alignment": align}])


def image(object_id, name, anchor, pos, size, color, children=None, extra=None):
    img = {"type": "Image", "color": color}
    img.update(extra or {})
    return obj(object_id, name, [rect(anchor, pos, size), img], children)


def button(object_id, name, label, anchor, pos, size, color, font=56, pulse=False):
    components = [rect(anchor, pos, size), {"type": "Image", "color": color}, {"type": "Button"}]
    if pulse:
        components.append({"type": "UIPulsar", "pulsarObject": ref(object_id, "RectTransform"),
                           "normalScale": [1, 1, 1], "targetScale": [1.08, 1.08, 1], "duration": 0.6})
    return obj(object_id, name, components,
               [text(object_id + "-label", "Label", label, [0.5, 0.5], [0, 0], size, font)])


GOLD = [1, 0.9, 0.3, 1]


def coin(object_id, anchor, pos, size, pivot=None):
    """A gold coin beside an amount of money: a rim, a face and its mark."""
    face = round(size * 0.8)
    return obj(object_id, "Coin", [rect(anchor, pos, [size, size], pivot),
                                   {"type": "Image", "color": [0.78, 0.52, 0.08, 1], "shape": "Circle",
                                    "raycastTarget": False}], [
        image(object_id + "-face", "Face", [0.5, 0.5], [0, 0], [face, face], [1, 0.82, 0.2, 1],
              extra={"shape": "Circle", "raycastTarget": False}),
        text(object_id + "-mark", "Mark", "$", [0.5, 0.5], [0, 0], [face, face], round(size * 0.6),
             [0.72, 0.45, 0.05, 1])])


def money(prefix, anchor, pos, font=56):
    """A coin and the money total after it, left-aligned from `pos` (the coin's top left)."""
    size = round(font * 1.3)
    return [coin(prefix + "-coin", anchor, pos, size, pivot=[0, 1]),
            text(prefix + "-money", "txt_Money", "0", anchor, [pos[0] + size + 16, pos[1]], [420, size], font,
                 GOLD, "Left", pivot=[0, 1])]


def panel(object_id, component, children, shown=False, covers_world=True):
    # Only the start menu is up when a stage loads. Every panel but the HUD fills the screen:
    # while it shows, the street's name tags and numbers stay off it.
    component = dict(component)
    component["canvas"] = ref(object_id)
    canvas = {"type": "Canvas", "enabled": shown}
    if covers_world:
        canvas["coversWorld"] = True
    return obj(object_id, component["type"], [canvas, stretch(), component], children)


def start_menu(stage_name):
    p = "ui-start"
    upgrades = []
    fields = {"type": "StartGameMenu", "btn_Play": ref(p + "-play"), "btn_Skins": ref(p + "-skins"),
              "inp_Name": ref(p + "-name"), "txt_Money": ref(p + "-money")}
    for n, (key, title) in enumerate([("Power", "POWER"), ("Speed", "SPEED"), ("Growth", "GROWTH")]):
        bid = "%s-buy%s" % (p, key.lower())
        x = (n - 1) * 330
        upgrades.append(obj(bid, "btn_Buy" + key, [rect([0.5, 0], [x, 560], [300, 300]),
                                                     {"type": "Image", "color": DARK}, {"type": "Button"}], [
            text(bid + "-title", "Title", title, [0.5, 1], [0, -40], [300, 60], 44, ORANGE),
            text(bid + "-value", "txt_%sMultiplicationValue" % key, "x1.00", [0.5, 0.5], [0, 10], [300, 80], 60),
            coin(bid + "-coin", [0.5, 0], [-60, 45], 46),
            text(bid + "-price", "txt_%sPrice" % key, "%d" % UPGRADES[key.lower()]["Price"], [0.5, 0], [30, 45], [120, 60], 44, GOLD, "Left"),
        ]))
        fields["btn_Buy" + key] = ref(bid)
        fields["txt_%sMultiplicationValue" % key] = ref(bid + "-value")
        fields["txt_%sPrice" % key] = ref(bid + "-price")
    children = [
        text(p + "-title", "Title", "MEGASTOMP", [0.5, 1], [0, -220], [1000, 160], 120, ORANGE),
        text(p + "-stage", "StageName", stage_name, [0.5, 1], [0, -335], [700, 70], 52, WHITE),
    ] + money(p, [0, 1], [40, -40]) + [
        obj(p + "-name", "inp_Name", [rect([0.5, 1], [0, -450], [700, 110]),
                                      {"type": "Image", "color": [1, 1, 1, 0.92]},
                                      {"type": "InputField", "characterLimit": 20, "placeholder": "Your name"}]),
        button(p + "-skins", "btn_Skins", "SKINS", [0, 0], [190, 960], [300, 120], BLUE, 48),
        button(p + "-play", "btn_Play", "PLAY", [0.5, 0], [0, 220], [620, 200], GREEN, 96, pulse=True),
        button(p + "-settings", "btn_Settings", "\u2699", [1, 1], [-95, -200], [120, 120], DARK, 84),
    ] + upgrades + play_choices(p, fields)
    return panel(p, fields, children, shown=True)


def play_choices(p, fields):
    # The mode switch left of Play and the difficulty choice right of it: each press steps to
    # the next choice.
    children = []
    for key, title, value, x in [("Mode", "MODE", "CLASSIC", -420), ("Difficulty", "DIFFICULTY", "NORMAL", 420)]:
        bid = "%s-%s" % (p, key.lower())
        children.append(obj(bid, "btn_" + key, [rect([0.5, 0], [x, 220], [190, 200]),
                                                  {"type": "Image", "color": DARK}, {"type": "Button"}], [
            text(bid + "-title", "Title", title, [0.5, 1], [0, -45], [190, 50], 27, ORANGE),
            text(bid + "-value", "txt_%sValue" % key, value, [0.5, 0.5], [0, -15], [190, 80], 38),
        ]))
        fields["btn_" + key] = ref(bid)
        fields["txt_%sValue" % key] = ref(bid + "-value")
    return children


def game_menu():
    p = "ui-game"
    fields = {"type": "GameMenu", "grp_Input": ref(p + "-input"), "txt_TimerValue": ref(p + "-timer"),
              "txt_ExperienceValue": ref(p + "-experience"), "img_ExperienceProgress": ref(p + "-progress")}
    children = [
        image(p + "-timerback", "TimerBack", [0.5, 1], [0, -90], [300, 110], DARK, [
            text(p + "-timer", "txt_TimerValue", "01:00", [0.5, 0.5], [0, 0], [300, 110], 72)]),
        image(p + "-bar", "ExperienceBar", [0.5, 1], [0, -200], [760, 50], DARK, [
            image(p + "-progress", "img_ExperienceProgress", [0.5, 0.5], [0, 0], [750, 40], ORANGE,
                  extra={"fillMethod": "Horizontal", "fillAmount": 0}),
            text(p + "-experience", "txt_ExperienceValue", "0 / 60", [0.5, 0.5], [0, 0], [760, 50], 36)]),
        obj(p + "-input", "grp_Input", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.45],
                                         "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}]),
    ] + monsters_left(p, fields)
    return panel(p, fields, children, covers_world=False)


def monsters_left(p, fields):
    # A battle shows no clock: the monsters still standing take its place.
    fields.update({"grp_Timer": ref(p + "-timerback"), "grp_MonstersLeft": ref(p + "-left"),
                   "txt_MonstersLeft": ref(p + "-left-text")})
    box = image(p + "-left", "MonstersLeft", [0.5, 1], [0, -90], [300, 110], DARK, [
        text(p + "-left-text", "txt_MonstersLeft", "6 LEFT", [0.5, 0.5], [0, 0], [300, 110], 60)])
    box["active"] = False
    return [box]


def banner(object_id, name, words, color):
    # The results picture and its words; the words hide with the picture.
    b = image(object_id, name, [0.5, 1], [0, -220], [700, 200], color, [
        text(object_id + "-text", "Label", words, [0.5, 0.5], [0, 0], [700, 200], 110)])
    b["components"].append({"type": "PictureCaption", "picture": ref(object_id),
                            "caption": ref(object_id + "-text")})
    return b


def result_menu():
    p = "ui-results"
    board = {"type": "LeaderBoard"}
    rows = []
    for n, key in enumerate(["leader1st", "leader2nd", "leader3rd", "leader4th", "leader5th", "leader6th"]):
        rid = "%s-row%d" % (p, n + 1)
        y = -n * 120
        rows.append(obj(rid, "LeaderBoardRow", [rect([0.5, 1], [0, y - 60], [900, 105]), {
            "type": "LeaderBoardRow", "txt_playerName": ref(rid + "-name"), "txt_experience": ref(rid + "-exp"),
            "leftBackground": ref(rid + "-left"), "rightBackground": ref(rid + "-right")}], [
            image(rid + "-left", "LeftBackground", [0, 0.5], [300, 0], [590, 100], DARK),
            image(rid + "-right", "RightBackground", [1, 0.5], [-150, 0], [295, 100], DARK),
            text(rid + "-name", "txt_playerName", "", [0, 0.5], [300, 0], [560, 100], 48, WHITE, "Left"),
            text(rid + "-exp", "txt_experience", "", [1, 0.5], [-150, 0], [280, 100], 48),
        ]))
        board[key] = ref(rid)
        battle_note(rows[-1], rid)
    fields = {"type": "GameResultMenu", "leaderBoard": ref(p + "-board"), "txt_Reward": ref(p + "-reward"),
              "txt_TotalMoney": ref(p + "-total"), "btn_Next": ref(p + "-next"),
              "img_Win": ref(p + "-win"), "img_Lose": ref(p + "-lose")}
    children = [
        obj(p + "-shade", "Shade", [stretch(), {"type": "Image", "color": [0, 0, 0, 0.45]}]),
        banner(p + "-win", "img_Win", "YOU WIN!", [1.0, 0.8, 0.15, 1]),
        banner(p + "-lose", "img_Lose", "DEFEATED", [0.55, 0.2, 0.25, 1]),
        obj(p + "-board", "LeaderBoard", [rect([0.5, 1], [0, -470], [900, 720], pivot=[0.5, 1]), board], rows),
        text(p + "-reward-title", "RewardTitle", "REWARD", [0.5, 0], [-220, 640], [400, 70], 44, ORANGE),
        coin(p + "-reward-coin", [0.5, 0], [-330, 560], 76),
        text(p + "-reward", "txt_Reward", "0", [0.5, 0], [-160, 560], [220, 90], 72, WHITE, "Left"),
        text(p + "-total-title", "TotalTitle", "TOTAL", [0.5, 0], [220, 640], [400, 70], 44, ORANGE),
        coin(p + "-total-coin", [0.5, 0], [110, 560], 76),
        text(p + "-total", "txt_TotalMoney", "0", [0.5, 0], [280, 560], [220, 90], 72, WHITE, "Left"),
        button(p + "-next", "btn_Next", "NEXT", [0.5, 0], [0, 260], [560, 180], GREEN, 88, pulse=True),
    ] + solo_score(p, fields) + replay_button(p, fields)
    return panel(p, fields, children)


def battle_note(row, rid):
    # When the monster of the row was eaten, on the right of its name; empty outside a battle.
    row["components"][1]["txt_note"] = ref(rid + "-note")
    row["children"].append(text(rid + "-note", "txt_note", "", [0, 0.5], [455, 0], [270, 100], 30,
                                [1, 1, 1, 0.7], "Right"))


def solo_score(p, fields):
    # Solo has no board: the score, the stage's best and, when it was beaten, "New best!".
    fields.update({"grp_Solo": ref(p + "-solo"), "txt_Score": ref(p + "-solo-score"),
                   "txt_Best": ref(p + "-solo-best"), "grp_NewBest": ref(p + "-solo-new")})
    new_best = image(p + "-solo-new", "NewBest", [0.5, 1], [0, -120], [700, 200], [1.0, 0.8, 0.15, 1], [
        text(p + "-solo-new-text", "Label", "New best!", [0.5, 0.5], [0, 0], [700, 200], 110)])
    solo = obj(p + "-solo", "SoloScore", [rect([0.5, 1], [0, -470], [900, 720], pivot=[0.5, 1])], [
        image(p + "-solo-back", "ScoreBack", [0.5, 1], [0, -430], [760, 400], DARK),
        new_best,
        text(p + "-solo-title", "Title", "SCORE", [0.5, 1], [0, -300], [900, 80], 56, ORANGE),
        text(p + "-solo-score", "txt_Score", "0", [0.5, 1], [0, -420], [900, 160], 150),
        text(p + "-solo-best", "txt_Best", "BEST 0", [0.5, 1], [0, -560], [900, 80], 56),
    ])
    solo["active"] = False
    return [solo]


def replay_button(p, fields):
    # Saves the match as a replay in the data folder; the app answers the press.
    fields.update({"btn_SaveReplay": ref(p + "-replay"), "txt_SaveReplay": ref(p + "-replay-label")})
    return [button(p + "-replay", "btn_SaveReplay", "SAVE REPLAY", [0.5, 0], [0, 95], [460, 110], BLUE, 48)]


def skin_store():
    p = "ui-skins"
    fields = {"type": "SkinStore", "btn_Left": ref(p + "-left"), "btn_Right": ref(p + "-right"),
              "btn_Use": ref(p + "-use"), "btn_Buy": ref(p + "-buy"), "txt_Money": ref(p + "-money"),
              "txt_Cost": ref(p + "-cost"), "btn_Back": ref(p + "-back"),
              "brontaurMeshRenderer": ref("stand-monster"), "standWithBrontaur": ref("stand"),
              "txt_SkinName": ref(p + "-skin"), "grp_InUse": ref(p + "-inuse")}
    children = [
        text(p + "-title", "Title", "SKINS", [0.5, 1], [0, -160], [800, 140], 100, ORANGE),
        text(p + "-skin", "txt_SkinName", "", [0.5, 1], [0, -290], [900, 90], 64, WHITE),
    ] + money(p, [0, 1], [40, -40]) + [
        button(p + "-left", "btn_Left", "<", [0, 0.5], [110, 0], [160, 220], DARK, 110),
        button(p + "-right", "btn_Right", ">", [1, 0.5], [-110, 0], [160, 220], DARK, 110),
        button(p + "-buy", "btn_Buy", "BUY", [0.5, 0], [0, 430], [520, 150], ORANGE, 72),
        text(p + "-cost", "txt_Cost", "$ 0", [0.5, 0], [0, 560], [520, 80], 56, [1, 0.9, 0.3, 1]),
        button(p + "-use", "btn_Use", "USE", [0.5, 0], [0, 430], [520, 150], GREEN, 72),
        image(p + "-inuse", "grp_InUse", [0.5, 0], [0, 570], [380, 76], [0.1, 0.35, 0.16, 0.9], [
            text(p + "-inuse-label", "Label", "\u2713 IN USE", [0.5, 0.5], [0, 0], [380, 76], 44,
                 [0.6, 1, 0.6, 1])], extra={"raycastTarget": False}),
        button(p + "-back", "btn_Back", "BACK", [0.5, 0], [0, 220], [420, 130], BLUE, 60),
    ]
    return panel(p, fields, children)


# The settings panel: opened by the start menu's gear, drawn over every other panel.
SETTINGS_ORDER, FRAME_RATE_ORDER = 10, 20
SHADE = [0, 0, 0, 0.55]
CARD = [0.1, 0.11, 0.16, 0.96]
TRACK = [0.22, 0.23, 0.3, 1]
KEYS_TEXT = ("Move: WASD, arrows or left stick   Pause: Esc or Start\n"
             "Mute: M   Volume: - and +   Fullscreen: F11")


# Buttons are named after their setting (btn_MasterDown, btn_Fullscreen) so input scripts can
# click each one.
def setting_slider(p, key, words, y):
    rid = "%s-%s" % (p, key.lower())
    fields = {"type": "SettingSlider", "btn_Down": ref(rid + "-down"), "btn_Up": ref(rid + "-up"),
              "txt_Value": ref(rid + "-value"), "img_Level": ref(rid + "-fill")}
    return obj(rid, key + "Volume", [rect([0.5, 1], [0, y], [840, 180]), fields], [
        text(rid + "-label", "Label", words, [0.5, 1], [0, -35], [840, 60], 44, ORANGE, "Left"),
        text(rid + "-value", "txt_Value", "100%", [1, 1], [-100, -35], [200, 60], 44, WHITE, "Right"),
        button(rid + "-down", "btn_%sDown" % key, "-", [0, 0], [60, 55], [120, 100], BLUE, 80),
        image(rid + "-track", "Track", [0.5, 0], [0, 55], [540, 44], TRACK, [
            image(rid + "-fill", "img_Level", [0.5, 0.5], [0, 0], [540, 44], ORANGE,
                  extra={"fillMethod": "Horizontal"})]),
        button(rid + "-up", "btn_%sUp" % key, "+", [1, 0], [-60, 55], [120, 100], BLUE, 80),
    ])


def setting_switch(p, key, words, y):
    rid = "%s-%s" % (p, key.lower())
    fields = {"type": "SettingSwitch", "btn_Switch": ref(rid + "-switch"), "txt_State": ref(rid + "-switch-label"),
              "img_Switch": ref(rid + "-switch", "Image"), "onColor": GREEN, "offColor": TRACK}
    return obj(rid, key, [rect([0.5, 1], [0, y], [840, 110]), fields], [
        text(rid + "-label", "Label", words, [0, 0.5], [280, 0], [560, 80], 44, ORANGE, "Left"),
        button(rid + "-switch", "btn_" + key, "OFF", [1, 0.5], [-110, 0], [220, 100], TRACK, 52),
    ])


def settings_menu():
    p = "ui-settings"
    fields = {"type": "SettingsMenu", "canvas": ref(p), "btn_Settings": ref("ui-start-settings"),
              "btn_Close": ref(p + "-close"), "masterVolume": ref(p + "-master"), "musicVolume": ref(p + "-music"),
              "effectsVolume": ref(p + "-effects"), "fullscreen": ref(p + "-fullscreen"),
              "vibration": ref(p + "-vibration"), "showFrameRate": ref(p + "-framerate")}
    card = image(p + "-card", "Card", [0.5, 0.5], [0, 0], [940, 1500], CARD, [
        text(p + "-title", "Title", "SETTINGS", [0.5, 1], [0, -95], [800, 120], 90, ORANGE),
        setting_slider(p, "Master", "MASTER VOLUME", -270),
        setting_slider(p, "Music", "MUSIC", -460),
        setting_slider(p, "Effects", "EFFECTS", -650),
        setting_switch(p, "Fullscreen", "FULLSCREEN", -820),
        setting_switch(p, "Vibration", "VIBRATION", -945),
        setting_switch(p, "FrameRate", "SHOW FRAME RATE", -1070),
        text(p + "-keys", "Keys", KEYS_TEXT, [0.5, 1], [0, -1200], [860, 110], 32, [1, 1, 1, 0.8]),
        button(p + "-close", "btn_Close", "CLOSE", [0.5, 0], [0, 110], [420, 130], BLUE, 60),
    ])
    return obj(p, "SettingsMenu", [{"type": "Canvas", "enabled": False, "sortingOrder": SETTINGS_ORDER,
                                    "coversWorld": True}, stretch(),
                                   fields], [
        obj(p + "-shade", "Shade", [stretch(), {"type": "Image", "color": SHADE}]),
        card,
    ])


def frame_rate_counter():
    p = "ui-framerate"
    return obj(p, "FrameRate", [{"type": "Canvas", "sortingOrder": FRAME_RATE_ORDER}, stretch(),
                                {"type": "FrameRateShower", "txt_FrameRate": ref(p + "-text")}], [
        text(p + "-text", "txt_FrameRate", "-- FPS", [0, 1], [24, -24], [300, 60], 36, WHITE, "Left",
             pivot=[0, 1]),
    ])


def user_interface(stage_name):
    return obj("ui", "UI", [{"type": "UIController", "gameMenu": ref("ui-game"), "startGameMenu": ref("ui-start"),
                             "gameResultMenu": ref("ui-results"), "skinStore": ref("ui-skins")}],
               [start_menu(stage_name), game_menu(), result_menu(), skin_store(), settings_menu(), frame_rate_counter()])


# ---- the skin store's studio --------------------------------------------------------------------
# Far from the city, with a camera of its own that takes over the view while the store shows (it
# is on only then, and of higher depth than the street's): no street, no crowd walks through.

STUDIO = [0, 0, -1500]


def skin_studio():
    def box(sid, name, pos, size, color, rotation=None):
        o = obj(sid, name, [{"type": "MeshRenderer", "mesh": "box", "size": size, "color": color,
                             "castShadows": False}], position=pos)
        if rotation:
            o["rotation"] = rotation
        return o

    floor, wall, trim = [0.42, 0.36, 0.58, 1], [0.36, 0.3, 0.56, 1], [1.0, 0.55, 0.1, 1]
    scenery = [
        box("studio-floor", "Floor", [0, -0.1, 4], [60, 0.2, 40], floor),
        box("studio-back", "Backdrop", [0, 10, 14], [60, 20, 0.4], wall),
        box("studio-left", "SideWall", [-13, 10, 4], [0.4, 20, 30], wall, [0, -25, 0]),
        box("studio-right", "SideWall", [13, 10, 4], [0.4, 20, 30], wall, [0, 25, 0]),
        box("studio-stripe", "Stripe", [0, 3.2, 13.7], [60, 0.5, 0.2], trim),
        box("studio-stripe-2", "Stripe", [0, 4.2, 13.7], [60, 0.2, 0.2], [1, 0.85, 0.3, 1]),
        box("studio-rug", "Rug", [0, 0.01, 0.5], [9, 0.02, 9], [0.3, 0.24, 0.44, 1], [0, 45, 0]),
    ]
    for n, x in enumerate([-6.5, 6.5]):
        scenery += [box("studio-pillar-%d" % n, "Pillar", [x, 2, 3], [0.8, 4, 0.8], [0.85, 0.82, 0.9, 1]),
                    obj("studio-lamp-%d" % n, "Lamp", [{"type": "MeshRenderer", "mesh": "sphere", "size": [1.4] * 3,
                                                        "color": [1, 0.92, 0.6, 1], "castShadows": False}],
                        position=[x, 4.6, 3])]
    stand = obj("stand-base", "SkinStand", [{"type": "MeshRenderer", "mesh": "Stand"}], [
        obj("stand-monster", "StandMonster", [{"type": "MeshRenderer", "mesh": "Monster",
                                               "material": "BrontaursMaterial/BrontaurMaterial_Normal"}],
            position=[0, 0.42, 0], rotation=[0, 160, 0])], scale=1.6)
    camera = obj("studio-camera", "StudioCamera", [
        {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.3, "farClipPlane": 80, "depth": 1,
         "backgroundColor": [0.2, 0.18, 0.3, 1]}], position=[0, 6.6, -17], rotation=[12, 0, 0])
    return obj("stand", "SkinStudio", children=scenery + [stand, camera], active=False, position=STUDIO)


# ---- effects ----------------------------------------------------------------------------------
# Every effect exists from stage load on, parked under the city; the pool moves and replays them.

EFFECT_POOLS = [  # pool field, template, instances
    ("explosionEffects", "Explosion", 6), ("buildingDestructionEffects", "BuildingDestruction", 6),
    ("carDestructionEffects", "CarDestruction", 4), ("fenceDestructionEffects", "FenceDestruction", 4),
    ("treeDestructionEffects", "TreeDestruction", 4), ("stickmanDestructionEffects", "StickmanDestruction", 8),
    ("waterEffects", "Water", 3), ("electricEffects", "Electric", 3), ("levelUpEffects", "LevelUp", 3),
    ("emojiEffects", "Emoji", 6), ("clawEffects", "Claw", 3), ("rocketFireEffects", "RocketFire", 4),
    ("countShowers", "CountShower", 12), ("hpShowers", "HpShower", 6), ("textShowers", "TextShower", 3),
    ("kickEffect", "Kick", 6), ("simpleRocksShowers", "Rock", 12), ("fireEffects", "Fire", 6),
]
PARKED = [0, -50, 0]


def effects_pool():
    pool = {"type": "EffectsPull"}
    children = []
    for field, template, count in EFFECT_POOLS:
        pool[field] = []
        for n in range(count):
            eid = "fx-%s-%d" % (template.lower(), n)
            children.append({"id": eid, "template": "templates/effects/%s.json" % template, "position": PARKED})
            pool[field].append(ref(eid, "Transform") if field == "simpleRocksShowers" else ref(eid))
    children.append(obj("fx-fragments", "FragmentBurst", [
        {"type": "CustomParticleSystem", "countParticles": 10, "particleTemplate": "templates/effects/Fragment.json"}]))
    pool["commonDestructionEffects"] = ref("fx-fragments")
    return obj("effects", "EffectsPull", [pool], children)


# ---- the match skeleton ---------------------------------------------------------------------

BOT_NAMES = ["Rex", "Goro", "Kaiju", "Fang", "Brutus", "Titan", "Mauler", "Zilla", "Crusher", "Vex"]


def bot_skins():
    # Rivals wear every skin but the player's default, in the skin's theme colour.
    return [{"Name": s["name"], "Material": "BrontaursMaterial/" + s["name"],
             "Color": [round(c, 3) for c in s["theme"]] + [1], "Cost": 500, "IsOpened": True}
            for s in SKINS if s["name"] != "Brontaur_D"]


def unit_templates():
    fields = {"policeMenTemplate": "PoliceMan", "policeCarLvl1Template": "PoliceCar_Lvl1",
              "policeCarLvl2Template": "PoliceCar_Lvl2", "policeCarLvl3Template": "PoliceCar_Lvl3",
              "militaryMenTemplate": "MilitaryMan", "militaryCarTemplate": "MilitaryCar",
              "smallTankTemplate": "SmallTank", "bigTankTemplate": "BigTank", "helicopterTemplate": "Helicopter"}
    return {field: "templates/units/%s.json" % name for field, name in fields.items()}


def match_objects(stage_name, next_stage_enum, player_points, rival_points):
    player_start = player_points[0]
    return [
        obj("services", "Services", [{"type": "SocialSdkInitialize"}, {"type": "AnalyticsEvents"}]),
        obj("levels", "LevelsDataStorage", [{"type": "LevelsDataStorage", "levelDatas": level_table()}]),
        obj("saves", "LoaderSaver", [{"type": "LoaderSaver", "isClearOnAwake": False}]),
        sound_board(),
        effects_pool(),
        # The rig follows the monster's camera root; the camera hangs under it so that the
        # kick shake (on the camera) is not overwritten by the rig.
        obj("cameraRig", "CameraRig", [
            {"type": "CameraRig", "follow": ref("player/cameraRoot", "Transform"),
             "lookAt": ref("player/cameraRoot", "Transform"), "followOffset": [0, 14, -11], "damping": 0.15}],
            [obj("camera", "Main Camera", [
                {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 400,
                 "backgroundColor": [0.62, 0.8, 0.95, 1]},
                {"type": "Shaker"}])],
            position=[player_start[0], 14, player_start[2] - 11], rotation=[50, 0, 0]),
        obj("cameraZoom", "CameraZoom", [
            {"type": "CameraZoom", "characterTransform": ref("player", "Transform"), "cameraRig": ref("cameraRig"),
             "playerCameraRoot": ref("player/cameraRoot", "Transform")}]),
        user_interface(stage_name),
        obj("seeThrough", "LookTroughBuildings", [{
            "type": "LookTroughBuildings", "_transparentMat": "Buildings/Building_Transparent",
            "_defaultMat": "Buildings/Building_Default", "playerTransform": ref("player", "Transform"),
            "_mainCamera": ref("camera")}]),
        obj("store", "StoreManager", [{
            "type": "StoreManager",
            "power": UPGRADES["power"], "growth": UPGRADES["growth"], "speed": UPGRADES["speed"],
            "skinCost": 500, "baseMaterial": "BrontaurMaterial_Normal",
            "loaderSaver": ref("saves"), "uiController": ref("ui"), "audioManager": ref("audio")}]),
        skin_studio(),
        # The monster template's stage links: the stage's level table and sound board.
        {"id": "player", "template": "templates/PlayerMonster.json", "position": player_start,
         "components": [{"type": "Growth", "levelsDataStorage": ref("levels")},
                        {"type": "Character", "audioManager": ref("audio"), "effectsPull": ref("effects"),
                         "cameraZoom": ref("cameraZoom"), "cameraShaker": ref("camera")},
                        {"type": "CharacterAnimationManager", "audioManager": ref("audio")}]},
        obj("playerSpawn", "PlayerSpawner", [{"type": "PlayerSpawner", "player": ref("player", "Transform"),
                                              "spawnPoints": [ref("playerSpawn-%d" % n, "Transform")
                                                              for n in range(len(player_points))]}],
            [obj("playerSpawn-%d" % n, "PlayerSpawnPoint", position=p) for n, p in enumerate(player_points)]),
        obj("bots", "BotGenerator", [{
            "type": "BotGenerator", "botTemplate": rival_template(stage_name), "botNames": BOT_NAMES,
            "botSkins": bot_skins(),
            "mainCamera": ref("camera"), "audioManager": ref("audio"), "effectsPull": ref("effects"),
            "player": ref("player", "Character")}],
            [obj("botSpawn-%d" % n, "BotSpawnPoint", [{"type": "BotSpawnPoint"}], position=p)
             for n, p in enumerate(rival_points)]),
        obj("crowds", "StickmansGenerator", [{
            "type": "StickmansGenerator", "stickmanTemplate": "templates/Stickman.json", "maxStickmansCount": 40,
            "mainCamera": ref("camera"), "effectPull": ref("effects"), "spawnLayer": ["Ground"],
            "audioManager": ref("audio")}]),
        obj("units", "NPCGenerator", [dict({
            "type": "NPCGenerator", "mainCamera": ref("camera"), "spawnLayer": ["Ground"],
            "minSpawnPosition": [-0.2, -0.2], "maxSpawnPosition": [1.2, 1.2], "target": ref("player"),
            "effectsPull": ref("effects"), "audioManager": ref("audio"),
            "reserveSpawnPoints": [ref("reserve-%d" % n) for n in range(len(rival_points))]}, **unit_templates())],
            [obj("reserve-%d" % n, "ReserveSpawnPoint", position=p) for n, p in enumerate(rival_points)]),
        obj("switcher", "LevelSwitcher", [{"type": "LevelSwitcher", "nextLevel": next_stage_enum}]),
        obj("game", "GameManager", [{
            "type": "GameManager", "uiController": ref("ui"), "gameTimeForSecond": MATCH_SECONDS,
            "character": ref("player", "Character"), "botGenerator": ref("bots"), "loaderSaver": ref("saves"),
            "stickmansGenerator": ref("crowds"), "npcGenerator": ref("units"), "addStickmansForLevel": 10,
            "levelSwitcher": ref("switcher"), "storeManager": ref("store"), "audioManager": ref("audio")}]),
    ]


# ---- difficulty --------------------------------------------------------------------------------
# Factors on the stage data the match controller scales at Play: the classic match's length, the
# rivals' trickle base and levelling, and the units' hit points. "normal" is the stage as set.
DIFFICULTIES = [
    {"Name": "easy", "matchTime": 1.25, "rivalTrickle": 0.5, "rivalGrowth": 0.7, "unitHealth": 0.75},
    {"Name": "normal", "matchTime": 1, "rivalTrickle": 1, "rivalGrowth": 1, "unitHealth": 1},
    {"Name": "hard", "matchTime": 0.85, "rivalTrickle": 2, "rivalGrowth": 1.5, "unitHealth": 1.3},
]


def difficulty_table(objects):
    # The match controller reads the table through its difficultyTable reference.
    game = next(o for o in objects if o.get("id") == "game")
    game["components"][0]["difficultyTable"] = ref("difficulty")
    return obj("difficulty", "DifficultyTable", [{"type": "DifficultyTable", "levels": DIFFICULTIES}])


def monument(position):
    """An obelisk on a crossroad near the start: every stomp into it slices another piece off."""
    return obj("monument", "Monument", [
        {"type": "BoxCollider", "isTrigger": True, "size": [5, 4, 5], "center": [0, 2, 0]},
        {"type": "BuildingDestruction", "_slicedMaterial": "Buildings/Building_Cut",
         "_planeForSlice": ref("monument-plane"), "_buildingParts": [ref("monument-piece")]},
        {"type": "SliceOnStomp", "buildingDestruction": ref("monument")}],
        [obj("monument-piece", "Obelisk", [{"type": "MeshRenderer", "mesh": "box", "size": [1.8, 10, 1.8],
                                            "color": [0.85, 0.82, 0.74, 1]}]),
         obj("monument-plane", "SlicePlane", position=[0, 5, 0])],
        layer="Building", position=position)


def player_spawn_points(lines):
    """Crossroads one block in from each corner and one on the middle road: away from the middle,
    where the first stickmen appear, and from the rivals' corners."""
    a, b, mid = lines[1], lines[-2], lines[len(lines) // 2]
    return [[a, 0, a], [b, 0, a], [b, 0, b], [mid, 0, a]]


def stage(name, next_stage, next_stage_enum, city):
    objects = city.build()
    lines = city.road_lines()
    mid = lines[len(lines) // 2]
    player_points = player_spawn_points(lines)
    rival_points = [[lines[0], 0, lines[0]], [lines[-1], 0, lines[0]], [lines[0], 0, lines[-1]],
                    [lines[-1], 0, lines[-1]], [lines[1], 0, lines[-2]]]
    assert not any(p in rival_points for p in player_points)
    skeleton = match_objects(name, next_stage_enum, player_points, rival_points)
    return {
        "settings": {"fixedDeltaTime": 0.02, "layers": LAYERS, "ignoredLayerPairs": IGNORED_LAYER_PAIRS,
                     "silentLayerPairs": SILENT_LAYER_PAIRS,
                     "nextStage": next_stage, "agentRadius": 0.6, "agentHeight": 2.0},
        "objects": skeleton + objects + [monument([lines[len(lines) // 2 + 1], 0, mid])] +
                   [difficulty_table(skeleton), Outskirts(int(city.half), city.half, city.pitch).build()],
    }


def write(name, data):
    os.makedirs(STAGES, exist_ok=True)
    path = os.path.join(STAGES, name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    print("wrote %s (%d buildings)" % (os.path.relpath(path, ROOT), sum(
        1 for o in walk(data["objects"]) if o.get("id", "").startswith("building-"))))


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def buildings_services():
    """The city's `EnvironmentManager` with the buildings' values of BUILDING_VALUES."""
    services = city_services()
    for kind, (hp, money, experience) in BUILDING_VALUES.items():
        services.update({kind + "HP": hp, kind + "MoneyForDestrustion": money,
                         kind + "ExperienceForDestrustion": experience})
    return services


def rival_template(stage_name):
    """The rival template a stage spawns from, relative to assets/."""
    return "templates/Rival.json" if stage_name == "Level 1" else "templates/Rival %s.json" % stage_name


def write_monster_templates():
    """Puts the level table into the two monster templates, which carry their own copy (scenes
    without a stage table use it), and writes each stage's rival with the values of RIVALS."""
    def load(name):
        with open(os.path.join(ROOT, "assets", "templates", name + ".json")) as f:
            return json.load(f)

    def save(relative, template):
        path = os.path.join(ROOT, "assets", relative)
        with open(path, "w") as f:
            json.dump(template, f, indent=1)
            f.write("\n")
        print("wrote %s" % os.path.relpath(path, ROOT))

    def set_fields(template, component_type, **fields):
        for component in template["components"]:
            if component["type"] == component_type:
                component.update(fields)

    player, rival = load("PlayerMonster"), load("Rival")
    set_fields(player, "LevelsDataStorage", levelDatas=level_table())
    save("templates/PlayerMonster.json", player)
    for stage_name, values in RIVALS.items():
        set_fields(rival, "LevelsDataStorage", levelDatas=level_table(values["tail"], values["levels"]))
        set_fields(rival, "ExperienceAutoUpper", baseExperiencePerSecond=values["trickle"])
        save(rival_template(stage_name), rival)


def main():
    write_monster_templates()
    write("Level 1", stage("Level 1", "Level 2", "Level2",
                           City(seed=1, blocks=4, block_tiles=3, park_chance=0.12, services=buildings_services())))
    write("Level 2", stage("Level 2", "Level 1", "Level1",
                           City(seed=2, blocks=5, block_tiles=3, park_chance=0.2, services=buildings_services())))


if __name__ == "__main__":
    main()
