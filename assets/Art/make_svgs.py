#!/usr/bin/env python3
"""Writes the game's SVG art: troop figures, towers, effects and icons.

Run from anywhere: python3 assets/Art/make_svgs.py. The SVGs it writes are committed;
cmake/Art.cmake renders them to PNG at build time. Edit the shapes here, not the SVGs.
Figures are 256x256, side view, facing right, feet on the line y = 236.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PALETTE = {
    "black": dict(body="#2c2d36", dark="#15161b", light="#8d93a3", trim="#e3c15a", eye="#ffe27a"),
    "blue": dict(body="#1f5fbf", dark="#0f2f66", light="#7fc8ff", trim="#e0f4ff", eye="#b9f3ff"),
    "red": dict(body="#a01c1c", dark="#4a0a0a", light="#ff7a66", trim="#f2d6c8", eye="#ffdd55"),
    "none": dict(body="#5a5f6a", dark="#2e3138", light="#c3c8d2", trim="#ffffff", eye="#ffffff"),
}
RARITY = {0: "#7ed321", 1: "#9013fe", 2: "#f5a623"}


def svg(content, size=256, view=256):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {view} {view}">\n{content}\n</svg>\n')


def write(rel, text):
    path = os.path.join(HERE, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def poly(points, fill, stroke="none", sw=0, extra=""):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" {extra}/>'


def rect(x, y, w, h, fill, rx=0, stroke="none", sw=0, extra=""):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{sw}" {extra}/>')


def circle(cx, cy, r, fill, stroke="none", sw=0, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" {extra}/>'


def line(x1, y1, x2, y2, stroke, sw, cap="round", extra=""):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{stroke}" stroke-width="{sw}" '
            f'stroke-linecap="{cap}" {extra}/>')


def path(d, fill="none", stroke="none", sw=0, extra=""):
    return (f'<path d="{d}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" '
            f'stroke-linejoin="round" stroke-linecap="round" {extra}/>')


def shadow(cx=128, w=70):
    return f'<ellipse cx="{cx}" cy="238" rx="{w}" ry="8" fill="#000" opacity="0.25"/>'


def humanoid(p, x=118, h=1.0, bulk=1.0, head=True, helmet=None):
    """A standing figure facing right; returns (svg, shoulder point, hand point)."""
    s = []
    hip = 236 - 62 * h
    sh = hip - 58 * h
    w = 26 * bulk
    # legs (back leg darker)
    s.append(poly([(x - 4, hip), (x - 14, 236), (x - 2, 236), (x + 6, hip)], p["dark"]))
    s.append(poly([(x + 2, hip), (x + 14, 236), (x + 26, 236), (x + 14, hip)], p["body"]))
    s.append(rect(x + 12, 230, 18, 7, p["dark"], rx=2))
    s.append(rect(x - 18, 230, 16, 7, p["dark"], rx=2))
    # torso
    s.append(path(f"M{x - w},{sh} Q{x - w - 4},{hip} {x - w * 0.6},{hip + 4} L{x + w * 0.7},{hip + 4} "
                  f"Q{x + w + 4},{hip} {x + w},{sh} Z", p["body"], p["dark"], 3))
    s.append(rect(x - w * 0.7, hip - 6, w * 1.5, 8, p["trim"], rx=3))
    if head:
        hy = sh - 20 * h
        s.append(circle(x + 6, hy, 19 * h, p["light"], p["dark"], 3))
        s.append(circle(x + 16, hy - 2, 4 * h, p["eye"]))
        if helmet == "horns":
            s.append(path(f"M{x - 6},{hy - 14} q-14,-18 -6,-34 q4,16 14,24", p["trim"], p["dark"], 2))
            s.append(path(f"M{x + 14},{hy - 16} q10,-18 24,-22 q-8,14 -16,28", p["trim"], p["dark"], 2))
        elif helmet == "hood":
            s.append(path(f"M{x - 20},{hy + 14} Q{x - 24},{hy - 26} {x + 8},{hy - 28} "
                          f"Q{x + 30},{hy - 24} {x + 26},{hy - 4} L{x + 18},{hy + 2} "
                          f"Q{x + 12},{hy - 16} {x - 4},{hy - 10} L{x - 8},{hy + 16} Z", p["dark"]))
        elif helmet == "visor":
            s.append(rect(x + 4, hy - 6, 22, 8, p["eye"], rx=3))
            s.append(path(f"M{x - 14},{hy - 8} Q{x + 4},{hy - 34} {x + 24},{hy - 10}", "none", p["dark"], 5))
    shoulder = (x + w * 0.3, sh + 10)
    hand = (x + w + 22, sh + 26)
    # arm toward the front
    s.append(line(shoulder[0], shoulder[1], hand[0], hand[1], p["dark"], 13))
    s.append(line(shoulder[0], shoulder[1], hand[0], hand[1], p["body"], 8))
    s.append(circle(hand[0], hand[1], 7, p["light"], p["dark"], 2))
    return "\n".join(s), shoulder, hand


def blade(x, y, length, angle, p, width=10, color=None):
    a = math.radians(angle)
    dx, dy = math.cos(a), math.sin(a)
    nx, ny = -dy, dx
    tip = (x + dx * length, y + dy * length)
    pts = [(x + nx * width / 2, y + ny * width / 2), (x + dx * length * 0.8 + nx * width * 0.7,
           y + dy * length * 0.8 + ny * width * 0.7), tip, (x - nx * width / 2, y - ny * width / 2)]
    return (poly(pts, color or "#e8ecf2", p["dark"], 2) +
            line(x - dx * 12, y - dy * 12, x, y, p["trim"], 6))


def gun(x, y, length, p, thick=10, angle=0):
    a = math.radians(angle)
    ex, ey = x + math.cos(a) * length, y + math.sin(a) * length
    return (line(x - 14, y + 2, ex, ey, p["dark"], thick + 4, "butt") +
            line(x - 14, y + 2, ex, ey, p["light"], thick, "butt") +
            circle(ex, ey, thick * 0.45, p["eye"]))


def bolt(x, y, s, color, stroke="#fff"):
    pts = [(0, -1), (0.45, -1), (0.15, -0.15), (0.55, -0.15), (-0.2, 1.1), (0.05, 0.15), (-0.35, 0.15)]
    return poly([(x + px * s, y + py * s) for px, py in pts], color, stroke, max(1, s * 0.06))


# ------------------------------------------------------------------ troop figures
def fig_doubleblade(p):
    body, sh, hand = humanoid(p, helmet="visor")
    back = blade(sh[0] + 6, sh[1] + 4, 70, -35, p, 9)
    front = blade(hand[0], hand[1], 78, -10, p, 11)
    return shadow() + back + body + front


def fig_cagesweeper(p):
    body, sh, hand = humanoid(p, bulk=1.3, helmet="visor")
    cx, cy = hand[0] + 44, hand[1] + 28
    cage = [line(hand[0], hand[1], cx, cy - 22, p["light"], 3, extra='stroke-dasharray="6 4"'),
            circle(cx, cy, 26, "none", p["trim"], 5)]
    for i in range(-2, 3):
        cage.append(line(cx + i * 9, cy - 24 + abs(i) * 3, cx + i * 9, cy + 24 - abs(i) * 3, p["light"], 3))
    cage.append(line(cx - 26, cy, cx + 26, cy, p["light"], 3))
    return shadow(130, 80) + body + "".join(cage)


def fig_flashshooter(p):
    body, sh, hand = humanoid(p, bulk=0.85, helmet="visor")
    g = gun(hand[0] - 20, hand[1] - 4, 92, p, 8)
    flash = poly([(hand[0] + 76 + 10 * math.cos(t * math.pi / 4), hand[1] - 4 + 10 * math.sin(t * math.pi / 4))
                  if t % 2 == 0 else (hand[0] + 76 + 4 * math.cos(t * math.pi / 4),
                                      hand[1] - 4 + 4 * math.sin(t * math.pi / 4)) for t in range(8)], "#fffbe0")
    return shadow() + body + g + flash


def fig_taurenshooer(p):
    body, sh, hand = humanoid(p, bulk=1.45, h=1.05, head=False)
    hx, hy = 132, 96
    head = [poly([(hx - 20, hy - 16), (hx + 26, hy - 14), (hx + 44, hy + 8), (hx + 30, hy + 24),
                  (hx - 14, hy + 22)], p["light"], p["dark"], 3),
            circle(hx + 40, hy + 12, 5, p["dark"]), circle(hx + 16, hy - 2, 4, p["eye"]),
            path(f"M{hx - 14},{hy - 12} q-16,-26 4,-44 q-2,22 12,34", p["trim"], p["dark"], 2),
            path(f"M{hx + 16},{hy - 14} q18,-24 42,-22 q-18,8 -30,26", p["trim"], p["dark"], 2)]
    cannon = gun(hand[0] - 30, hand[1] + 2, 80, p, 18)
    return shadow(128, 82) + body + "".join(head) + cannon


def fig_steammaster(p):
    body, sh, hand = humanoid(p, helmet="visor")
    tank = (rect(70, 100, 34, 64, p["light"], rx=12, stroke=p["dark"], sw=3) +
            line(87, 100, 87, 74, p["dark"], 7) +
            circle(84, 62, 12, "#dfe4ea", extra='opacity="0.85"') + circle(100, 46, 15, "#eef1f4", extra='opacity="0.7"') +
            circle(80, 30, 10, "#f6f8fa", extra='opacity="0.55"'))
    cannon = gun(hand[0] - 24, hand[1], 70, p, 14)
    pipe = path(f"M96,150 Q120,176 {hand[0] - 10},{hand[1] + 6}", "none", p["trim"], 5)
    return shadow() + tank + body + pipe + cannon


def fig_stormteam(p):
    parts = [shadow(128, 100)]
    for dx, sc in ((-50, 0.75), (50, 0.75)):
        b, sh, hand = humanoid(p, x=118 + dx, h=sc, bulk=sc, helmet="visor")
        parts.append(f'<g opacity="0.8">{b}</g>')
    b, sh, hand = humanoid(p, h=1.2, bulk=1.35, helmet="horns")
    parts.append(b)
    parts.append(blade(hand[0], hand[1], 84, -20, p, 14, "#d8e4ff"))
    parts.append(bolt(200, 50, 36, p["trim"], p["dark"]))
    parts.append(bolt(46, 60, 26, p["trim"], p["dark"]))
    return "".join(parts)


def fig_advancedmechmage(p):
    s = [shadow()]
    robe = path("M90,110 L80,236 L170,236 L152,110 Z", p["body"], p["dark"], 3)
    s.append(robe)
    s.append(rect(96, 150, 56, 10, p["trim"], rx=4))
    s.append(circle(124, 90, 22, p["light"], p["dark"], 3))
    s.append(rect(126, 82, 22, 8, p["eye"], rx=3))
    s.append(path("M100,80 L124,50 L150,80", p["dark"], p["dark"], 3))
    s.append(line(140, 128, 186, 120, p["dark"], 12))
    s.append(line(190, 236, 196, 70, p["dark"], 7))
    s.append(circle(196, 62, 16, p["eye"], p["light"], 4))
    s.append(circle(196, 62, 26, "none", p["light"], 2, 'opacity="0.6"'))
    return "".join(s)


def fig_mechimmortal(p):
    body, sh, hand = humanoid(p, bulk=1.4, h=1.1, helmet="visor")
    shield = path(f"M{hand[0] + 6},{hand[1] - 46} L{hand[0] + 34},{hand[1] - 36} L{hand[0] + 34},{hand[1] + 20} "
                  f"Q{hand[0] + 22},{hand[1] + 48} {hand[0] + 6},{hand[1] + 56} Z", p["light"], p["dark"], 4)
    mark = path(f"M{hand[0] + 20},{hand[1] - 24} v50 M{hand[0] + 10},{hand[1] - 2} h20", "none", p["trim"], 5)
    return shadow(128, 78) + body + shield + mark


def fig_chargetower(p):
    s = [shadow(128, 60),
         poly([(92, 236), (164, 236), (148, 120), (108, 120)], p["body"], p["dark"], 3),
         rect(100, 150, 56, 8, p["trim"], rx=3), rect(104, 190, 48, 8, p["trim"], rx=3),
         rect(116, 72, 24, 50, p["light"], rx=6, stroke=p["dark"], sw=3)]
    for i in range(4):
        s.append(line(112, 80 + i * 11, 144, 86 + i * 11, p["dark"], 3))
    s.append(circle(128, 56, 20, p["eye"], p["light"], 4))
    s.append(bolt(178, 60, 22, p["eye"], p["dark"]))
    s.append(bolt(74, 70, 18, p["eye"], p["dark"]))
    return "".join(s)


def fig_chargearcher(p):
    body, sh, hand = humanoid(p, bulk=0.9, helmet="hood")
    bx = hand[0] + 6
    bow = path(f"M{bx},{hand[1] - 56} Q{bx + 34},{hand[1]} {bx},{hand[1] + 56}", "none", p["dark"], 7)
    string = line(bx, hand[1] - 56, bx - 14, hand[1], p["trim"], 2) + line(bx - 14, hand[1], bx, hand[1] + 56, p["trim"], 2)
    arrow = line(bx - 16, hand[1], bx + 60, hand[1], p["eye"], 5) + poly(
        [(bx + 72, hand[1]), (bx + 56, hand[1] - 8), (bx + 56, hand[1] + 8)], p["eye"])
    return shadow() + body + bow + string + arrow


def fig_uav(p):
    s = [f'<ellipse cx="128" cy="238" rx="40" ry="6" fill="#000" opacity="0.18"/>',
         path("M70,96 Q128,60 196,92 L186,120 Q128,138 78,122 Z", p["body"], p["dark"], 3),
         circle(176, 102, 10, p["eye"], p["dark"], 2),
         line(96, 80, 70, 56, p["dark"], 6), line(160, 78, 188, 54, p["dark"], 6),
         f'<ellipse cx="66" cy="52" rx="34" ry="6" fill="{p["light"]}" opacity="0.8"/>',
         f'<ellipse cx="192" cy="50" rx="34" ry="6" fill="{p["light"]}" opacity="0.8"/>',
         line(110, 128, 104, 150, p["dark"], 5), line(150, 128, 156, 150, p["dark"], 5),
         circle(128, 146, 8, p["trim"], p["dark"], 2)]
    return "".join(s)


def fig_ancientmachine(p):
    s = [shadow(128, 110)]
    for x in (52, 86, 160, 196):
        s.append(poly([(x - 8, 150), (x + 8, 150), (x + 14, 236), (x - 10, 236)], p["dark"]))
    s.append(path("M30,150 Q40,70 128,64 Q222,70 232,150 Z", p["body"], p["dark"], 4))
    s.append(rect(40, 140, 184, 18, p["trim"], rx=6))
    s.append(circle(128, 112, 26, p["eye"], p["light"], 6))
    s.append(circle(128, 112, 12, "#ffffff"))
    s.append(path("M214,100 L248,86 L248,110 Z", p["light"], p["dark"], 3))
    for i, x in enumerate((70, 96, 160, 186)):
        s.append(rect(x - 6, 84 + (i % 2) * 6, 12, 20, p["light"], rx=4))
    return "".join(s)


def fig_deathsupplicant(p):
    body, sh, hand = humanoid(p, h=0.85, bulk=0.85, helmet="hood")
    dagger = blade(hand[0], hand[1], 34, 10, p, 7)
    return shadow(120, 56) + body + dagger


def fig_darkimmortal(p):
    body, sh, hand = humanoid(p, h=1.1, bulk=1.25, helmet="horns")
    sword = blade(hand[0], hand[1], 100, -55, p, 14, "#3a3a44")
    glow = circle(hand[0] + 40, hand[1] - 60, 30, p["light"], extra='opacity="0.25"')
    return shadow(128, 76) + glow + body + sword


def fig_bloodbone(p):
    s = [shadow()]
    x = 118
    s.append(line(x - 6, 176, x - 16, 234, "#efe6da", 8))
    s.append(line(x + 6, 176, x + 20, 234, "#efe6da", 8))
    s.append(path(f"M{x - 26},{112} Q{x},{98} {x + 26},{112} L{x + 18},{176} L{x - 18},{176} Z", p["body"], p["dark"], 3))
    for i in range(4):
        s.append(path(f"M{x - 18},{124 + i * 12} Q{x},{118 + i * 12} {x + 18},{124 + i * 12}", "none", "#efe6da", 4))
    s.append(circle(x + 6, 84, 20, "#efe6da", p["dark"], 3))
    s.append(circle(x + 14, 82, 5, p["body"]))
    s.append(rect(x + 2, 94, 20, 6, p["dark"], rx=2))
    s.append(line(x + 14, 124, x + 52, 150, "#efe6da", 8))
    s.append(line(x + 52, 150, x + 92, 92, "#efe6da", 12))
    s.append(circle(x + 94, 88, 12, "#efe6da", p["dark"], 3))
    s.append(circle(x + 94, 88, 20, p["light"], extra='opacity="0.3"'))
    return "".join(s)


def fig_heavyslicer(p):
    body, sh, hand = humanoid(p, h=1.1, bulk=1.45, helmet="visor")
    hx, hy = hand
    cleaver = (line(hx - 6, hy + 6, hx + 20, hy - 22, p["dark"], 8) +
               poly([(hx + 8, hy - 28), (hx + 44, hy - 70), (hx + 68, hy - 48), (hx + 30, hy - 6)],
                    "#d8dce2", p["dark"], 3) +
               line(hx + 46, hy - 66, hx + 64, hy - 50, p["body"], 5))
    return shadow(128, 80) + body + cleaver


def fig_lightslicer(p):
    s = [shadow()]
    for i in range(3):
        s.append(line(20, 120 + i * 24, 70 - i * 10, 120 + i * 24, p["light"], 4, extra='opacity="0.6"'))
    body, sh, hand = humanoid(p, bulk=0.85, helmet="hood")
    s.append(body)
    hx, hy = hand
    s.append(path(f"M{hx},{hy} L{hx + 20},{hy - 40} Q{hx + 56},{hy - 48} {hx + 60},{hy - 14} "
                  f"Q{hx + 44},{hy - 34} {hx + 24},{hy - 30} Z", "#e8ecf2", p["dark"], 2))
    s.append(path(f"M{sh[0]},{sh[1] + 10} L{sh[0] + 10},{sh[1] + 56} Q{sh[0] + 46},{sh[1] + 62} "
                  f"{sh[0] + 52},{sh[1] + 30} Q{sh[0] + 36},{sh[1] + 48} {sh[0] + 16},{sh[1] + 46} Z",
                  "#c8ccd4", p["dark"], 2))
    return "".join(s)


def fig_deathgod(p):
    s = [shadow(128, 96)]
    s.append(path("M70,236 Q60,150 88,96 Q118,46 150,70 Q176,100 180,236 Z", p["dark"], "#000", 3))
    s.append(path("M96,236 Q94,160 112,120 L156,120 Q166,170 160,236 Z", p["body"]))
    s.append(circle(134, 92, 18, "#1a0505"))
    s.append(circle(142, 88, 4, p["eye"]))
    s.append(circle(130, 88, 4, p["eye"]))
    s.append(line(196, 236, 170, 30, "#5b3a20", 8))
    s.append(path("M172,34 Q230,20 250,70 Q214,44 176,52 Z", "#dfe3ea", "#222", 3))
    s.append(line(150, 140, 184, 130, p["dark"], 12))
    for x, y in ((40, 60), (220, 150), (60, 180)):
        s.append(circle(x, y, 6, p["light"], extra='opacity="0.5"'))
    return "".join(s)


def fig_crazybeliever(p):
    body, sh, hand = humanoid(p, bulk=1.0, helmet="hood")
    hx, hy = hand
    axe = (line(hx, hy + 10, hx + 16, hy - 60, "#5b3a20", 7) +
           path(f"M{hx + 10},{hy - 62} Q{hx + 46},{hy - 70} {hx + 44},{hy - 36} Q{hx + 26},{hy - 46} {hx + 14},{hy - 40} Z",
                "#d8dce2", p["dark"], 2))
    flames = "".join(path(f"M{x},{y} q8,-18 0,-30 q14,12 10,30 z", "#ffb347", "#c0392b", 1.5)
                     for x, y in ((150, 60), (96, 64)))
    return shadow() + flames + body + axe


def fig_spike(p):
    s = [shadow(128, 90)]
    for x, h, w in ((70, 60, 18), (100, 96, 22), (132, 120, 26), (164, 84, 22), (192, 54, 16)):
        s.append(poly([(x - w, 236), (x + 4, 236 - h), (x + w, 236)], "#efe6da", p["dark"], 3))
        s.append(line(x, 236, x + 3, 236 - h * 0.6, p["body"], 3))
    s.append(rect(40, 232, 176, 8, p["dark"], rx=4))
    return "".join(s)


def fig_tower(p, enemy):
    s = [shadow(128, 100)]
    s.append(poly([(60, 236), (196, 236), (178, 90), (78, 90)], p["body"], p["dark"], 4))
    for y in (120, 160, 200):
        s.append(line(72, y, 184, y, p["dark"], 3))
    s.append(rect(70, 70, 116, 24, p["light"], rx=4, stroke=p["dark"], sw=3))
    for x in (74, 106, 138, 170):
        s.append(rect(x, 52, 14, 22, p["light"], stroke=p["dark"], sw=3))
    s.append(f'<ellipse cx="128" cy="170" rx="30" ry="44" fill="{p["eye"]}" stroke="{p["trim"]}" stroke-width="6"/>')
    s.append(f'<ellipse cx="128" cy="170" rx="16" ry="28" fill="#ffffff" opacity="0.7"/>')
    flag = "#c0392b" if enemy else "#2e86de"
    s.append(line(128, 52, 128, 14, p["dark"], 5))
    s.append(poly([(128, 14), (170, 24), (128, 36)] if not enemy else [(128, 14), (86, 24), (128, 36)], flag))
    return "".join(s)


TROOP_FIGS = {
    "001000001": ("black", fig_doubleblade), "001000002": ("black", fig_cagesweeper),
    "001000003": ("black", fig_flashshooter), "001000004": ("black", fig_taurenshooer),
    "001000005": ("black", fig_steammaster), "001000000": ("black", fig_stormteam),
    "001001001": ("blue", fig_advancedmechmage), "001001002": ("blue", fig_mechimmortal),
    "001001003": ("blue", fig_chargetower), "001001004": ("blue", fig_chargearcher),
    "001001005": ("blue", fig_uav), "001001000": ("blue", fig_ancientmachine),
    "001002001": ("red", fig_deathsupplicant), "001002002": ("red", fig_darkimmortal),
    "001002003": ("red", fig_bloodbone), "001002004": ("red", fig_heavyslicer),
    "001002005": ("red", fig_lightslicer), "001002000": ("red", fig_deathgod),
    "001002010": ("red", fig_crazybeliever), "001002011": ("red", fig_spike),
    "001000100": ("blue", lambda p: fig_tower(p, False)),
    "001100000": ("red", lambda p: fig_tower(p, True)),
}

# ------------------------------------------------------------------ symbols for icons (drawn in a 128 box)
def sym(name, c="#ffffff", d="#000000"):
    S = {
        "sword": lambda: line(36, 92, 92, 36, c, 10) + line(30, 78, 50, 98, d, 8) + line(28, 100, 38, 90, d, 8),
        "swords": lambda: line(34, 94, 94, 34, c, 9) + line(34, 34, 94, 94, c, 9) + circle(64, 64, 8, d),
        "shield": lambda: path("M64,26 L98,38 L96,70 Q88,96 64,106 Q40,96 32,70 L30,38 Z", c, d, 4),
        "bolt": lambda: bolt(64, 64, 40, c, d),
        "arrow": lambda: line(26, 98, 92, 32, c, 8) + poly([(100, 24), (76, 32), (92, 48)], c),
        "burst": lambda: poly([(64 + (42 if i % 2 == 0 else 18) * math.cos(i * math.pi / 8),
                                64 + (42 if i % 2 == 0 else 18) * math.sin(i * math.pi / 8)) for i in range(16)], c, d, 3),
        "heart": lambda: path("M64,100 C20,70 28,30 52,32 C60,32 64,40 64,44 C64,40 68,32 76,32 C100,30 108,70 64,100 Z", c, d, 4),
        "skull": lambda: circle(64, 56, 30, c, d, 4) + circle(52, 56, 8, d) + circle(76, 56, 8, d) + rect(50, 82, 28, 16, c, 3, d, 3),
        "spike": lambda: poly([(28, 100), (44, 40), (58, 100)], c, d, 3) + poly([(52, 100), (70, 26), (86, 100)], c, d, 3) + poly([(80, 100), (92, 56), (104, 100)], c, d, 3),
        "dash": lambda: "".join(line(24, 44 + i * 20, 70, 44 + i * 20, c, 6) for i in range(3)) + poly([(72, 30), (108, 64), (72, 98)], c, d, 3),
        "orb": lambda: circle(64, 64, 30, c, d, 4) + circle(54, 54, 10, "#ffffff", extra='opacity="0.7"'),
        "gear": lambda: "".join(rect(58, 22, 12, 84, c, 3, extra=f'transform="rotate({a} 64 64)"') for a in (0, 45, 90, 135)) + circle(64, 64, 26, c, d, 4) + circle(64, 64, 10, d),
        "drone": lambda: rect(36, 58, 56, 18, c, 8, d, 3) + line(40, 58, 30, 40, c, 5) + line(88, 58, 98, 40, c, 5) + f'<ellipse cx="30" cy="38" rx="18" ry="4" fill="{c}"/><ellipse cx="98" cy="38" rx="18" ry="4" fill="{c}"/>',
        "coin": lambda: circle(64, 64, 34, c, d, 4) + rect(58, 44, 12, 40, d, 3),
        "clock": lambda: circle(64, 64, 34, c, d, 4) + line(64, 64, 64, 40, d, 6) + line(64, 64, 84, 72, d, 6),
        "tower": lambda: poly([(40, 104), (88, 104), (82, 44), (46, 44)], c, d, 4) + rect(40, 30, 48, 16, c, 2, d, 3),
        "crown": lambda: poly([(28, 92), (32, 40), (50, 66), (64, 32), (78, 66), (96, 40), (100, 92)], c, d, 4),
        "drop": lambda: path("M64,24 Q92,64 88,80 Q84,104 64,104 Q44,104 40,80 Q36,64 64,24 Z", c, d, 4),
        "plus": lambda: rect(54, 26, 20, 76, c, 4, d, 3) + rect(26, 54, 76, 20, c, 4, d, 3),
        "eye": lambda: path("M20,64 Q64,20 108,64 Q64,108 20,64 Z", c, d, 4) + circle(64, 64, 14, d),
        "copy": lambda: rect(30, 24, 50, 62, c, 6, d, 4) + rect(48, 42, 50, 62, c, 6, d, 4),
        "flame": lambda: path("M64,106 Q30,96 36,64 Q42,40 60,22 Q58,50 74,56 Q78,40 74,30 Q102,56 92,84 Q86,104 64,106 Z", c, d, 4),
        "cage": lambda: circle(64, 64, 36, "none", c, 6) + "".join(line(64 + i * 12, 32 + abs(i) * 4, 64 + i * 12, 96 - abs(i) * 4, c, 5) for i in (-2, -1, 0, 1, 2)),
        "steam": lambda: circle(48, 76, 20, c, d, 3) + circle(74, 56, 24, c, d, 3) + circle(86, 84, 16, c, d, 3),
        "horn": lambda: path("M30,96 Q24,40 70,26 Q50,52 58,96 Z", c, d, 4) + path("M98,96 Q104,40 70,26 Q86,56 78,96 Z", c, d, 4),
        "people": lambda: circle(44, 50, 12, c, d, 3) + circle(84, 50, 12, c, d, 3) + rect(30, 66, 28, 36, c, 8, d, 3) + rect(70, 66, 28, 36, c, 8, d, 3),
    }
    return S[name]()


def frame_icon(border, inner, content, stroke_w=10):
    return svg(rect(6, 6, 116, 116, inner, rx=18, stroke=border, sw=stroke_w) + content, 128, 128)


def icon_with_figure(fid, border):
    color, fn = TROOP_FIGS[fid]
    p = PALETTE[color]
    bg = {"black": "#c9ccd6", "blue": "#cfe6ff", "red": "#ffd9d2"}[color]
    inner = f'<g transform="translate(8 6) scale(0.44)">{fn(p)}</g>'
    return frame_icon(border, bg, inner, 8)


# ------------------------------------------------------------------ effects
def effects():
    out = {}
    burst = "".join(poly([(128 + r * math.cos(i * math.pi / 9 + off), 128 + r * math.sin(i * math.pi / 9 + off))
                          if i % 2 == 0 else (128 + r * 0.45 * math.cos(i * math.pi / 9 + off),
                                              128 + r * 0.45 * math.sin(i * math.pi / 9 + off)) for i in range(18)],
                         col, extra=f'opacity="{op}"')
                    for r, col, op, off in ((118, "#ff7b1c", 0.8, 0), (86, "#ffc53d", 0.9, 0.2), (48, "#fff6cc", 1, 0)))
    out["Blast"] = svg(burst)
    out["Lightning"] = svg(bolt(128, 128, 118, "#fff36b", "#7fb2ff") + circle(128, 236, 18, "#dbe9ff", extra='opacity="0.7"'))
    out["HugeLightning"] = svg(
        bolt(128, 120, 124, "#f4f8ff", "#6aa7ff") + bolt(96, 100, 70, "#bcd7ff", "#6aa7ff") +
        f'<ellipse cx="128" cy="240" rx="100" ry="12" fill="#9fc6ff" opacity="0.6"/>')
    out["ClearStrike"] = svg(
        "".join(line(128 + dx, 0, 128 + dx * 0.3, 236, "#e8f0ff", w, extra=f'opacity="{op}"')
                for dx, w, op in ((-30, 10, 0.5), (0, 24, 0.9), (30, 10, 0.5))) +
        f'<ellipse cx="128" cy="236" rx="90" ry="14" fill="#ffffff" opacity="0.7"/>')
    out["Spikes"] = svg(fig_spike(PALETTE["red"]))
    out["Shield"] = svg(
        '<defs><radialGradient id="g" cx="50%" cy="45%" r="55%"><stop offset="0%" stop-color="#ffffff" stop-opacity="0.05"/>'
        '<stop offset="80%" stop-color="#7fc8ff" stop-opacity="0.45"/><stop offset="100%" stop-color="#e0f4ff" stop-opacity="0.9"/>'
        '</radialGradient></defs>' + circle(128, 128, 118, "url(#g)", "#bfe6ff", 6) +
        path("M70,70 Q100,44 140,46", "none", "#ffffff", 8, 'opacity="0.8"'))
    out["HitFlash"] = svg("".join(
        line(128, 128, 128 + 110 * math.cos(a), 128 + 110 * math.sin(a), "#ffffff", 10)
        for a in [i * math.pi / 4 + 0.3 for i in range(8)]) + circle(128, 128, 40, "#fff7d6"))
    out["Slash"] = svg(path("M30,200 Q120,40 230,40 Q130,80 50,214 Z", "#ffffff", "#cfe0ff", 4, 'opacity="0.9"'))
    out["BBFall"] = svg(
        line(128, 10, 128, 150, "#ff5a4a", 14, extra='opacity="0.5"') +
        line(100, 120, 156, 170, "#efe6da", 22) + circle(96, 116, 18, "#efe6da", "#4a0a0a", 3) +
        circle(160, 174, 18, "#efe6da", "#4a0a0a", 3) +
        f'<ellipse cx="128" cy="230" rx="110" ry="16" fill="#a01c1c" opacity="0.6"/>')
    out["Sacrifice"] = svg(
        circle(128, 150, 90, "none", "#a01c1c", 8, 'opacity="0.8"') +
        poly([(128 + 80 * math.cos(-math.pi / 2 + i * 4 * math.pi / 5), 150 + 80 * math.sin(-math.pi / 2 + i * 4 * math.pi / 5))
              for i in range(5)], "none", "#ff5a4a", 6) + sym_scaled("drop", 2.0, "#d0101a", "#4a0a0a"))
    out["IntoBattle"] = svg(
        f'<ellipse cx="128" cy="226" rx="110" ry="22" fill="none" stroke="#ffe27a" stroke-width="8"/>' +
        "".join(line(40 + i * 44, 226, 40 + i * 44, 60 + (i % 2) * 40, "#fff3b0", 6, extra='opacity="0.7"') for i in range(5)))
    out["EnhanceMark"] = svg(poly([(128 + (100 if i % 2 == 0 else 40) * math.cos(-math.pi / 2 + i * math.pi / 5),
                                    128 + (100 if i % 2 == 0 else 40) * math.sin(-math.pi / 2 + i * math.pi / 5))
                                   for i in range(10)], "#ffd23f", "#8a5a00", 8))
    out["Heal"] = svg(sym_scaled("plus", 2.0, "#7ed321", "#2e6b00"))
    out["TowerShot"] = svg(circle(128, 128, 40, "#fff6cc") + circle(128, 128, 70, "#ffc53d", extra='opacity="0.5"') +
                           line(20, 128, 90, 128, "#fff6cc", 14))
    return out


def sym_scaled(name, k, c, d):
    return f'<g transform="translate({128 - 64 * k} {128 - 64 * k}) scale({k})">{sym(name, c, d)}</g>'


# ------------------------------------------------------------------ icon tables
SKILL_SYMBOLS = {
    "001": ["swords", "dash", "clock"], "002": ["tower", "cage", "shield"], "003": ["orb", "eye", "burst"],
    "004": ["horn", "shield", "burst"], "005": ["steam", "burst", "orb"], "000": ["shield", "bolt", "crown"],
    "101": ["burst", "orb", "heart"], "102": ["shield", "bolt", "gear"], "103": ["bolt", "plus", "shield"],
    "104": ["arrow", "bolt", "arrow"], "105": ["burst", "shield", "drone"], "100": ["people", "orb", "burst"],
    "201": ["people", "shield", "skull"], "202": ["drop", "heart", "sword"], "203": ["drop", "dash", "skull"],
    "204": ["spike", "tower", "heart"], "205": ["spike", "dash", "sword"], "200": ["skull", "heart", "people"],
}
CODE_COLOR = {"0": "black", "1": "blue", "2": "red"}

PERK_SYMBOLS = {
    "005000001": "tower", "005000002": "burst", "005001001": "bolt", "005001002": "shield", "005001003": "orb",
    "005002001": "drop", "005002002": "skull", "005002003": "clock", "005004001": "sword", "005004002": "burst",
    "005004003": "spike", "005004004": "heart", "005004005": "shield", "005004006": "coin", "005004007": "tower",
    "005004008": "plus", "005004009": "dash", "005004011": "clock", "005004012": "drop", "005004013": "people",
    "005004014": "crown", "005004015": "coin", "005004016": "people", "005004017": "copy", "005004018": "crown",
    "005100001": "eye", "005100002": "tower", "005100003": "shield", "005100004": "heart", "005100005": "bolt",
    "005101001": "bolt", "005101002": "shield", "005101003": "drone", "005102001": "coin", "005104001": "coin",
    "005104002": "clock", "005104003": "bolt", "005104004": "crown", "005104005": "clock", "005104006": "coin",
    "005104007": "copy", "005104008": "clock", "005104009": "heart", "005104010": "burst", "005104011": "coin",
    "005104013": "sword", "005200001": "tower", "005200002": "bolt", "005200003": "crown", "005201001": "shield",
    "005201002": "orb", "005201003": "shield", "005201004": "crown", "005202001": "skull", "005202002": "flame",
    "005202003": "crown", "005202004": "drop", "005204001": "skull", "005204002": "copy", "005204003": "clock",
    "005204004": "bolt", "005204005": "flame", "005204006": "crown", "005204007": "coin", "005204008": "coin",
    "005204009": "people",
}
PERK_GROUP = {"0": "black", "1": "blue", "2": "red", "4": "none"}
GROUND = {"004000000": ("black", "bolt"), "004001000": ("blue", "shield"), "004002000": ("red", "flame")}
HEROES = {"007000001": "black", "007000002": "blue", "007000003": "red"}
HERO_FX = {"006000001": "crown", "006000002": "sword", "006000003": "people"}


def perk_icon(pid, symbol):
    rare = int(pid[3])
    group = PERK_GROUP.get(pid[5], "none")
    p = PALETTE[group]
    content = sym(symbol, p["trim"] if group != "none" else "#ffffff", p["dark"])
    gem = circle(104, 24, 10, RARITY[rare], "#ffffff", 3)
    return frame_icon(RARITY[rare], p["body"], content + gem, 10)


def main():
    for fid, (color, fn) in TROOP_FIGS.items():
        write(f"Troop/{fid}.svg", svg(fn(PALETTE[color])))
        write(f"Icons/Troop/{fid}.svg", icon_with_figure(fid, PALETTE[color]["trim"] if color != "black" else "#e3c15a"))
    write("Tower/PlayerPortalTower.svg", svg(fig_tower(PALETTE["blue"], False)))
    write("Tower/EnemyPortalTower.svg", svg(fig_tower(PALETTE["red"], True)))
    for name, text in effects().items():
        write(f"Effect/{name}.svg", text)
    for code, symbols in SKILL_SYMBOLS.items():
        p = PALETTE[CODE_COLOR[code[0]]]
        for k, name in enumerate(symbols, 1):
            bars = "".join(rect(14 + i * 12, 100, 8, 16, "#ffffff", 2, p["dark"], 2) for i in range(k))
            content = circle(64, 64, 54, p["body"], p["trim"], 6) + sym(name, p["trim"], p["dark"]) + bars
            write(f"Icons/Skill/000{code}{k:03d}.svg", svg(content, 128, 128))
    for pid, symbol in PERK_SYMBOLS.items():
        write(f"Icons/Perk/{pid}.svg", perk_icon(pid, symbol))
    for hid, symbol in HERO_FX.items():
        write(f"Icons/Perk/{hid}.svg", frame_icon("#9aa0aa", PALETTE["none"]["body"], sym(symbol), 10))
    for gid, (color, symbol) in GROUND.items():
        p = PALETTE[color]
        hexagon = poly([(64 + 58 * math.cos(math.pi / 6 + i * math.pi / 3), 64 + 58 * math.sin(math.pi / 6 + i * math.pi / 3))
                        for i in range(6)], p["body"], p["trim"], 6)
        write(f"Icons/Ground/{gid}.svg", svg(hexagon + sym(symbol, p["eye"], p["dark"]), 128, 128))
    for hid, color in HEROES.items():
        p = PALETTE[color]
        body, sh, hand = humanoid(p, x=110, helmet={"black": "visor", "blue": "visor", "red": "hood"}[color])
        cape = path("M80,110 Q60,180 70,236 L120,236 L110,110 Z", p["trim"], p["dark"], 3)
        write(f"Icons/Hero/{hid}.svg", frame_icon(p["trim"], p["light"], f'<g transform="translate(6 4) scale(0.46)">{cape}{body}</g>'))


if __name__ == "__main__":
    main()
