#!/usr/bin/env python3
"""Writes the templates of the settings panel, the loading tip and the battle guide
under assets/Prefab/UI/. The JSON files are committed; run this again after changing
a row below:  python3 assets/Prefab/UI/make_presentation_templates.py

Coordinates are reference pixels (1920 x 1080), origin at the screen's centre, y up.
Every text a player reads comes from a string table through a LocalText.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

GOLD = [1, 0.82, 0.35, 1]
WHITE = [1, 1, 1, 1]
PANEL = [0.11, 0.13, 0.19, 0.97]
FACE = [0.24, 0.33, 0.52, 1]
SHADE = [0, 0, 0, 0.6]


def node(name, position=None, components=None, children=None, active=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if position is not None:
        n["position"] = position
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def image(size, color, raycast=False, picture=None):
    c = {"type": "UIImage", "size": size, "color": color, "raycastTarget": raycast}
    if picture:
        c["image"] = picture
    return c


def text(size, font, color=WHITE, align=None, content=None):
    c = {"type": "UIText", "size": size, "fontSize": font, "color": color}
    if align:
        c["align"] = align
    if content is not None:
        c["text"] = content
    return c


def local(table, entry, argument=None):
    c = {"type": "LocalText", "table": table, "entry": entry}
    if argument is not None:
        c["argument"] = argument
    return c


def label(name, position, size, font, table, entry, color=WHITE, align=None, argument=None):
    return node(name, position, [text(size, font, color, align), local(table, entry, argument)])


def button(name, position, size, table, entry, font=32, mark=None):
    """A button face with its localized label and, optionally, a selection mark below it."""
    children = [label("Text", [0, 0], size, font, table, entry)]
    if mark:
        children.append(node(mark, [0, -size[1] / 2 - 10], [image([size[0] - 20, 8], GOLD)], active=False))
    return node(name, position,
                [image(size, FACE, raycast=True),
                 {"type": "Button", "normalColor": [0.9, 0.9, 0.9, 1], "highlightedColor": WHITE,
                  "pressedColor": [0.6, 0.6, 0.6, 1]}],
                children)


def setting_window():
    t = "SettingTable"
    left = -330  # the labels' column
    panel = node("Panel", [0, 0], [image([1120, 720], PANEL, raycast=True)], [
        label("Title", [0, 290], [600, 70], 52, t, "Setting_Title", GOLD),
        label("DifficultyLabel", [left, 180], [260, 50], 34, t, "Setting_Difficulty", align="Left"),
        button("EasyBtn", [-90, 180], [190, 64], t, "Setting_Easy", mark="Mark"),
        button("NormalBtn", [120, 180], [190, 64], t, "Setting_Normal", mark="Mark"),
        button("HardBtn", [330, 180], [190, 64], t, "Setting_Hard", mark="Mark"),
        label("Des", [0, 75], [1060, 96], 24, t, "Setting_DifficultyDes", [0.8, 0.85, 0.95, 1], argument=50),
        label("VolumeLabel", [left, -40], [260, 50], 34, t, "Setting_Volume", align="Left"),
        node("VolumeSlider", [120, -40], [{"type": "Slider", "size": [520, 30], "value": 0.5}]),
        label("LanguageLabel", [left, -150], [260, 50], 34, t, "Setting_Language", align="Left"),
        button("ChineseBtn", [15, -150], [230, 64], t, "Setting_Chinese", mark="Mark"),
        button("EnglishBtn", [275, -150], [230, 64], t, "Setting_English", mark="Mark"),
        button("CloseBtn", [0, -285], [240, 68], t, "Setting_Close"),
    ])
    return node("SettingWindow", None, [
        {"type": "Canvas", "sortingOrder": 10},
        image([1920, 1080], SHADE, raycast=True),  # the screen below does not answer while the panel is open
        {"type": "CanvasScaleSetter"},
        {"type": "SettingWindow",
         "easyBtn": "Panel/EasyBtn", "easyMark": "Panel/EasyBtn/Mark",
         "normalBtn": "Panel/NormalBtn", "normalMark": "Panel/NormalBtn/Mark",
         "hardBtn": "Panel/HardBtn", "hardMark": "Panel/HardBtn/Mark",
         "Des": "Panel/Des", "volumeSlider": "Panel/VolumeSlider",
         "setEnglishLanguageBtn": "Panel/EnglishBtn", "englishMark": "Panel/EnglishBtn/Mark",
         "setChineseLanguageBtn": "Panel/ChineseBtn", "chineseMark": "Panel/ChineseBtn/Mark",
         "closeBtn": "Panel/CloseBtn"},
    ], [panel])


def game_tips():
    # Without "tipsList" the tips are counted in the table.
    return node("GameTips", None, [
        image([1300, 150], [0, 0, 0, 0.55]),
        {"type": "GameTips", "tipsText": "Text"},
    ], [
        label("Title", [-560, 0], [140, 44], 32, "BeginScenceTable", "BeginScence_TipsTitle", GOLD),
        node("Text", [80, 0], [text([1100, 130], 28, align="Left")]),
    ])


# The guide's pages: (list, title entry, [(text entry, icon troop)]).
GUIDES = [
    ("blackGuidePages", "Guide_Title", [("Guide_Black_0", "001000001"), ("Guide_Black_1", "001000002"),
                                        ("Guide_Black_2", "001000100"), ("Guide_Black_3", "001000003")]),
    ("blackBossGuidePages", "Guide_BossTitle", [("Guide_BlackBoss_0", "001000000"), ("Guide_BlackBoss_1", "001100000"),
                                                ("Guide_BlackBoss_2", "001000000")]),
    ("blueGuidePages", "Guide_Title", [("Guide_Blue_0", "001001001"), ("Guide_Blue_1", "001001002"),
                                       ("Guide_Blue_2", "001001003")]),
    ("blueBossGuidePages", "Guide_BossTitle", [("Guide_BlueBoss_0", "001001000"), ("Guide_BlueBoss_1", "001001000")]),
    ("redGuidePages", "Guide_Title", [("Guide_Red_0", "001002001"), ("Guide_Red_1", "001002002"),
                                      ("Guide_Red_2", "001002003")]),
    ("redBossGuidePages", "Guide_BossTitle", [("Guide_RedBoss_0", "001002000"), ("Guide_RedBoss_1", "001002000")]),
]


def guide_page(name, title, entry, troop, number, count):
    t = "GuideTable"
    return node(name, None, [], [
        node("Shade", [0, 0], [image([1920, 1080], SHADE, raycast=True)]),
        node("Panel", [0, 20], [image([1160, 540], PANEL)]),
        label("Title", [0, 230], [700, 64], 46, t, title, GOLD),
        node("Counter", [500, 230], [text([120, 40], 28, [0.7, 0.75, 0.85, 1], content=f"{number}/{count}")]),
        node("Icon", [-400, 20], [image([190, 190], WHITE, picture=f"Art/Icons/Troop/{troop}.png")]),
        label("Text", [120, 20], [760, 300], 34, t, entry, align="Left"),
    ], active=False)


def guide_window():
    pages, settings = [], {"type": "GuideManager", "ResumeBtn": "ResumeBtn", "moveToNextText": "ResumeBtn/Text"}
    for field, title, rows in GUIDES:
        paths = []
        for k, (entry, troop) in enumerate(rows):
            name = field[0].upper() + field[1:-1] + str(k)  # "BlackGuidePage0"
            pages.append(guide_page(name, title, entry, troop, k + 1, len(rows)))
            paths.append("Pages/" + name)
        settings[field] = paths
    resume = button("ResumeBtn", [0, -180], [320, 72], "GuideTable", "Guide_Next", font=34)
    resume["active"] = False  # shown with the first page
    return node("GuideWindow", None, [{"type": "Canvas", "sortingOrder": 20}, settings],
                [node("Pages", [0, 0], [], pages), resume])


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def layout(n, pad=""):
    """One line per component, a node's children indented below it."""
    inner = pad + "  "
    lines = [f'{inner}"{k}": {compact(v)}' for k, v in n.items() if k not in ("components", "children")]
    if "components" in n:
        comps = (",\n").join(inner + "  " + compact(c) for c in n["components"])
        lines.append(f'{inner}"components": [\n{comps}\n{inner}]')
    if "children" in n:
        kids = (",\n").join(layout(c, inner + "  ") for c in n["children"])
        lines.append(f'{inner}"children": [\n{kids}\n{inner}]')
    return pad + "{\n" + ",\n".join(lines) + "\n" + pad + "}"


def write(name, tree):
    path = os.path.join(HERE, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        f.write(layout(tree) + "\n")
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    write("SettingWindow", setting_window())
    write("GameTips", game_tips())
    write("GuideWindow", guide_window())
