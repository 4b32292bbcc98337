#!/usr/bin/env python3
"""Writes the unit, tower and effect templates under assets/Prefab/ and their
animation clips under assets/Animation/. The JSON files are committed; run this
again after changing a row below:  python3 assets/Prefab/make_templates.py

World frame: the unit containers sit at the origin with scale 1/108, so every length
inside a unit (sprite, hit box, areas, bars) is in reference pixels; 108 px = 1 world
unit. A troop stands at local y -130 (world -1.2); the towers at x = -810 / +810 px
(world -7.5 / +7.5).

A troop type is one row of TROOPS. A new type (blue, red, summons) adds its row with
its class names; everything else (layout, areas, bars, clip) is shared.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # assets/

# Perception areas, in pixels along the unit's facing (x from the body's centre):
#   close: [x0, x1] box; far: [x0, x1] box or None; sight: radius (whole lane).
# A close fighter reaches only what touches it, a shooter several units ahead.
SIGHT = 1700  # > the 15-unit lane: every unit sees the enemy tower from anywhere
HIT_BOX = [70, 130]  # every troop's hit box (the "Troop" body)
FRONT = [36, 56]  # the front check: stops a unit about 20 px behind a friend's hit box

TROOPS = [
    # id, unit class, colider class, sprite px, close [x0,x1], far [x0,x1] or None, clip states
    dict(id="001000001", unit="DoubleBlade", colider="DBColider", sprite=150, close=[0, 90], far=[0, 360],
         states=["atk1", "atk2", "atk3"]),
    dict(id="001000002", unit="CageSweeper", colider="CSColider", sprite=160, close=[-20, 110], far=None,
         states=["atk"]),
    dict(id="001000003", unit="FlashShooter", colider="FSColider", sprite=150, close=[0, 90], far=[0, 560],
         states=["atk1", "atk2", "atk3"]),
    dict(id="001000004", unit="TaurenShooer", colider="TSColider", sprite=170, close=[0, 95], far=[0, 520],
         states=["atk1", "atk2"]),
    dict(id="001000005", unit="SteamMaster", colider="SMColider", sprite=150, close=None, far=[0, 600],
         states=["atk1", "atk2", "heal"]),
    dict(id="001000000", unit="StormTeam", colider="STColider", sprite=220, close=[0, 130], far=[0, 460],
         hitBox=[100, 180], states=["atk1", "atk2", "atk3", "atk4"]),
]

# Action handlers of every troop type; the battle scene instantiates Prefab/Battle/ActionAPIs.
ACTION_APIS = ["DBActionAPI", "CSActionAPI", "FSActionAPI", "SMActionAPI", "STActionAPI", "TSActionAPI",
               "PTActionAPI"]
# The blue, red and summoned types' handlers (their templates: make_faction_templates.py).
ACTION_APIS += ["AMMActionAPI", "AMActionAPI", "CAActionAPI", "CTActionAPI", "MIActionAPI", "UAVActionAPI",
                "BBActionAPI", "DIActionAPI", "DGActionAPI", "DSActionAPI", "HSActionAPI", "LSActionAPI",
                "CBActionAPI", "SPActionAPI"]


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def box_along(x0, x1, height, y=0):
    """A box area covering [x0, x1] in front of the body."""
    return {"type": "BoxArea", "size": [x1 - x0, height], "offset": [(x0 + x1) / 2, y]}


def bars(top, energy=False):
    children = [
        {"name": "HpBar", "position": [0, top], "components": [
            {"type": "WorldBar", "size": [100, 10], "fillColor": [0.25, 0.85, 0.3, 1], "sortingOrder": 20}]},
        {"name": "DefBar", "position": [0, top - 12], "components": [
            {"type": "WorldBar", "size": [100, 7], "fillColor": [0.45, 0.75, 1, 1], "value": 0,
             "backgroundColor": [0, 0, 0, 0.35], "sortingOrder": 20}]},
    ]
    if energy:
        children.append({"name": "EnergyBar", "position": [0, top - 22], "components": [
            {"type": "WorldBar", "size": [100, 7], "fillColor": [1, 0.85, 0.2, 1], "value": 0,
             "backgroundColor": [0, 0, 0, 0.35], "sortingOrder": 20}]})
    return {"name": "Bars", "children": children}


def atk_fx(image, size, clip="Animation/Effect/AtkFX"):
    return {"name": "AtkFX", "active": False, "components": [
        {"type": "SpriteRenderer", "image": image, "size": [size, size], "sortingOrder": 15},
        {"type": "Animator", "controller": clip},
        {"type": "AtkFX"}]}


def troop_template(t):
    tid, size = t["id"], t["sprite"]
    hit = t.get("hitBox", HIT_BOX)
    children = [
        {"name": "MttColider", "components": [{"type": "CircleArea", "radius": SIGHT}, {"type": t["colider"]}]},
    ]
    close = t["close"] or [0, 1]
    children.append({"name": "CloseAtkColider", "components": [box_along(*close, 110), {"type": t["colider"]}]})
    far = t["far"] or [0, 1]
    children.append({"name": "FarAtkColider", "components": [box_along(*far, 130), {"type": t["colider"]}]})
    children.append({"name": "FrontCheckColider", "components": [box_along(*FRONT, 60), {"type": t["colider"]}]})
    children.append(atk_fx("Art/Effect/Blast.png" if t["unit"] != "StormTeam" else "Art/Effect/Slash.png", 120))
    children.append(bars(size / 2 + 14, energy=t.get("energy", False)))
    body = {
        "name": "Troop",
        "components": [
            {"type": t["unit"]},
            {"type": "BoxArea", "size": hit, "offset": [0, 0]},
            {"type": "Rigidbody2D", "bodyType": "Dynamic"},
            {"type": "SpriteRenderer", "image": "Art/Troop/" + tid + ".png", "size": [size, size],
             "material": {"attacked": 0}, "sortingOrder": 10},
            {"type": "Animator", "controller": "Animation/Troop/" + tid},
        ],
        "children": children,
    }
    return {
        "name": tid,
        "components": [{"type": "AttributeManager", "targetFoundRadious": SIGHT, "atkRadious": close[1]}],
        "children": [body],
    }


def tower_template(enemy):
    name = "EnemyPortalTower" if enemy else "PlayerPortalTower"
    sign = -1 if enemy else 1
    far = [0, 700]
    fx = atk_fx("Art/Effect/TowerShot.png", 130)
    marks = []
    for i, mark in enumerate(["Bullet75", "Bullet50", "Bullet25"]):
        marks.append({"name": mark, "active": False, "position": [-40 + 40 * i, 185], "components": [
            {"type": "SpriteRenderer", "image": "Art/Effect/TowerShot.png", "size": [34, 34], "sortingOrder": 21}]})
    body = {
        "name": "Troop",
        "components": [
            {"type": "PortalTower"},
            {"type": "BoxArea", "size": [170, 300], "offset": [0, 0]},
            {"type": "Rigidbody2D", "bodyType": "Static"},
            {"type": "SpriteRenderer", "image": "Art/Tower/" + name + ".png", "size": [300, 300],
             "material": {"attacked": 0}, "sortingOrder": 5},
            {"type": "Animator", "controller": "Animation/Tower/PortalTower"},
        ],
        "children": [
            {"name": "FarAtkColider", "components": [
                {"type": "BoxArea", "size": [far[1] - far[0], 200], "offset": [sign * (far[0] + far[1]) / 2, 0]},
                {"type": "EnemyPTColider" if enemy else "PortalColider"}]},
            {"name": "BloodRing", "active": False, "components": [
                {"type": "SpriteRenderer", "image": "Art/Effect/Sacrifice.png", "size": [340, 340],
                 "color": [1, 0.3, 0.3, 0.6], "sortingOrder": 4}]},
            fx,
        ] + marks + [bars(170)],
    }
    return {
        "name": name,
        "position": [sign * -810, -55],
        "components": [{"type": "AttributeManager", "flag": "enemy" if enemy else "",
                        "hp": 1000 if enemy else 750, "atk": 20, "def": 0, "atkInterval": 1.5,
                        "color": "black", "targetFoundRadious": 0}],
        "children": [body],
    }


def effect_templates():
    write("Prefab/Effect/HurtText.json", {
        "name": "HurtText",
        "components": [
            {"type": "TextMesh", "text": "0", "color": [1, 0.93, 0.45, 1], "fontSize": 30, "sortingOrder": 30},
            {"type": "DelayDestroyHurtText"}]})
    write("Prefab/Effect/EffectTips.json", {
        "name": "EffectTips",
        "components": [{"type": "EffectTips"}],
        "children": [
            {"name": "Icon", "position": [-70, 0], "components": [
                {"type": "SpriteRenderer", "size": [40, 40], "sortingOrder": 31}]},
            {"name": "Name", "position": [20, 0], "components": [
                {"type": "TextMesh", "text": "", "fontSize": 28, "sortingOrder": 31}]}]})
    # Made at the world root, so its lengths are world units.
    write("Prefab/Effect/ClearEnemyFX.json", {
        "name": "ClearEnemyFX",
        "components": [
            {"type": "SpriteRenderer", "image": "Art/Effect/ClearStrike.png", "size": [1, 1.4], "sortingOrder": 16},
            {"type": "Animator", "controller": "Animation/Effect/OneShotFX"},
            {"type": "AtkFX"}]})
    # Parented to the unit's body (pixels) when it starts.
    write("Prefab/Effect/BlueShieldFX.json", {
        "name": "BlueShieldFX",
        "components": [
            {"type": "SpriteRenderer", "image": "Art/Effect/Shield.png", "size": [180, 190],
             "color": [1, 1, 1, 0], "sortingOrder": 12},
            {"type": "BlueShieldFX"}]})
    # Placed under a unit container (pixels) by the deployment.
    write("Prefab/Effect/IntoBattleFX.json", {
        "name": "IntoBattleFX",
        "components": [
            {"type": "SpriteRenderer", "image": "Art/Effect/IntoBattle.png", "size": [200, 200], "sortingOrder": 14},
            {"type": "Animator", "controller": "Animation/Effect/OneShotFX"},
            {"type": "IntoBattleFX"}]})
    write("Prefab/Battle/ActionAPIs.json", {
        "name": "ActionAPIs",
        "components": [{"type": name} for name in ACTION_APIS]})


# ---- animation clips ----

def swing(name, length, turn, lift=0, events=None):
    keys = [[0, 0], [length * 0.3, -turn * 0.4], [length * 0.55, turn], [length, 0]]
    state = {"name": name, "length": length, "tracks": [{"property": "rotation", "keys": keys}]}
    if lift:
        state["tracks"].append({"property": "position", "keys": [[0, 0, 0], [length * 0.45, 0, lift], [length, 0, 0]]})
    if events:
        state["events"] = events
    return state


STATE_SHAPES = {
    "atk1": lambda: swing("atk1", 0.4, 14),
    "atk2": lambda: swing("atk2", 0.6, 20, lift=6),
    "atk3": lambda: swing("atk3", 0.6, 28, lift=40, events=[{"name": "DashMove", "time": 0.2}]),
    "atk4": lambda: swing("atk4", 0.5, 18),
    "atk": lambda: {"name": "atk", "length": 0.5, "tracks": [
        {"property": "rotation", "keys": [[0, 0], [0.25, -25], [0.5, 0]]},
        {"property": "scale", "keys": [[0, 1, 1], [0.2, 1.12, 0.92], [0.5, 1, 1]]}]},
    "heal": lambda: {"name": "heal", "length": 0.6, "tracks": [
        {"property": "color", "keys": [[0, 1, 1, 1], [0.3, 0.6, 1, 0.7], [0.6, 1, 1, 1]]},
        {"property": "position", "keys": [[0, 0, 0], [0.3, 0, 10], [0.6, 0, 0]]}]},
}


def unit_clip(attack_states):
    states = [
        {"name": "idle", "length": 1.2, "loop": True, "tracks": [
            {"property": "position", "keys": [[0, 0, 0], [0.6, 0, 3], [1.2, 0, 0]]}]},
        {"name": "run", "length": 0.5, "loop": True, "tracks": [
            {"property": "position", "keys": [[0, 0, 0], [0.25, 0, 8], [0.5, 0, 0]]},
            {"property": "rotation", "keys": [[0, -4], [0.25, 4], [0.5, -4]]}]},
    ]
    states += [STATE_SHAPES[s]() for s in attack_states]
    states.append({"name": "dead", "length": 1.0, "tracks": [
        {"property": "rotation", "keys": [[0, 0], [0.5, 75], [1.0, 90]]},
        {"property": "position", "keys": [[0, 0, 0], [0.5, 0, -20], [1.0, 0, -40]]},
        {"property": "alpha", "keys": [[0, 1], [0.4, 1], [1.0, 0]]}],
        "events": [{"name": "DestoryCharacterBody", "time": 1.0}]})
    transitions = [
        {"from": "any", "to": "dead", "conditions": [["isdead", "==", True]]},
        {"from": "idle", "to": "run", "conditions": [["isRunning", "==", True]]},
        {"from": "run", "to": "idle", "conditions": [["isRunning", "==", False]]},
    ]
    for s in attack_states:
        transitions.append({"from": s, "to": "idle", "exitTime": 1})
    return {"defaultState": "idle", "parameters": {"isRunning": False, "isdead": False, "atk": 0},
            "states": states, "transitions": transitions}


def clips():
    for t in TROOPS:
        write("Animation/Troop/" + t["id"] + ".json", unit_clip(t["states"]))
    # Every state the troop types use: a starting point for a new type's clip.
    write("Animation/Troop/Generic.json", unit_clip(["atk1", "atk2", "atk3", "atk4", "atk", "heal"]))
    write("Animation/Tower/PortalTower.json", {
        "defaultState": "idle",
        "parameters": {"atk": 0},
        "states": [
            {"name": "idle", "length": 2, "loop": True, "tracks": [
                {"property": "color", "keys": [[0, 1, 1, 1], [1, 0.85, 0.9, 1], [2, 1, 1, 1]]}]},
            {"name": "teleport", "length": 0.6, "tracks": [
                {"property": "scale", "keys": [[0, 1, 1], [0.3, 1.06, 0.96], [0.6, 1, 1]]}]},
            {"name": "dead", "length": 1.5, "tracks": [
                {"property": "scale", "keys": [[0, 1, 1], [1.5, 1.2, 0.2]]},
                {"property": "alpha", "keys": [[0, 1], [1.5, 0]]}],
             "events": [{"name": "DestoryCharacterBody", "time": 1.5}]},
        ],
        "transitions": [{"from": "teleport", "to": "idle", "exitTime": 1}],
    })
    write("Animation/Effect/AtkFX.json", {
        "states": [{"name": "atkFX", "length": 0.4, "tracks": [
            {"property": "scale", "keys": [[0, 0.5, 0.5], [0.15, 1.1, 1.1], [0.4, 1.3, 1.3]]},
            {"property": "alpha", "keys": [[0, 1], [0.2, 1], [0.4, 0]]}],
            "events": [{"name": "HideFx", "time": 0.4}]}]})
    write("Animation/Effect/OneShotFX.json", {
        "states": [{"name": "atkFX", "length": 0.8, "tracks": [
            {"property": "scale", "keys": [[0, 0.6, 0.6], [0.3, 1.1, 1.1], [0.8, 1.2, 1.2]]},
            {"property": "alpha", "keys": [[0, 1], [0.5, 1], [0.8, 0]]}],
            "events": [{"name": "DestroyFx", "time": 0.8}]}]})


def main():
    for t in TROOPS:
        write("Prefab/Character/Troop/%s/%s.json" % (t["id"], t["id"]), troop_template(t))
    write("Prefab/Tower/PlayerPortalTower.json", tower_template(False))
    write("Prefab/Tower/EnemyPortalTower.json", tower_template(True))
    effect_templates()
    clips()


if __name__ == "__main__":
    main()
