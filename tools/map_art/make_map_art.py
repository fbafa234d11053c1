#!/usr/bin/env python3
"""Writes the level map: its window template and its art (the atlas Atlas/Map).

Run from the repository root: tools/map_art/make_map_art.py. The SVGs and the template it writes
are committed; the build bakes the SVGs to PNG.

One page of the map is 7722 units tall and holds 27 level nodes along a road that winds four times
from side to side, so that the road runs on from the top of one page into the bottom of the next.
Each page carries six sceneries (meadow, orchard, beach, canyon, snow, starry sky); the window
shows one of them per page, changing every two pages, so a player sees how far they have come.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
ATLAS = "Atlas/Map"
PAGE_W, PAGE_H = 1080, 7722
NODES = 27
WAVES = 4                    # windings of the road per page
AMPLITUDE = 290              # how far the road swings from the middle
NODE_MARGIN = 330            # first and last node from the page's edges
WAVE_H = PAGE_H / WAVES


def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def svg(w, h, body, comment, view=None):
    view = view or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{view}">\n'
            f"<!-- {comment} -->\n{body}</svg>\n")


def road_x(y):
    return AMPLITUDE * math.sin(2 * math.pi * WAVES * y / PAGE_H)


def node_y(j):
    return NODE_MARGIN + j * (PAGE_H - 2 * NODE_MARGIN) / (NODES - 1)


# --- art ---------------------------------------------------------------------------------------

def road_art():
    # One winding of the road, drawn at half size: it is soft, and stretched to its place.
    # The curve runs on past both edges, so that the picture's edges cut it straight across and
    # the windings join without a notch.
    pts = []
    steps = 72
    for i in range(-6, steps + 7):
        y = WAVE_H * i / steps
        pts.append((PAGE_W / 2 + road_x(y), WAVE_H - y))
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts)
    body = (f'<path d="{d}" stroke="#5a2c0c" stroke-opacity="0.18" stroke-width="118" fill="none" stroke-linecap="round" transform="translate(0 8)"/>\n'
            f'<path d="{d}" stroke="#c98f4e" stroke-width="110" fill="none" stroke-linecap="round"/>\n'
            f'<path d="{d}" stroke="#f6dca4" stroke-width="92" fill="none" stroke-linecap="round"/>\n'
            f'<path d="{d}" stroke="#fff6dc" stroke-width="10" stroke-dasharray="26 30" fill="none" stroke-linecap="round"/>\n')
    write(f"{ATLAS}/road.svg", svg(540, round(WAVE_H / 2), body,
          "One winding of the map's road: a sandy track with a darker edge and a dashed middle line. "
          "Four of them make a page, and the road runs on from page to page.",
          view=f"0 0 {PAGE_W} {WAVE_H:.1f}"))


SCENES = [
    # name, sky top, sky bottom, decorations
    ("meadow", "#8fd8ff", "#bff0a8", ["tree", "flower", "bush"]),
    ("orchard", "#7fcf9a", "#e9f5b0", ["appletree", "mushroom", "fence"]),
    ("beach", "#74d2f5", "#ffe9b0", ["palm", "shell", "umbrella"]),
    ("canyon", "#ffb27a", "#ffe0a0", ["cactus", "rock", "mesa"]),
    ("snow", "#b8defa", "#f4fbff", ["snowpine", "snowman", "crystal"]),
    ("stars", "#2c2a6b", "#8a6fd8", ["star", "planet", "moon"]),
]


def background_art(name, top, bottom):
    body = (f'<defs><linearGradient id="g" x1="0" y1="1" x2="0" y2="0"><stop offset="0" stop-color="{bottom}"/>'
            f'<stop offset="0.5" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient></defs>\n'
            f'<rect width="54" height="386" fill="url(#g)"/>\n')
    write(f"{ATLAS}/bg_{name}.svg", svg(54, 386, body,
          f"The {name} pages of the map: a soft gradient, stretched over the whole page."))


DECOR = {
    "tree": (200, 240, """<ellipse cx="100" cy="228" rx="70" ry="12" fill="#2d5a1e" opacity="0.25"/>
<rect x="88" y="140" width="24" height="86" rx="10" fill="#8a5a2b" stroke="#5a3414" stroke-width="5"/>
<circle cx="100" cy="100" r="78" fill="#5fbf4a" stroke="#2f7a24" stroke-width="6"/>
<circle cx="70" cy="80" r="26" fill="#8be06a" opacity="0.8"/>"""),
    "flower": (120, 140, """<rect x="56" y="70" width="8" height="62" rx="4" fill="#3f9a3a"/>
<ellipse cx="44" cy="108" rx="18" ry="9" fill="#5fbf4a"/>
<g fill="#ff7ab0" stroke="#b8336a" stroke-width="4"><circle cx="60" cy="34" r="20"/><circle cx="84" cy="54" r="20"/><circle cx="74" cy="82" r="20"/><circle cx="46" cy="82" r="20"/><circle cx="36" cy="54" r="20"/></g>
<circle cx="60" cy="58" r="16" fill="#ffd24a" stroke="#c99a12" stroke-width="4"/>"""),
    "bush": (200, 130, """<ellipse cx="100" cy="120" rx="90" ry="10" fill="#2d5a1e" opacity="0.25"/>
<path d="M14 116 C4 70 50 50 70 66 C80 24 136 24 140 64 C170 48 198 80 186 116 Z" fill="#4fae44" stroke="#2f7a24" stroke-width="6" stroke-linejoin="round"/>
<circle cx="70" cy="74" r="9" fill="#ff5d73"/><circle cx="128" cy="64" r="9" fill="#ff5d73"/><circle cx="152" cy="92" r="8" fill="#ff5d73"/>"""),
    "appletree": (210, 250, """<ellipse cx="105" cy="238" rx="72" ry="12" fill="#2d5a1e" opacity="0.25"/>
<rect x="92" y="150" width="26" height="88" rx="10" fill="#8a5a2b" stroke="#5a3414" stroke-width="5"/>
<path d="M20 120 C10 50 80 10 110 30 C150 6 206 50 190 120 C180 170 40 170 20 120 Z" fill="#4aa83e" stroke="#256b1e" stroke-width="6"/>
<g fill="#ff4a4a" stroke="#9a1a1a" stroke-width="3"><circle cx="60" cy="90" r="13"/><circle cx="120" cy="60" r="13"/><circle cx="150" cy="110" r="13"/><circle cx="96" cy="122" r="13"/></g>"""),
    "mushroom": (130, 140, """<ellipse cx="65" cy="132" rx="44" ry="7" fill="#2d3a1e" opacity="0.25"/>
<rect x="46" y="66" width="38" height="64" rx="16" fill="#fff1d6" stroke="#8a6a44" stroke-width="5"/>
<path d="M8 74 C8 20 122 20 122 74 Z" fill="#ff5a4a" stroke="#9a2218" stroke-width="6" stroke-linejoin="round"/>
<circle cx="40" cy="50" r="10" fill="#fff6e6"/><circle cx="78" cy="38" r="9" fill="#fff6e6"/><circle cx="100" cy="60" r="7" fill="#fff6e6"/>"""),
    "fence": (220, 110, """<g fill="#e8c08a" stroke="#8a5a2b" stroke-width="5" stroke-linejoin="round">
<path d="M20 100 V30 L36 14 L52 30 V100 Z"/><path d="M94 100 V30 L110 14 L126 30 V100 Z"/><path d="M168 100 V30 L184 14 L200 30 V100 Z"/>
<rect x="8" y="44" width="204" height="16" rx="6"/><rect x="8" y="72" width="204" height="16" rx="6"/></g>"""),
    "palm": (220, 280, """<ellipse cx="110" cy="268" rx="66" ry="11" fill="#6b4a1e" opacity="0.25"/>
<path d="M104 266 C96 200 100 140 120 90" stroke="#9a6a34" stroke-width="24" fill="none" stroke-linecap="round"/>
<path d="M104 266 C96 200 100 140 120 90" stroke="#c8924e" stroke-width="12" fill="none" stroke-linecap="round" stroke-dasharray="8 12"/>
<g fill="#3fb85a" stroke="#1f7a34" stroke-width="5" stroke-linejoin="round">
<path d="M120 90 C80 50 30 60 10 96 C50 80 86 84 120 90 Z"/><path d="M120 90 C140 40 190 40 212 80 C176 70 146 76 120 90 Z"/>
<path d="M120 90 C100 40 120 8 150 6 C136 40 128 62 120 90 Z"/><path d="M120 90 C70 90 50 130 54 160 C76 124 96 104 120 90 Z"/></g>
<circle cx="114" cy="96" r="10" fill="#8a5a2b"/><circle cx="128" cy="100" r="10" fill="#8a5a2b"/>"""),
    "shell": (120, 100, """<path d="M60 92 L14 50 C20 14 100 14 106 50 Z" fill="#ffc2b8" stroke="#c2584a" stroke-width="5" stroke-linejoin="round"/>
<path d="M60 92 L40 30 M60 92 L60 24 M60 92 L80 30 M60 92 L24 46 M60 92 L96 46" stroke="#e08474" stroke-width="4"/>
<rect x="46" y="84" width="28" height="12" rx="6" fill="#ffa89a" stroke="#c2584a" stroke-width="4"/>"""),
    "umbrella": (200, 230, """<ellipse cx="100" cy="222" rx="60" ry="9" fill="#6b4a1e" opacity="0.25"/>
<rect x="95" y="60" width="10" height="160" rx="5" fill="#f4f4f4" stroke="#8a8a8a" stroke-width="3"/>
<path d="M8 80 C20 10 180 10 192 80 Z" fill="#ff5d73" stroke="#9a2238" stroke-width="6" stroke-linejoin="round"/>
<path d="M60 22 C52 40 50 60 52 80 L84 80 C82 54 84 30 90 14 Z M140 22 C148 40 150 60 148 80 L116 80 C118 54 116 30 110 14 Z" fill="#fff6dc"/>"""),
    "cactus": (150, 220, """<ellipse cx="75" cy="212" rx="50" ry="8" fill="#6b3a1e" opacity="0.25"/>
<g fill="#58b85a" stroke="#2a7a30" stroke-width="6" stroke-linejoin="round">
<rect x="54" y="20" width="42" height="192" rx="21"/><path d="M54 120 H34 C20 120 14 110 14 96 V66 C14 56 32 56 32 66 V96 H54"/>
<path d="M96 100 H116 C130 100 136 90 136 76 V50 C136 40 118 40 118 50 V76 H96"/></g>
<circle cx="75" cy="16" r="10" fill="#ff7ab0" stroke="#b8336a" stroke-width="4"/>"""),
    "rock": (170, 110, """<ellipse cx="85" cy="102" rx="78" ry="8" fill="#5a2c0c" opacity="0.22"/>
<path d="M10 98 C8 60 40 30 70 34 C90 10 140 18 152 50 C170 66 166 92 160 98 Z" fill="#c98a5a" stroke="#7a4a22" stroke-width="6" stroke-linejoin="round"/>
<path d="M50 56 C64 48 80 50 90 58" stroke="#e8b48a" stroke-width="6" fill="none" stroke-linecap="round"/>"""),
    "mesa": (260, 150, """<path d="M10 144 L40 52 L90 40 L100 20 L180 24 L196 56 L250 144 Z" fill="#e07a44" stroke="#9a4a1e" stroke-width="6" stroke-linejoin="round"/>
<path d="M40 52 L220 96 M70 100 L240 126" stroke="#f4a46a" stroke-width="8" stroke-linecap="round" opacity="0.8"/>"""),
    "snowpine": (190, 250, """<ellipse cx="95" cy="240" rx="64" ry="10" fill="#3a5a7a" opacity="0.2"/>
<rect x="84" y="190" width="22" height="48" rx="8" fill="#8a5a2b" stroke="#5a3414" stroke-width="5"/>
<path d="M95 10 L150 90 H124 L176 160 H140 L186 200 H4 L50 160 H14 L66 90 H40 Z" fill="#3f9a6a" stroke="#1f5a3a" stroke-width="6" stroke-linejoin="round"/>
<path d="M95 10 L120 46 C104 52 86 52 70 46 Z M66 90 C84 100 110 100 124 90 L140 112 C110 122 80 122 50 112 Z" fill="#ffffff"/>"""),
    "snowman": (150, 210, """<ellipse cx="75" cy="202" rx="52" ry="8" fill="#3a5a7a" opacity="0.2"/>
<circle cx="75" cy="150" r="50" fill="#ffffff" stroke="#8ab0d0" stroke-width="6"/>
<circle cx="75" cy="70" r="36" fill="#ffffff" stroke="#8ab0d0" stroke-width="6"/>
<circle cx="63" cy="64" r="5" fill="#2a2a3a"/><circle cx="87" cy="64" r="5" fill="#2a2a3a"/>
<path d="M75 72 L100 78 L75 82 Z" fill="#ff8a2a"/>
<path d="M44 98 C60 108 90 108 106 98" stroke="#ff5d73" stroke-width="12" fill="none" stroke-linecap="round"/>
<rect x="50" y="22" width="50" height="14" rx="4" fill="#3a3a5a"/><rect x="60" y="0" width="30" height="28" rx="4" fill="#3a3a5a"/>"""),
    "crystal": (110, 110, """<g stroke="#6aa8e0" stroke-width="8" stroke-linecap="round">
<path d="M55 8 V102 M14 32 L96 78 M14 78 L96 32"/></g>
<g stroke="#ffffff" stroke-width="3" stroke-linecap="round"><path d="M55 8 V102 M14 32 L96 78 M14 78 L96 32"/></g>"""),
    "star": (110, 110, """<path d="M55 6 L68 40 L104 42 L76 64 L86 100 L55 80 L24 100 L34 64 L6 42 L42 40 Z" fill="#ffe066" stroke="#c99a12" stroke-width="5" stroke-linejoin="round"/>
<circle cx="46" cy="40" r="6" fill="#fff6c2"/>"""),
    "planet": (200, 140, """<circle cx="100" cy="70" r="46" fill="#ff9a5a" stroke="#b8501e" stroke-width="6"/>
<ellipse cx="100" cy="74" rx="94" ry="22" fill="none" stroke="#ffd27a" stroke-width="10" transform="rotate(-12 100 74)"/>
<circle cx="84" cy="54" r="10" fill="#ffc29a"/>"""),
    "moon": (150, 150, """<path d="M100 14 C50 20 20 70 40 112 C60 146 116 148 140 110 C100 118 66 90 70 56 C72 36 84 22 100 14 Z" fill="#fff1b0" stroke="#c9a23a" stroke-width="6" stroke-linejoin="round"/>
<circle cx="62" cy="96" r="7" fill="#e8d27a"/><circle cx="84" cy="118" r="5" fill="#e8d27a"/>"""),
}


def decor_art():
    for name, (w, h, body) in DECOR.items():
        write(f"{ATLAS}/deco_{name}.svg", svg(w, h, body + "\n", f"Map scenery: {name}."))


def node_art():
    def disc(face_top, face_bottom, rim, extra, comment, name, size=150):
        c = size / 2
        r = c - 10
        body = (f'<defs><radialGradient id="f" cx="0.4" cy="0.3" r="0.8"><stop offset="0" stop-color="{face_top}"/>'
                f'<stop offset="1" stop-color="{face_bottom}"/></radialGradient>'
                f'<linearGradient id="gl" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.7"/>'
                f'<stop offset="1" stop-color="#ffffff" stop-opacity="0.05"/></linearGradient></defs>\n'
                f'<circle cx="{c}" cy="{c + 6}" r="{r}" fill="#3a1c08" opacity="0.3"/>\n'
                f'<circle cx="{c}" cy="{c}" r="{r}" fill="url(#f)" stroke="{rim}" stroke-width="7"/>\n'
                f'<ellipse cx="{c}" cy="{c - r * 0.52:.1f}" rx="{r * 0.62:.1f}" ry="{r * 0.3:.1f}" fill="url(#gl)"/>\n{extra}')
        write(f"{ATLAS}/{name}.svg", svg(size, size, body, comment))

    disc("#fff6dc", "#e8c89a", "#7a3e12", "", "A level node on the map: a cream stepping stone in the road.", "node_base")
    stars = "".join(
        f'<path d="M{x} {y - 13} L{x + 4} {y - 4} L{x + 13} {y - 4} L{x + 6} {y + 2} L{x + 9} {y + 12} L{x} {y + 6} '
        f'L{x - 9} {y + 12} L{x - 6} {y + 2} L{x - 13} {y - 4} L{x - 4} {y - 4} Z" fill="#ffe066" stroke="#9a6a12" stroke-width="3" stroke-linejoin="round"/>'
        for x, y in ((45, 118), (75, 126), (105, 118)))
    disc("#9df07a", "#2f9a2a", "#1f5a14", stars + "\n",
         "A level that is done: a green stone with three little stars along its lower edge.", "node_done")
    ring = ('<circle cx="85" cy="85" r="80" fill="none" stroke="#fff6c2" stroke-width="6" opacity="0.9"/>\n')
    disc("#ffd27a", "#ff7a1a", "#8a3a08", ring, "The level to play next: a big orange stone with a glowing ring.",
         "node_current", 170)
    lock = ('<rect x="50" y="70" width="50" height="40" rx="8" fill="#8a8fa8" stroke="#3a3f58" stroke-width="5"/>\n'
            '<path d="M60 70 V58 C60 42 90 42 90 58 V70" stroke="#3a3f58" stroke-width="7" fill="none"/>\n'
            '<circle cx="75" cy="88" r="6" fill="#3a3f58"/>\n')
    disc("#dfe3f0", "#9aa0b8", "#4a4f68", lock, "A level still locked: a grey stone with a padlock.", "node_lock")


def ui_art():
    write(f"{ATLAS}/hand.svg", svg(140, 160, """<g transform="rotate(-35 70 80)">
<path d="M56 20 C56 8 76 8 76 20 V70 C84 62 100 64 100 76 C108 70 122 74 120 88 C130 86 138 96 132 110 L124 136 C118 150 104 156 90 156 H70 C54 156 42 146 36 132 L22 100 C16 88 30 80 38 88 L56 104 Z"
 fill="#fff6e6" stroke="#5a2c0c" stroke-width="7" stroke-linejoin="round"/>
<path d="M76 70 V100 M100 76 V104 M120 88 V108" stroke="#5a2c0c" stroke-width="5" stroke-linecap="round" opacity="0.6"/>
<rect x="50" y="150" width="80" height="20" rx="8" fill="#ff7a1a" stroke="#5a2c0c" stroke-width="6"/></g>
""", "The pointing hand at the level to play next; it pulses."))
    arrow = """<defs><radialGradient id="f" cx="0.4" cy="0.3" r="0.8"><stop offset="0" stop-color="#9fd8ff"/><stop offset="1" stop-color="#2f7ad8"/></radialGradient></defs>
<circle cx="60" cy="66" r="52" fill="#1a3a6a" opacity="0.3"/>
<circle cx="60" cy="60" r="52" fill="url(#f)" stroke="#1a3a6a" stroke-width="6"/>
<path d="M34 70 L60 42 L86 70" stroke="#ffffff" stroke-width="14" fill="none" stroke-linecap="round" stroke-linejoin="round"/>
"""
    write(f"{ATLAS}/btn_up.svg", svg(120, 124, arrow,
          "Back up to the level to play next, when the player has scrolled below it."))
    write(f"{ATLAS}/btn_down.svg", svg(120, 124, f'<g transform="rotate(180 60 60)">{arrow}</g>\n',
          "Back down to the level to play next, when the player has scrolled above it."))


# --- the window template ---------------------------------------------------------------------

def image(sprite, ray=False, **extra):
    c = {"type": "Image", "sprite": f"{ATLAS}/{sprite}", "raycastTarget": ray}
    c.update(extra)
    return c


def text(s, size, color, key=None):
    c = [{"type": "Text", "text": s, "fontSize": size, "fontStyle": "Bold", "alignment": "MiddleCenter",
          "color": color, "resizeTextForBestFit": True, "resizeTextMinSize": size // 2,
          "resizeTextMaxSize": size, "raycastTarget": False}]
    if key:
        c.append({"type": "LocalizationText", "m_KeyString": key})
    return c


def at(x, y, w, h):
    return {"anchor": [0.5, 0], "pos": [round(x, 1), round(y, 1)], "size": [w, h]}


STRETCH = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}


def scene(index, name, decorations):
    children = [{"name": "img_bg", "rect": dict(STRETCH), "components": [image(f"bg_{name}")]}]
    # Scenery beside the road, never on it: on the side the road has swung away from.
    slots = 22
    for s in range(slots):
        y = 200 + s * (PAGE_H - 400) / (slots - 1)
        side = -1 if road_x(y) > 0 else 1
        if abs(road_x(y)) < 60:
            side = 1 if s % 2 else -1
        deco = decorations[s % len(decorations)]
        w, h, _ = DECOR[deco]
        scale = 0.9 + 0.25 * ((s * 7) % 5) / 4
        x = side * (330 + 60 * ((s * 3) % 4) / 3)
        children.append({"name": f"img_{deco}{s}", "rect": at(x, y - h * scale / 2, round(w * scale), round(h * scale)),
                         "components": [image(f"deco_{deco}")]})
    return {"name": f"scene_{index}", "active": index == 1, "rect": dict(STRETCH), "children": children}


def level_node(j):
    x, y = road_x(node_y(j)), node_y(j)
    return {"name": "node", "rect": at(x, y, 150, 150),
            "components": [image("node_base", ray=True), {"type": "SG_BtnScale"}],
            "children": [
                {"name": "img_finish", "active": False, "rect": dict(STRETCH), "components": [image("node_done")]},
                {"name": "img_curCP", "active": False, "rect": {"pos": [0, 0], "size": [170, 170]},
                 "components": [image("node_current")]},
                {"name": "img_lock", "active": False, "rect": dict(STRETCH), "components": [image("node_lock")]},
                {"name": "txt_lvl", "rect": {"pos": [0, 4], "size": [130, 80]}, "components": text("1", 60, "#ffffff")},
            ]}


def page():
    roads = [{"name": f"img_road{k + 1}", "rect": at(0, (k + 0.5) * WAVE_H, PAGE_W, round(WAVE_H, 1)),
              "components": [image("road")]} for k in range(WAVES)]
    return {"name": "tra_map", "active": False,
            "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "pos": [0, 0], "size": [PAGE_W, PAGE_H]},
            "children": [
                {"name": "tra_scenes", "rect": dict(STRETCH),
                 "children": [scene(i + 1, n, d) for i, (n, _, _, d) in enumerate(SCENES)]},
                {"name": "tra_road", "rect": dict(STRETCH), "children": roads},
                {"name": "pane_levemap", "rect": dict(STRETCH), "children": [
                    {"name": "tra_lvl", "rect": dict(STRETCH), "children": [level_node(j) for j in range(NODES)]}]},
            ]}


def window():
    return {
        "name": "Panel_MapCheckPoint",
        "rect": dict(STRETCH),
        "components": [{"type": "Canvas", "overrideSorting": True}],
        "children": [
            {"name": "img_sky", "rect": dict(STRETCH), "components": [{"type": "Image", "color": "#8fd8ff", "raycastTarget": True}]},
            {"name": "srv_map", "rect": dict(STRETCH),
             "components": [{"type": "Image", "color": "#ffffff00", "raycastTarget": True}, {"type": "RectMask2D"},
                            {"type": "ScrollRect", "content": "srv_map/srv_cont", "horizontal": False, "vertical": True,
                             "movementType": "Clamped"}],
             "children": [{"name": "srv_cont", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                        "size": [0, PAGE_H]},
                           "children": [page()]}]},
            {"name": "img_hand", "active": False, "rect": {"pos": [0, 0], "size": [140, 160]},
             "components": [image("hand")]},
            {"name": "tra_topBar", "rect": {"anchor": [0.5, 1], "pos": [0, -110], "size": [1080, 150]}, "children": [
                {"name": "img_plate", "rect": {"pos": [0, 0], "size": [520, 120]},
                 "components": [{"type": "Image", "sprite": "Atlas/MainGame/score_plate", "imageType": "Sliced",
                                 "raycastTarget": False}]},
                {"name": "txt_title", "rect": {"pos": [0, 2], "size": [440, 90]}, "components": text("Levels", 64, "#ffffff", "Levels")},
                {"name": "btn_close", "rect": {"anchor": [0, 0.5], "pos": [96, 0], "size": [112, 112]},
                 "components": [{"type": "Image", "sprite": "Atlas/Dialogs/btn_close", "raycastTarget": True},
                                {"type": "SG_BtnScale"}]},
            ]},
            {"name": "btn_top", "active": False, "rect": {"anchor": [0.5, 1], "pos": [0, -270], "size": [120, 124]},
             "components": [image("btn_up", ray=True), {"type": "SG_BtnScale"}]},
            {"name": "btn_buttom", "active": False, "rect": {"anchor": [0.5, 0], "pos": [0, 120], "size": [120, 124]},
             "components": [image("btn_down", ray=True), {"type": "SG_BtnScale"}]},
        ],
    }


def main():
    road_art()
    for name, top, bottom, _ in SCENES:
        background_art(name, top, bottom)
    decor_art()
    node_art()
    ui_art()
    write("UIPrefabs/CheckPoint/Panel_MapCheckPoint.json", json.dumps(window(), indent=1, ensure_ascii=False))


if __name__ == "__main__":
    main()
