#!/usr/bin/env python3
"""Writes the templates of the blue and red troop types, the summoned units and the
effects of the ground effects and blasts, with their animation clips. It builds on
make_templates.py (same layout, areas, bars and clip shapes) and writes only its own
files. The JSON files are committed; run again after changing a row:
    python3 assets/Prefab/make_faction_templates.py

Two kinds of unit lie low on the ground: the ChargeTower (a building) and the Spike
(a trap). Their hit boxes are short and sit low, below the reach of the other units'
front checks (which span +-30 px around a body) but within their close (+-55 px) and
far (+-65 px) areas: troops walk past them, and still fight them. The UAV's close
area is as short as its body's middle (+-25 px), so it never stops at such a unit,
and its hit box rises 157 px (1.45 world units, the drone's flying height) while it
attacks, out of reach of everything that stands on the ground but the towers.
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_templates as base  # noqa: E402

LOW_HIT_BOX = dict(size=[70, 20], offset=[0, -48])
BURIED_HIT_BOX = dict(size=[70, 20], offset=[0, -400])  # a spike before it has risen

TROOPS = [
    # Blue.
    dict(id="001001001", unit="AdvancedMechMage", colider="AMMColider", sprite=150, close=[0, 90], far=[0, 480],
         states=["atk1", "atk2", "atk3"], energy=True, revive=True),
    dict(id="001001002", unit="MechImmortal", colider="MIColider", sprite=170, close=[0, 100], far=[0, 420],
         states=["atk1", "atk2"], energy=True),
    dict(id="001001003", unit="ChargeTower", colider="CTColider", sprite=160, close=[-160, 160], far=None,
         states=["atk1", "atk2"], energy=True, hitArea=LOW_HIT_BOX),
    dict(id="001001004", unit="ChargeArcher", colider="CAColider", sprite=150, close=[0, 220], far=[0, 540],
         states=["atk1", "atk2"], energy=True),
    dict(id="001001005", unit="UAV", colider="UAVColider", sprite=120, close=[0, 110], closeHeight=50, far=None,
         states=["atk"], energy=True, uav=True),
    dict(id="001001000", unit="AncientMachine", colider="AMColider", sprite=240, close=[-80, 150], far=[0, 560],
         hitBox=[110, 190], states=["atk1", "atk2", "atk3", "atk4"], energy=True),
    # Red.
    dict(id="001002001", unit="DeathSupplicant", colider="DSColider", sprite=130, close=[0, 85], far=[-260, 260],
         states=["atk"], sacrificeRemoves=True),
    dict(id="001002002", unit="DarkImmortal", colider="DIColider", sprite=160, close=[0, 95], far=[0, 450],
         states=["atk1", "atk2"], revive=True),
    dict(id="001002003", unit="BloodBone", colider="BBColider", sprite=170, close=[0, 100], far=[0, 420],
         states=["atk1", "atk2"], teleMove=["StopMove", "TeleMove", "BeginMove"], ritual=True),
    dict(id="001002004", unit="HeavySlicer", colider="HSColider", sprite=180, close=[-10, 110], far=None,
         states=["atk"]),
    dict(id="001002005", unit="LightSlicer", colider="LSColider", sprite=150, close=[0, 90], far=[0, 360],
         states=["atk1", "atk2"], dashInAtk2=True),
    dict(id="001002000", unit="DeathGod", colider="DGColider", sprite=230, close=[0, 130], far=[0, 480],
         hitBox=[100, 180], states=["atk1", "atk2"], teleMove=["GenerateAndMove"]),
    # Summoned.
    dict(id="001002010", unit="CrazyBeliever", colider="CBColider", sprite=150, close=[0, 90], far=None,
         states=["atk1", "atk2"], intoBattleFX=True),
    dict(id="001002011", unit="Spike", colider="SPColider", sprite=90, close=[-140, 140], far=None,
         states=["atk"], hitArea=BURIED_HIT_BOX, rises=True),
]



def find(children, name):
    return next(c for c in children if c["name"] == name)


def shipped_troops():
    with open(os.path.join(base.ROOT, "GameData", "TroopJson", "troopJson.json"), encoding="utf-8") as f:
        return {t["ID"]: t for t in json.load(f)["troopInfos"]}


SHIPPED = shipped_troops()


def troop_template(t):
    tpl = base.troop_template(t)
    # The troop record's numbers, so that a unit raised in battle without a record
    # at hand (a summon, a boss call) still fights with them.
    record = SHIPPED[t["id"]]
    attributes = tpl["components"][0]
    for key in ("hp", "atk", "def", "speed", "atkInterval", "color"):
        attributes[key] = record[key]
    body = tpl["children"][0]
    children = body["children"]
    if "closeHeight" in t:
        box = find(children, "CloseAtkColider")["components"][0]
        box["size"][1] = t["closeHeight"]
    if "hitArea" in t:
        box = next(c for c in body["components"] if c["type"] == "BoxArea")
        box.update(copy.deepcopy(t["hitArea"]))
    if t.get("uav"):
        body["components"][0]["raisedHitBox"] = [0, 157]
    if t.get("rises"):
        body["components"][0]["risenHitBox"] = LOW_HIT_BOX["offset"]
    if t.get("intoBattleFX"):
        fx = base.atk_fx("Art/Effect/IntoBattle.png", 200)
        fx["name"] = "IntoBattleFX"
        children.insert(len(children) - 1, fx)
    return tpl


def event_state(name, length, events, tracks):
    return {"name": name, "length": length, "tracks": tracks,
            "events": [{"name": e, "time": round(length * (i + 1) / (len(events) + 1), 3)} for i, e in enumerate(events)]}


def unit_clip(t):
    clip = base.unit_clip(t["states"])
    states = clip["states"]
    dead = find(states, "dead")
    if t.get("revive"):
        # Half-way down the unit may come back; otherwise the animation ends with its removal.
        dead["events"].insert(0, {"name": "JudgeIfDead", "time": 0.5})
    if t.get("uav"):
        atk = find(states, "atk")
        atk["length"] = 1.0
        atk["tracks"] = [{"property": "position", "keys": [[0, 0, 0], [0.15, 0, 20], [0.85, 0, 20], [1.0, 0, 0]]},
                         {"property": "rotation", "keys": [[0, 0], [0.4, -12], [0.6, 8], [1.0, 0]]}]
        atk["events"] = [{"name": "AtkUp", "time": 0.05}, {"name": "AtkDown", "time": 1.0}]
    if t.get("dashInAtk2"):
        find(states, "atk2")["events"] = [{"name": "DashMove", "time": 0.2}]
    if "teleMove" in t:
        states.insert(-1, event_state("teleMove", 0.9, t["teleMove"], [
            {"property": "alpha", "keys": [[0, 1], [0.35, 0], [0.55, 0], [0.9, 1]]},
            {"property": "scale", "keys": [[0, 1, 1], [0.35, 0.6, 1.3], [0.55, 0.6, 1.3], [0.9, 1, 1]]}]))
        clip["transitions"].append({"from": "teleMove", "to": "idle", "exitTime": 1})
    if t.get("sacrificeRemoves") or t.get("ritual"):
        state = {"name": "sacrifice", "length": 0.8, "tracks": [
            {"property": "color", "keys": [[0, 1, 1, 1], [0.4, 1, 0.3, 0.3], [0.8, 1, 0.2, 0.2]]}]}
        if t.get("sacrificeRemoves"):
            # Given to the side: it fades and leaves the lane.
            state["tracks"].append({"property": "alpha", "keys": [[0, 1], [0.8, 0]]})
            state["events"] = [{"name": "DestoryCharacterBody", "time": 0.8}]
        else:
            clip["transitions"].append({"from": "sacrifice", "to": "idle", "exitTime": 1})
        states.insert(-1, state)
    if t.get("rises"):
        states.insert(0, {"name": "rise", "length": 0.5, "tracks": [
            {"property": "position", "keys": [[0, 0, -40], [0.4, 0, 0]]},
            {"property": "alpha", "keys": [[0, 0], [0.3, 1]]}],
            "events": [{"name": "AtkUp", "time": 0.4}]})
        clip["defaultState"] = "rise"
        clip["transitions"].append({"from": "rise", "to": "idle", "exitTime": 1})
    return clip


def effect_templates():
    # Made at the world root, so their lengths are world units.
    base.write("Prefab/Effect/LightningAtkFX.json", {
        "name": "LightningAtkFX",
        "components": [
            {"type": "SpriteRenderer", "image": "Art/Effect/Lightning.png", "size": [1.2, 2.4], "sortingOrder": 16},
            {"type": "Animator", "controller": "Animation/Effect/OneShotFX"},
            {"type": "AtkFX"}]})
    for name, image, size, area in (("BBFallFX", "Art/Effect/BBFall.png", [3, 3], [3, 2.5]),
                                    ("HugeLightningFX", "Art/Effect/HugeLightning.png", [5, 5], [6, 3])):
        base.write("Prefab/Effect/%s.json" % name, {
            "name": name,
            "components": [
                {"type": "SpriteRenderer", "image": image, "size": size, "sortingOrder": 16},
                {"type": "BoxArea", "size": area, "offset": [0, 0]},
                {"type": "Rigidbody2D", "bodyType": "Dynamic"},
                {"type": "Animator", "controller": "Animation/Effect/BlastFX"},
                {"type": name}]})
    base.write("Animation/Effect/BlastFX.json", {
        "states": [{"name": "AtkFX", "length": 1.0, "tracks": [
            {"property": "scale", "keys": [[0, 0.4, 0.4], [0.5, 1.1, 1.1], [1.0, 1.2, 1.2]]},
            {"property": "alpha", "keys": [[0, 0.6], [0.5, 1], [1.0, 0]]}],
            "events": [{"name": "Explosion", "time": 0.5}, {"name": "DestroyFx", "time": 1.0}]}]})


def main():
    for t in TROOPS:
        base.write("Prefab/Character/Troop/%s/%s.json" % (t["id"], t["id"]), troop_template(t))
        base.write("Animation/Troop/%s.json" % t["id"], unit_clip(t))
    effect_templates()


if __name__ == "__main__":
    main()
