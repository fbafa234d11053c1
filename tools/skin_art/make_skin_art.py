#!/usr/bin/env python3
"""Writes the skin art: the fruit, sweets and planet sets, the faces, the backgrounds with their
front and back parts, the clouds, the skin atlas icons, the gold icon and the skin templates.

Run from the repository root: tools/skin_art/make_skin_art.py. The SVGs and templates it writes are
committed; the build bakes the SVGs to PNG. Everything is drawn here, shape by shape, in the style
of the start-up cover: soft radial gradients, a darker rim, a glossy highlight.
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
ATLAS = "Atlas/Skin_Watermelon_All"
S = 320          # side of a piece's picture
C = 160          # centre x
CY = 164         # centre y: a little room above for stems and leaves
R = 152          # the piece's circle; its collider is a hair smaller


def write(path, text):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def svg(w, h, body, comment):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<!-- {comment} -->\n{body}</svg>\n')


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


# --- pieces ------------------------------------------------------------------------------------

def body(light, mid, dark, rim, pattern="", top="", comment="", shine=True):
    """A round piece: gradient disc, a pattern clipped to it, the rim, the gloss, then what sits on
    top (stems, leaves, crowns)."""
    defs = (f'<defs><radialGradient id="g" cx="0.36" cy="0.3" r="0.78"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.5" stop-color="{mid}"/><stop offset="1" stop-color="{dark}"/></radialGradient>'
            f'<radialGradient id="gl" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff" stop-opacity="0.9"/>'
            f'<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>'
            f'<clipPath id="c"><circle cx="{C}" cy="{CY}" r="{R}"/></clipPath></defs>\n')
    out = defs + f'<circle cx="{C}" cy="{CY}" r="{R}" fill="url(#g)"/>\n'
    if pattern:
        out += f'<g clip-path="url(#c)">{pattern}</g>\n'
    out += f'<circle cx="{C}" cy="{CY}" r="{R - 3}" fill="none" stroke="{rim}" stroke-width="6" stroke-opacity="0.55"/>\n'
    if shine:
        out += (f'<ellipse cx="108" cy="92" rx="46" ry="26" transform="rotate(-35 108 92)" fill="url(#gl)"/>\n'
                f'<circle cx="76" cy="136" r="9" fill="#fff" fill-opacity="0.6"/>\n')
    out += top
    return svg(S, S, out, comment)


def leaf(x, y, angle, length=70, color="#5cc23c", dark="#3d8f27"):
    w = length * 0.42
    return (f'<g transform="translate({f(x)} {f(y)}) rotate({f(angle)})">'
            f'<path d="M0 0 Q{f(length * 0.45)} {f(-w)} {f(length)} 0 Q{f(length * 0.45)} {f(w)} 0 0 Z" fill="{color}" '
            f'stroke="{dark}" stroke-width="3"/><path d="M4 0 L{f(length * 0.85)} 0" stroke="{dark}" stroke-width="2.5" '
            f'stroke-linecap="round"/></g>')


def stem(x1, y1, x2, y2, bend, color="#7a4a22", width=9):
    mx, my = (x1 + x2) / 2 + bend, (y1 + y2) / 2
    return (f'<path d="M{f(x1)} {f(y1)} Q{f(mx)} {f(my)} {f(x2)} {f(y2)}" fill="none" stroke="{color}" '
            f'stroke-width="{width}" stroke-linecap="round"/>')


def cheek(x, y, r, color, opacity):
    """A soft round flush that fades out at its edge."""
    key = f"ch{int(x)}{int(y)}"
    return (f'<radialGradient id="{key}" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="{color}" '
            f'stop-opacity="{opacity}"/><stop offset="1" stop-color="{color}" stop-opacity="0"/></radialGradient>'
            f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="url(#{key})"/>')


def dots(rng, n, color, rmin, rmax, opacity=1.0, shape="circle"):
    out = []
    for _ in range(n):
        a, d = rng.uniform(0, 2 * math.pi), R * math.sqrt(rng.uniform(0.02, 0.92))
        x, y, r = C + d * math.cos(a), CY + d * math.sin(a), rng.uniform(rmin, rmax)
        if shape == "seed":
            out.append(f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(r * 0.6)}" ry="{f(r)}" fill="{color}" '
                       f'fill-opacity="{opacity}" transform="rotate({f(rng.uniform(-25, 25))} {f(x)} {f(y)})"/>')
        else:
            out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{color}" fill-opacity="{opacity}"/>')
    return "".join(out)


def fruits():
    rng = random.Random(7)
    top_leaf = leaf(C + 6, 26, -28, 64) + stem(C, 40, C + 4, 8, -6)
    art = {}
    art["Fruit_Cherry"] = body(
        "#ff9aa6", "#ff3d57", "#a8102f", "#7d0a22",
        pattern=f'<path d="M{C} {CY - R + 30} Q{C - 18} {CY} {C} {CY + R}" stroke="#8c0d28" stroke-width="6" '
                f'stroke-opacity="0.25" fill="none"/>',
        top=stem(C - 4, 30, C + 22, 6, -22, "#5e8f2b", 10) + leaf(C + 20, 8, 14, 50),
        comment="Level 1: a cherry, deep red with its green stalk.")
    seeds = dots(rng, 46, "#ffe88a", 5, 7, 0.95, "seed")
    calyx = "".join(leaf(C, 30, a, 54, "#4fbf3a", "#2f8a22") for a in (170, 135, 100, 70, 35, 8))
    art["Fruit_Strawberry"] = body(
        "#ffc0c8", "#ff5c7c", "#e0245a", "#b0143c", pattern=seeds,
        top=calyx + f'<circle cx="{C}" cy="28" r="11" fill="#3f9f2c"/>' + stem(C, 28, C + 6, 6, 4, "#3f9f2c", 8),
        comment="Level 2: a strawberry, bright red with yellow seeds and a green crown.")
    art["Fruit_Plum"] = body(
        "#e2c2ff", "#a460ec", "#5a2496", "#3f1670",
        pattern=f'<path d="M{C + 10} {CY - R} Q{C + 40} {CY} {C + 8} {CY + R}" stroke="#4a1b80" stroke-width="7" '
                f'stroke-opacity="0.35" fill="none"/>' + dots(rng, 14, "#ffffff", 2, 3.5, 0.25),
        top=stem(C + 8, 32, C + 2, 8, 8) + leaf(C + 10, 26, -16, 48),
        comment="Level 3: a plum, violet with its crease.")
    art["Fruit_Lemon"] = body(
        "#fffbd0", "#ffe03a", "#e3a800", "#b88400",
        pattern=dots(rng, 60, "#e8b400", 1.5, 3, 0.35)
,
        top=leaf(C - 2, 30, -165, 56, "#7fd04a", "#4c9a2a") + leaf(C + 2, 30, -15, 56, "#7fd04a", "#4c9a2a"),
        comment="Level 4: a lemon, sunny yellow with its two tips.")
    art["Fruit_Orange"] = body(
        "#ffd89a", "#ff9526", "#d95c05", "#a94400", pattern=dots(rng, 90, "#c85000", 1.6, 2.8, 0.3),
        top=f'<path d="M{C - 14} 32 L{C} 22 L{C + 14} 32 L{C} 42 Z" fill="#3f8f2a"/>' + leaf(C + 8, 30, -18, 60),
        comment="Level 5: an orange with its pitted peel.")
    art["Fruit_Apple"] = body(
        "#e6ff9e", "#8ed43e", "#3f9b1f", "#2b7012",
        pattern=f'<path d="M{C - 60} {CY - R + 6} Q{C} {CY - R + 44} {C + 60} {CY - R + 6}" stroke="#2f7a15" '
                f'stroke-width="8" stroke-opacity="0.25" fill="none"/>'
                + cheek(C + 60, CY + 40, 90, "#fff36a", 0.55),
        top=stem(C, 46, C - 4, 8, 10) + leaf(C, 30, -22, 62),
        comment="Level 6: a green apple with a red blush.")
    art["Fruit_Peach"] = body(
        "#ffe3e8", "#ffa3b6", "#e8607e", "#c24462",
        pattern=f'<path d="M{C - 30} {CY - R + 10} Q{C - 80} {CY + 10} {C - 10} {CY + R}" stroke="#d94c6d" '
                f'stroke-width="7" stroke-opacity="0.35" fill="none"/>'
                + cheek(C + 50, CY + 30, 110, "#ffd27a", 0.6),
        top=stem(C - 20, 36, C - 24, 10, 6) + leaf(C - 20, 30, -14, 70),
        comment="Level 7: a peach, pink with a golden cheek.")
    fibres = "".join(
        f'<path d="M{f(x)} {f(y)} l{f(rng.uniform(-14, 14))} {f(rng.uniform(10, 22))}" stroke="#3f2410" '
        f'stroke-width="2.5" stroke-opacity="0.35" stroke-linecap="round"/>'
        for x, y in ((rng.uniform(20, 300), rng.uniform(20, 310)) for _ in range(120)))
    eyes = "".join(f'<ellipse cx="{x}" cy="{y}" rx="11" ry="13" fill="#2e1a0b"/>' for x, y in ((140, 54), (180, 54), (160, 84)))
    art["Fruit_Coconut"] = body("#c99a68", "#8a5a2e", "#4e2f12", "#3a200a", pattern=fibres + eyes,
                                comment="Level 8: a coconut, brown and hairy with its three eyes.")
    hatch = "".join(f'<path d="M{x} 0 L{x + 320} 320 M{x + 320} 0 L{x} 320" stroke="#c07a10" stroke-width="4" '
                    f'stroke-opacity="0.5"/>' for x in range(-320, 321, 46))
    pips = "".join(f'<circle cx="{x + 23}" cy="{y}" r="4" fill="#8a5200" fill-opacity="0.55"/>'
                   for x in range(-23, 340, 46) for y in range(0, 340, 46))
    crown = "".join(leaf(C, 58, a, 52 if a in (250, 270, 290) else 46, "#43b04a", "#2a7f30")
                    for a in (200, 225, 250, 270, 290, 315, 340))
    art["Fruit_Pineapple"] = body("#fff0a0", "#ffc83a", "#d98a10", "#a86400", pattern=hatch + pips, top=crown,
                                  comment="Level 9: a pineapple with its criss-cross skin and spiky crown.")
    net = "".join(f'<ellipse cx="{C}" cy="{CY}" rx="{rx}" ry="{R}" stroke="#f6ffd9" stroke-width="4" '
                  f'stroke-opacity="0.75" fill="none"/>' for rx in (22, 64, 104, 140))
    art["Fruit_Melon"] = body("#f4ffd0", "#c5e86a", "#7fa926", "#5f8a16", pattern=net,
                              top=stem(C, 36, C + 2, 10, 6, "#6a8f22"),
                              comment="Level 10: a honeydew melon with its pale net.")
    stripes = "".join(
        f'<path d="M{x} -10 ' + " ".join(f'L{x + (14 if i % 2 else -14)} {i * 34}' for i in range(1, 12)) +
        f'" stroke="#175f24" stroke-width="20" fill="none" stroke-linejoin="round"/>' for x in range(-8, 340, 58))
    art["Fruit_Watermelon"] = body("#9df0a0", "#3fb34f", "#1b7029", "#0f4d1a", pattern=stripes,
                                   top=stem(C, 30, C + 10, 8, -10, "#5d8a26"),
                                   comment="Level 11: the watermelon, the biggest piece, with dark green stripes.")
    return art


def sweets():
    rng = random.Random(11)
    art = {}
    art["Sweets_JellyBean"] = body("#ffd0ea", "#ff6fb5", "#c22f7d", "#9a1d60",
                                   pattern=dots(rng, 22, "#ffffff", 3, 5, 0.45),
                                   comment="Sweets level 1: a pink jelly bean with sugar specks.")
    art["Sweets_Gumball"] = body("#bfe6ff", "#3aa2ff", "#1657c0", "#0f3c8a",
                                 pattern='<circle cx="230" cy="240" r="40" fill="#ffffff" fill-opacity="0.12"/>',
                                 comment="Sweets level 2: a glossy blue gumball.")
    swirl = "".join(
        f'<path d="M{C} {CY} ' + " ".join(
            f'L{f(C + t * 5.2 * math.cos(t * 0.35 + k * math.pi / 2))} {f(CY + t * 5.2 * math.sin(t * 0.35 + k * math.pi / 2))}'
            for t in range(1, 31)) + f'" stroke="{col}" stroke-width="26" fill="none" stroke-linecap="round"/>'
        for k, col in enumerate(("#ff4f7a", "#ffffff", "#ffb13b", "#ffffff")))
    art["Sweets_Lollipop"] = body("#ffffff", "#ffe0ec", "#ff9cc0", "#d2487a", pattern=swirl,
                                  top=f'<rect x="{C - 8}" y="0" width="16" height="36" rx="6" fill="#f4efe6" stroke="#c9b9a0" stroke-width="3"/>',
                                  comment="Sweets level 3: a swirled lollipop.")
    art["Sweets_Macaron"] = body("#f1e0ff", "#c79af5", "#8a55c9", "#6a3aa4",
                                 pattern=f'<rect x="0" y="{CY - 16}" width="320" height="32" fill="#fff4e0"/>'
                                         f'<path d="M0 {CY - 16} ' + " ".join(f'Q{x + 8} {CY - 28} {x + 16} {CY - 16}' for x in range(0, 320, 16)) +
                                         f'" fill="#a879de"/>',
                                 comment="Sweets level 4: a lavender macaron with its cream filling.")
    chips = "".join(f'<path d="M{f(x)} {f(y)} l8 -12 l8 12 z" fill="#5a3212" transform="rotate({rng.randint(0, 90)} {f(x)} {f(y)})"/>'
                    for x, y in ((rng.uniform(40, 280), rng.uniform(40, 290)) for _ in range(16)))
    art["Sweets_Cookie"] = body("#ffe2a8", "#e0a55a", "#a8692a", "#7a4716", pattern=chips,
                                comment="Sweets level 5: a chocolate-chip cookie.")
    sprinkles = "".join(
        f'<rect x="{f(x)}" y="{f(y)}" width="18" height="6" rx="3" fill="{rng.choice(["#ffe14d", "#4dd2ff", "#ffffff", "#7dff8a", "#b77dff"])}" '
        f'transform="rotate({rng.randint(0, 180)} {f(x)} {f(y)})"/>'
        for x, y in ((rng.uniform(30, 290), rng.uniform(30, 300)) for _ in range(40)))
    frosting = (f'<path d="M30 {CY} ' + " ".join(
        f'Q{f(C + 136 * math.cos(a + 0.13))} {f(CY + 136 * math.sin(a + 0.13) + 10)} {f(C + 130 * math.cos(a + 0.26))} {f(CY + 130 * math.sin(a + 0.26))}'
        for a in [math.pi + i * 0.26 for i in range(25)]) + f' Z" fill="#ff86c2"/>')
    art["Sweets_Donut"] = body("#ffe4b8", "#e8a45c", "#b86a26", "#8a4a14", pattern=frosting + sprinkles
                               + f'<circle cx="{C}" cy="78" r="22" fill="#c77f3a"/><circle cx="{C}" cy="78" r="16" fill="#7a4716" fill-opacity="0.5"/>',
                               comment="Sweets level 6: a donut with pink icing and sprinkles.")
    art["Sweets_Mochi"] = body("#ffffff", "#fde8f0", "#f2b8cc", "#d98aa8",
                               pattern=dots(rng, 60, "#ffffff", 2, 4, 0.7)
                               + f'<ellipse cx="{C}" cy="{CY + 100}" rx="120" ry="40" fill="#f3a6c2" fill-opacity="0.35"/>',
                               top=leaf(C - 10, 30, -20, 70, "#8fd86a", "#5aa83a"),
                               comment="Sweets level 7: a soft pink mochi with a leaf.")
    syrup = (f'<path d="M70 110 Q160 60 250 110 Q270 150 240 170 L236 210 Q228 222 222 208 L214 180 Q160 200 110 184 '
             f'L104 226 Q96 238 90 224 L86 176 Q56 150 70 110 Z" fill="#c26a14" fill-opacity="0.75"/>'
             f'<rect x="134" y="96" width="52" height="40" rx="8" fill="#fff3a8" stroke="#e6c24a" stroke-width="3"/>')
    art["Sweets_Pancake"] = body("#ffe9b0", "#f2b55c", "#c27a2a", "#94561a", pattern=syrup,
                                 comment="Sweets level 8: a pancake with syrup and butter.")
    berries = "".join(f'<circle cx="{f(C + 88 * math.cos(a))}" cy="{f(CY + 88 * math.sin(a))}" r="22" fill="{col}" stroke="#00000022" stroke-width="3"/>'
                      for a, col in ((i * math.pi / 4, ("#ff3d5a", "#3b4fd8", "#ffae2b", "#7ad04a")[i % 4]) for i in range(8)))
    art["Sweets_FruitTart"] = body("#fff0c0", "#f0c070", "#c88a34", "#9a6420",
                                   pattern=f'<circle cx="{C}" cy="{CY}" r="124" fill="#fff6d8"/>' + berries,
                                   comment="Sweets level 9: a fruit tart crowned with berries.")
    rosettes = "".join(f'<circle cx="{f(C + 128 * math.cos(a))}" cy="{f(CY + 128 * math.sin(a))}" r="16" fill="#fff3e6" stroke="#e8cdb0" stroke-width="3"/>'
                       for a in [i * math.pi / 8 for i in range(16)])
    art["Sweets_LayerCake"] = body("#b98a68", "#7a4a2e", "#4a2814", "#33180a", pattern=rosettes
                                   + f'<circle cx="{C}" cy="{CY}" r="96" fill="#8a5636" fill-opacity="0.4"/>',
                                   comment="Sweets level 10: a chocolate layer cake ringed with cream.")
    candles = "".join(
        f'<rect x="{f(C + 100 * math.cos(a) - 7)}" y="{f(CY + 100 * math.sin(a) - 22)}" width="14" height="30" rx="4" fill="{col}"/>'
        f'<ellipse cx="{f(C + 100 * math.cos(a))}" cy="{f(CY + 100 * math.sin(a) - 30)}" rx="6" ry="10" fill="#ffcf3a"/>'
        for a, col in ((math.pi * (1.15 + i * 0.175), ("#4dc3ff", "#ff6fa8", "#7bd84a", "#ffae2b", "#b77dff")[i]) for i in range(5)))
    art["Sweets_BirthdayCake"] = body("#ffffff", "#ffe3ef", "#ffa3c8", "#e0709c",
                                      pattern=sprinkles + f'<circle cx="{C}" cy="{CY}" r="132" fill="none" stroke="#ff7ab0" stroke-width="14" stroke-dasharray="2 24" stroke-linecap="round"/>',
                                      top=candles, comment="Sweets level 11: a birthday cake with candles.")
    return art


def planets():
    rng = random.Random(5)

    def craters(n, color, rmin, rmax):
        out = []
        for _ in range(n):
            a, d = rng.uniform(0, 2 * math.pi), R * math.sqrt(rng.uniform(0.05, 0.85))
            x, y, r = C + d * math.cos(a), CY + d * math.sin(a), rng.uniform(rmin, rmax)
            out.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{color}" fill-opacity="0.45"/>'
                       f'<circle cx="{f(x + r * 0.15)}" cy="{f(y + r * 0.15)}" r="{f(r * 0.8)}" fill="#ffffff" fill-opacity="0.12"/>')
        return "".join(out)

    def bands(colors, wobble=10):
        out, y = [], 0
        for i, col in enumerate(colors):
            h = 320 / len(colors)
            out.append(f'<path d="M0 {f(y)} Q80 {f(y + wobble)} 160 {f(y)} T320 {f(y)} L320 {f(y + h + 2)} L0 {f(y + h + 2)} Z" fill="{col}" fill-opacity="0.55"/>')
            y += h
        return "".join(out)

    art = {}
    art["Planet_Moon"] = body("#ffffff", "#d8dce6", "#8c93a6", "#666d80", pattern=craters(9, "#8c93a6", 10, 26),
                              comment="Planets level 1: the Moon with its craters.")
    art["Planet_Pluto"] = body("#fff1dc", "#d9b48e", "#8f6a4c", "#6a4a32",
                               pattern=f'<path d="M200 200 C150 150 130 230 200 280 C270 230 250 150 200 200 Z" fill="#fff6ea" fill-opacity="0.75"/>'
                               + craters(4, "#8f6a4c", 8, 14),
                               comment="Planets level 2: Pluto with its pale heart.")
    art["Planet_Mercury"] = body("#e8ddd2", "#a89484", "#5e4e44", "#46382f", pattern=craters(14, "#5e4e44", 6, 18),
                                 comment="Planets level 3: Mercury, grey and pocked.")
    art["Planet_Mars"] = body("#ffc7a0", "#f06a34", "#a8320f", "#7a2208",
                              pattern=craters(5, "#8a2a0a", 14, 30) + f'<ellipse cx="{C}" cy="{CY - R + 10}" rx="60" ry="20" fill="#ffffff" fill-opacity="0.85"/>',
                              comment="Planets level 4: Mars, rusty red with a polar cap.")
    art["Planet_Venus"] = body("#fffbe0", "#f5d58a", "#c9953e", "#9a6c22", pattern=bands(["#fff0c0", "#e6b45a", "#fff6d8", "#dba24a", "#fff0c0", "#e6b45a"], 24),
                               comment="Planets level 5: Venus in creamy clouds.")
    land = (f'<path d="M60 90 Q110 60 140 100 Q170 140 120 170 Q90 200 70 160 Q40 130 60 90 Z" fill="#56c45a"/>'
            f'<path d="M190 170 Q250 150 280 200 Q290 250 240 270 Q200 280 190 240 Q170 200 190 170 Z" fill="#56c45a"/>'
            f'<path d="M200 60 Q240 50 250 80 Q230 100 205 88 Z" fill="#56c45a"/>'
            f'<path d="M40 230 Q80 210 110 250 Q90 290 50 270 Z" fill="#56c45a"/>'
            f'<path d="M70 40 Q160 20 250 40" stroke="#ffffff" stroke-width="18" stroke-opacity="0.7" fill="none" stroke-linecap="round"/>')
    art["Planet_Earth"] = body("#b8ecff", "#3a9bf0", "#1650a8", "#0e3a80", pattern=land,
                               comment="Planets level 6: the Earth, blue with green lands and clouds.")
    art["Planet_Neptune"] = body("#b4d8ff", "#3c6ff0", "#1a2f9a", "#101f70", pattern=bands(["#5a8cff", "#2c50d0", "#6a9cff", "#2c50d0", "#5a8cff"], 14)
                                 + f'<ellipse cx="200" cy="200" rx="30" ry="16" fill="#10206a" fill-opacity="0.5"/>',
                                 comment="Planets level 7: Neptune, deep blue with a dark storm.")
    art["Planet_Uranus"] = body("#e0ffff", "#7fe0e6", "#2ea0b0", "#1a7684",
                                pattern=f'<ellipse cx="{C}" cy="{CY}" rx="26" ry="150" fill="none" stroke="#ffffff" stroke-width="8" stroke-opacity="0.55"/>',
                                comment="Planets level 8: Uranus, pale cyan with its upright ring.")
    art["Planet_Saturn"] = body("#fff2cc", "#e8c27a", "#b08440", "#8a6428", pattern=bands(["#f6dca0", "#d9a85a", "#f6dca0", "#c99448", "#f6dca0"], 8)
                                + f'<ellipse cx="{C}" cy="{CY + 10}" rx="170" ry="34" fill="none" stroke="#fff6dd" stroke-width="16" stroke-opacity="0.85" transform="rotate(-14 {C} {CY})"/>'
                                + f'<ellipse cx="{C}" cy="{CY + 10}" rx="170" ry="34" fill="none" stroke="#a8803e" stroke-width="4" stroke-opacity="0.6" transform="rotate(-14 {C} {CY})"/>',
                                comment="Planets level 9: Saturn with its ring.")
    art["Planet_Jupiter"] = body("#ffe6c8", "#e0a06a", "#9a5a2c", "#74401a", pattern=bands(["#f6d6b0", "#c98450", "#f6e0c4", "#b8703c", "#f6d6b0", "#c98450", "#f6e0c4"], 12)
                                 + f'<ellipse cx="210" cy="230" rx="36" ry="20" fill="#d2452a" fill-opacity="0.85"/>',
                                 comment="Planets level 10: Jupiter, banded, with its great red spot.")
    flames = "".join(f'<circle cx="{f(C + 140 * math.cos(a))}" cy="{f(CY + 140 * math.sin(a))}" r="22" fill="#ffe35a" fill-opacity="0.6"/>'
                     for a in [i * math.pi / 10 for i in range(20)])
    art["Planet_Sun"] = body("#fffce0", "#ffd23a", "#ff8a12", "#e05a00", pattern=flames + dots(rng, 30, "#ff9a1a", 4, 9, 0.35),
                             comment="Planets level 11: the Sun, the biggest piece, glowing gold.")
    return art


# --- faces -------------------------------------------------------------------------------------

FACE_W, FACE_H = 240, 128


def faces():
    # A pale rim keeps the eyes readable on the dark pieces (coconut, watermelon, Neptune).
    eye = lambda x: (f'<ellipse cx="{x}" cy="52" rx="15" ry="19" fill="#2b1a1a" stroke="#fff" stroke-width="3" stroke-opacity="0.55"/>'
                     f'<circle cx="{x + 5}" cy="44" r="6" fill="#fff"/><circle cx="{x - 5}" cy="60" r="2.5" fill="#fff"/>')
    blush = '<ellipse cx="38" cy="86" rx="24" ry="13" fill="#ff6f8e" fill-opacity="0.45"/><ellipse cx="202" cy="86" rx="24" ry="13" fill="#ff6f8e" fill-opacity="0.45"/>'
    stay = (blush + eye(76) + eye(164) +
            '<path d="M102 82 Q120 104 138 82" fill="none" stroke="#fff" stroke-width="11" stroke-opacity="0.4" stroke-linecap="round"/>'
            '<path d="M102 82 Q120 104 138 82" fill="none" stroke="#2b1a1a" stroke-width="7" stroke-linecap="round"/>')
    chevron = lambda x, d: f'd="M{x - 16 * d} 36 L{x + 14 * d} 52 L{x - 16 * d} 68" fill="none" stroke-linecap="round" stroke-linejoin="round"'
    squeeze = lambda x, d: (f'<path {chevron(x, d)} stroke="#fff" stroke-opacity="0.4" stroke-width="12"/>'
                            f'<path {chevron(x, d)} stroke="#2b1a1a" stroke-width="8"/>')
    hit = (blush + squeeze(76, 1) + squeeze(164, -1) +
           '<ellipse cx="120" cy="92" rx="18" ry="21" fill="#6a1622" stroke="#fff" stroke-width="3" stroke-opacity="0.5"/><ellipse cx="120" cy="102" rx="11" ry="8" fill="#ff7b8a"/>'
           '<path d="M214 16 Q226 34 214 42 Q202 34 214 16 Z" fill="#8fd8ff" stroke="#4aa8e0" stroke-width="2"/>')
    write("Art/Skins/Faces/face_stay.svg", svg(FACE_W, FACE_H, stay, "The resting face of every piece: bright eyes, a smile."))
    write("Art/Skins/Faces/face_collision.svg", svg(FACE_W, FACE_H, hit, "The bumped face of every piece: squeezed eyes, an open mouth, a drop of sweat."))


def fruit_template(name):
    stretch = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
    face_rect = {"anchorMin": [0.19, 0.22], "anchorMax": [0.81, 0.55], "size": [0, 0]}

    def image(sprite):
        return [{"type": "Image", "sprite": sprite, "raycastTarget": False}]

    return {
        "name": name,
        "rect": {"size": [S, S]},
        "components": [{"type": "Skin_Watermelon"}],
        "children": [
            {"name": "img_Body", "rect": stretch, "components": image(f"{ATLAS}/{name}")},
            {"name": "Obj_Face_Stay", "rect": face_rect, "components": image("Art/Skins/Faces/face_stay")},
            {"name": "Obj_Face_Collision", "active": False, "rect": face_rect,
             "components": image("Art/Skins/Faces/face_collision")},
        ],
    }


# --- backgrounds and clouds --------------------------------------------------------------------

BG_W, BG_H = 720, 1280   # drawn at two thirds and stretched: soft gradients lose nothing
FG_W, FG_H = 1080, 240


def cloud_shape(x, y, s, fill="#ffffff", opacity=1.0):
    return (f'<g transform="translate({f(x)} {f(y)}) scale({f(s)})" fill="{fill}" fill-opacity="{opacity}">'
            '<circle cx="-60" cy="10" r="42"/><circle cx="-10" cy="-20" r="58"/><circle cx="50" cy="-4" r="46"/>'
            '<circle cx="88" cy="18" r="32"/><rect x="-100" y="10" width="220" height="42" rx="21"/></g>')


def sparkle(x, y, r, opacity):
    q = r * 0.18
    return (f'<path d="M{f(x)} {f(y - r)} Q{f(x + q)} {f(y - q)} {f(x + r)} {f(y)} Q{f(x + q)} {f(y + q)} {f(x)} {f(y + r)} '
            f'Q{f(x - q)} {f(y + q)} {f(x - r)} {f(y)} Q{f(x - q)} {f(y - q)} {f(x)} {f(y - r)} Z" fill="#fff" fill-opacity="{opacity}"/>')


def backgrounds():
    rng = random.Random(3)
    themes = {}

    # Sunny meadow: the cover's sky and hills.
    sky = ('<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4fb8f0"/>'
           '<stop offset="0.5" stop-color="#98dafa"/><stop offset="0.8" stop-color="#d4f1ff"/><stop offset="1" stop-color="#eefbe0"/></linearGradient>'
           '<radialGradient id="sun" cx="560" cy="170" r="380" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#fffbe6" stop-opacity="0.95"/>'
           '<stop offset="1" stop-color="#fff6c9" stop-opacity="0"/></radialGradient></defs>'
           f'<rect width="{BG_W}" height="{BG_H}" fill="url(#s)"/><rect width="{BG_W}" height="{BG_H}" fill="url(#sun)"/>')
    meadow = (sky + cloud_shape(130, 230, 1.1) + cloud_shape(560, 150, 0.8) + cloud_shape(520, 420, 0.7, opacity=0.9)
              + cloud_shape(110, 520, 0.5, opacity=0.85)
              + "".join(sparkle(rng.uniform(30, 690), rng.uniform(60, 700), rng.uniform(8, 16), 0.8) for _ in range(6))
              + '<path d="M0 900 Q180 800 380 880 T720 850 L720 1280 L0 1280 Z" fill="#b9ecaa"/>'
              + '<path d="M0 1000 Q240 900 460 990 T720 960 L720 1280 L0 1280 Z" fill="#8fdc6c"/>'
              + '<circle cx="60" cy="930" r="30" fill="#5fbf4a"/><rect x="56" y="950" width="8" height="30" fill="#8a5a2e"/>'
              + '<circle cx="660" cy="905" r="26" fill="#5fbf4a"/><rect x="656" y="922" width="8" height="26" fill="#8a5a2e"/>')
    themes["BG_SunnyMeadow"] = (meadow, ("#7ed35a", "#4aa83c", "#3c8f30"), "#fff", "a sunny sky over green hills")

    sea = ('<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff9e7a"/>'
           '<stop offset="0.35" stop-color="#ffc9a0"/><stop offset="0.62" stop-color="#ffe8c6"/><stop offset="1" stop-color="#fff2dc"/></linearGradient>'
           '<linearGradient id="w" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3ec4d8"/><stop offset="1" stop-color="#1f86b8"/></linearGradient></defs>'
           f'<rect width="{BG_W}" height="{BG_H}" fill="url(#s)"/>'
           '<circle cx="360" cy="760" r="120" fill="#fff0b0" fill-opacity="0.9"/>'
           + cloud_shape(140, 260, 0.9, "#fff7ef") + cloud_shape(590, 180, 0.7, "#fff7ef") + cloud_shape(560, 480, 0.5, "#fff7ef", 0.8)
           + '<rect x="0" y="780" width="720" height="500" fill="url(#w)"/>'
           + "".join(f'<path d="M{x} {y} q20 -10 40 0" stroke="#ffffff" stroke-width="5" stroke-opacity="0.55" fill="none" stroke-linecap="round"/>'
                     for x, y in ((rng.uniform(0, 680), rng.uniform(810, 1050)) for _ in range(18)))
           + '<path d="M0 1060 Q200 1010 420 1060 T720 1040 L720 1280 L0 1280 Z" fill="#ffe2a8"/>'
           + '<path d="M620 1050 Q600 900 640 760" stroke="#9a6a3a" stroke-width="16" fill="none" stroke-linecap="round"/>'
           + "".join(leaf(640, 760, a, 120, "#3fb45a", "#2a8040") for a in (150, 190, 230, 290, 330, 20)))
    themes["BG_Seaside"] = (sea, ("#ffe2a8", "#f2c47a", "#d9a055"), "#fff7e6", "a warm sunset over the sea and a sandy beach")

    stars = "".join(f'<circle cx="{f(rng.uniform(0, 720))}" cy="{f(rng.uniform(0, 900))}" r="{f(rng.uniform(1.2, 3.2))}" fill="#fff" fill-opacity="{f(rng.uniform(0.4, 1))}"/>'
                    for _ in range(110))
    night = ('<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0d1240"/>'
             '<stop offset="0.55" stop-color="#27308a"/><stop offset="1" stop-color="#5a4fb8"/></linearGradient>'
             '<radialGradient id="m" cx="0.5" cy="0.5" r="0.5"><stop offset="0.6" stop-color="#fff8d0" stop-opacity="0.5"/><stop offset="1" stop-color="#fff8d0" stop-opacity="0"/></radialGradient></defs>'
             f'<rect width="{BG_W}" height="{BG_H}" fill="url(#s)"/>' + stars
             + "".join(sparkle(rng.uniform(30, 690), rng.uniform(60, 800), rng.uniform(10, 18), 0.9) for _ in range(7))
             + '<circle cx="540" cy="220" r="130" fill="url(#m)"/><circle cx="540" cy="220" r="74" fill="#fff4c2"/>'
             + '<circle cx="515" cy="200" r="14" fill="#e8dca0"/><circle cx="565" cy="250" r="9" fill="#e8dca0"/>'
             + '<path d="M0 940 Q200 850 400 920 T720 890 L720 1280 L0 1280 Z" fill="#2c2f7a"/>'
             + '<path d="M0 1040 Q260 960 480 1030 T720 1000 L720 1280 L0 1280 Z" fill="#1f2460"/>')
    themes["BG_StarryNight"] = (night, ("#2a3a7a", "#1b2558", "#121a42"), "#ffe98a", "a starry night with a big moon over dark hills")

    for name, (bg, (g0, g1, g2), flower, what) in themes.items():
        write(f"Art/Skins/BG/{name}_bg.svg", svg(BG_W, BG_H, bg, f"Background {name}: {what}. Drawn behind the box."))
        tufts = "".join(f'<path d="M{x} 40 q6 -26 12 0 q6 -20 12 0" fill="{g0}"/>' for x in range(0, FG_W, 36))
        flowers = "".join(
            f'<g transform="translate({f(rng.uniform(20, 1060))} {f(rng.uniform(90, 220))})">'
            + "".join(f'<circle cx="{f(9 * math.cos(a))}" cy="{f(9 * math.sin(a))}" r="7" fill="{flower}"/>' for a in [i * 1.2566 for i in range(5)])
            + '<circle r="6" fill="#ffb13b"/></g>' for _ in range(14))
        fg = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{g0}"/>'
              f'<stop offset="1" stop-color="{g1}"/></linearGradient></defs>'
              + tufts + f'<path d="M0 40 Q540 14 1080 40 L1080 240 L0 240 Z" fill="url(#g)"/>'
              + f'<path d="M0 44 Q540 18 1080 44" stroke="#ffffff" stroke-width="6" stroke-opacity="0.45" fill="none"/>'
              + f'<ellipse cx="540" cy="70" rx="420" ry="22" fill="{g2}" fill-opacity="0.35"/>' + flowers)
        write(f"Art/Skins/BG/{name}_fg.svg", svg(FG_W, FG_H, fg, f"Background {name}: the ground in front of the box's foot."))
        write(f"{ATLAS}/{name}.svg", svg(256, 256,
              f'<defs><clipPath id="k"><rect x="8" y="8" width="240" height="240" rx="36"/></clipPath></defs>'
              f'<g clip-path="url(#k)"><g transform="translate(8 -170) scale(0.3333)">{bg}</g>'
              f'<path d="M8 206 Q128 194 248 206 L248 248 L8 248 Z" fill="{g0}"/></g>'
              f'<rect x="10" y="10" width="236" height="236" rx="34" fill="none" stroke="#ffffff" stroke-width="6"/>',
              f"Shop icon of the background {name}."))
        write(f"SkinPrefab/BG/{name}.json", json.dumps({
            "name": name,
            "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            "children": [
                {"name": "bg_Cube", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                 "components": [{"type": "Image", "sprite": f"Art/Skins/BG/{name}_bg", "raycastTarget": False}]},
                {"name": "fg_Cube", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, FG_H]},
                 "components": [{"type": "Image", "sprite": f"Art/Skins/BG/{name}_fg", "raycastTarget": False}]},
            ]}, ensure_ascii=False, indent=2) + "\n")


def clouds():
    fluffy = ('<defs><linearGradient id="c" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff"/>'
              '<stop offset="1" stop-color="#e4f2ff"/></linearGradient></defs>'
              + cloud_shape(200, 150, 1.35, "#b8dcf5", 0.6).replace('translate(200 150)', 'translate(204 160)')
              + cloud_shape(200, 150, 1.35, "url(#c)")
              + '<ellipse cx="160" cy="96" rx="40" ry="16" fill="#ffffff" transform="rotate(-15 160 96)"/>')
    rainbow = ("".join(f'<path d="M{200 - r} 190 A{r} {r} 0 0 1 {200 + r} 190" stroke="{col}" stroke-width="13" fill="none" '
                       f'stroke-linecap="round"/>' for r, col in zip(range(176, 100, -12), ("#ff5a5a", "#ffa43a", "#ffe14d", "#6ad86a", "#4ab8ff", "#9a6aff")))
               + fluffy)
    write(f"{ATLAS}/Cloud_Fluffy.svg", svg(400, 260, fluffy, "The dropper cloud: soft and white."))
    write(f"{ATLAS}/Cloud_Rainbow.svg", svg(400, 260, rainbow, "The dropper cloud with a rainbow behind it."))


def gold():
    write("Atlas/Item/金砖2.svg", svg(128, 128,
          '<defs><linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff4a8"/><stop offset="1" stop-color="#ffc81e"/></linearGradient>'
          '<linearGradient id="s" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#f5a800"/><stop offset="1" stop-color="#c77800"/></linearGradient></defs>'
          '<ellipse cx="64" cy="108" rx="52" ry="8" fill="#000" fill-opacity="0.15"/>'
          '<path d="M14 88 L30 48 L98 48 L114 88 Z" fill="url(#s)" stroke="#a86400" stroke-width="4" stroke-linejoin="round"/>'
          '<path d="M14 88 L114 88 L110 100 L18 100 Z" fill="#d98a00" stroke="#a86400" stroke-width="4" stroke-linejoin="round"/>'
          '<path d="M30 48 L40 26 L88 26 L98 48 Z" fill="url(#t)" stroke="#a86400" stroke-width="4" stroke-linejoin="round"/>'
          '<path d="M46 32 L62 32" stroke="#fff" stroke-width="5" stroke-linecap="round" stroke-opacity="0.9"/>'
          '<path d="M104 14 l3 8 l8 3 l-8 3 l-3 8 l-3 -8 l-8 -3 l8 -3 Z" fill="#fff"/>',
          "The gold icon: a shining gold bar."))


def main():
    faces()
    slots = [f"Watermelon_{i}" for i in range(1, 12)]
    for group in (fruits(), sweets(), planets()):
        for slot, (name, text) in zip(slots, group.items()):
            write(f"{ATLAS}/{name}.svg", text)
            write(f"SkinPrefab/{slot}/{name}.json", json.dumps(fruit_template(name), ensure_ascii=False, indent=2) + "\n")
    backgrounds()
    clouds()
    gold()


if __name__ == "__main__":
    main()
