"""The sprites of the screens off the main road: the page arrows of the paged screens (slot 31),
the award badge of the awards gallery (slot 19), the extra-level grid's backdrop with the places of
its 30 entries (slot 34) and the camp picture with its five hot spots (slot 18).

Painted with the helpers of screen_art.py (twice the size, scaled down, one shared palette), each
sprite checked for the frames, animations, rectangles and palettes the screens read, then
encoded and read back. The source (content/screens/pages.toml) holds the colours and the words.
"""

import math

from PIL import ImageDraw

from . import sprite
from .errors import ContentError
from .screen_art import (SCALE, _Builder, _arrow, _ball, _canvas, _down, _grey, _mix, _pill,
                         _rgb, _shade, _text)

# Grid select: the touch squares of the shown half (x 44 + 80c, y 136 + 135r, 74 x 94), the
# second half one screen width to the right; an entry's place is its square's centre.
GRID_COLUMNS, GRID_HALF_ROWS, GRID_ENTRIES = 5, 3, 30
SQUARE_X, SQUARE_Y, STEP_X, STEP_Y, SQUARE_W, SQUARE_H = 44, 136, 80, 135, 74, 94
SCREEN_W, SCREEN_H = 480, 800

# The camp's five hot spots: centres of the touch squares (the layout's list items stand there).
HUB_SPOTS = [(410, 340, 100, 220), (58, 471, 116, 150), (135, 649, 118, 162), (361, 644, 218, 92),
             (254, 298, 116, 196)]


def grid_entry_place(i):
    """(x, y) of grid entry i: its touch square's centre, one screen width on for 15..29."""
    half, k = divmod(i, GRID_COLUMNS * GRID_HALF_ROWS)
    r, c = divmod(k, GRID_COLUMNS)
    return (SQUARE_X + STEP_X * c + SQUARE_W // 2 + SCREEN_W * half,
            SQUARE_Y + STEP_Y * r + SQUARE_H // 2)


def page_arrows(d, what):
    """Slot 31: animations 0 left, 1 left held, 4 right, 5 right held (2 and 3 repeat 0 and 1),
    centred on their place."""
    b = _Builder(what)
    colour = _rgb(d["colour"], what)
    held = _rgb(d["held"], what)
    frames = {}
    for name, direction, rgb, grow in (("left", "left", colour, 0), ("left_held", "left", held, 3),
                                       ("right", "right", colour, 0), ("right_held", "right", held, 3)):
        seq = []
        for k in range(4):
            img = _canvas(64, 64)
            c = 32 * SCALE
            bob = int(round(math.sin(k * math.pi / 2) * 2)) * SCALE
            dx = -bob if direction == "left" else bob
            _ball(img, c, c, (24 + grow) * SCALE, _shade(rgb, 0.45))
            _arrow(img, c + dx, c, (13 + grow) * SCALE, direction, rgb)
            seq.append(b.frame(b.picture(_down(img), -32, -32)))
        frames[name] = seq
    order = ["left", "left_held", "left", "left_held", "right", "right_held"]
    for name in order:
        b.anim([(f, 2) for f in frames[name]])
    return b.build()


def award_badge(d, what):
    """Slot 19: animation 0, the badge of an award; palette 0 not earned (grey), 1 earned."""
    b = _Builder(what)
    gold = _rgb(d["gold"], what)
    ribbon = _rgb(d["ribbon"], what)
    frames = []
    for k in range(2):
        img = _canvas(160, 190)
        dr = ImageDraw.Draw(img)
        cx, cy, r = 80 * SCALE, 110 * SCALE, 62 * SCALE
        for side in (-1, 1):
            x0 = cx + side * 18 * SCALE
            dr.polygon([(x0 - 16 * SCALE, 6 * SCALE), (x0 + 16 * SCALE, 6 * SCALE),
                        (x0 + side * 10 * SCALE + 14 * SCALE, 70 * SCALE),
                        (x0 + side * 10 * SCALE - 14 * SCALE, 70 * SCALE)],
                       fill=ribbon + (255,), outline=_shade(ribbon, 0.5) + (255,))
        _ball(img, cx, cy, r, gold)
        dr.ellipse((cx - r * 0.72, cy - r * 0.72, cx + r * 0.72, cy + r * 0.72),
                   outline=_shade(gold, 0.55) + (255,), width=3 * SCALE)
        pts = [(cx + math.sin(i * math.pi / 5) * (r * 0.55 if i % 2 == 0 else r * 0.23),
                cy - math.cos(i * math.pi / 5) * (r * 0.55 if i % 2 == 0 else r * 0.23))
               for i in range(10)]
        dr.polygon(pts, fill=_shade(gold, 1.2) + (255,), outline=_shade(gold, 0.5) + (255,))
        # The second frame twinkles: a small spark on the rim.
        if k == 1:
            sx, sy = cx + r * 0.62, cy - r * 0.62
            for a in range(4):
                ang = a * math.pi / 2
                dr.line((sx, sy, sx + math.cos(ang) * 12 * SCALE, sy + math.sin(ang) * 12 * SCALE),
                        fill=(255, 255, 255, 230), width=2 * SCALE)
        frames.append(b.frame(b.picture(_down(img), -80, -110)))
    b.anim([(frames[0], 30), (frames[1], 4)])
    spr, _ = b.build(extra_palettes=(_grey,))
    # Palette 0 is the grey look of an award not yet earned, palette 1 the coloured one.
    spr.palettes = [spr.palettes[1], spr.palettes[0]]
    data = sprite.encode(spr, what)
    sprite.check_read_back(spr, data, what)
    return spr, data


def grid_backdrop(d, what):
    """Slot 34: animation 0, the backdrop of the extra-level grid, two screens wide; the first
    frame's rectangles 0..29 are the entries' places (the centres of their touch squares)."""
    b = _Builder(what)
    top, bottom = _rgb(d["sky_top"], what), _rgb(d["sky_bottom"], what)
    worlds = [_rgb(c, what) for c in d["worlds"]]
    if len(worlds) != 3:
        raise ContentError(f"{what}: three extra worlds, each with its colour")
    w, h = SCREEN_W * 2, SCREEN_H
    img = _canvas(w, h)
    dr = ImageDraw.Draw(img)
    bands = 16
    for k in range(bands):
        y0, y1 = k * h * SCALE // bands, (k + 1) * h * SCALE // bands
        dr.rectangle((0, y0, w * SCALE, y1), fill=_mix(top, bottom, k / (bands - 1)) + (255,))
    # Stars over the sky, the same on both halves' tops.
    for k in range(60):
        sx = (k * 137 % w) * SCALE
        sy = (k * 71 % 120 + 100) * SCALE
        rr = (1 + k % 3) * SCALE // 2 + 1
        dr.ellipse((sx - rr, sy - rr, sx + rr, sy + rr), fill=(255, 255, 230, 200))
    for i in range(GRID_ENTRIES):
        x, y = grid_entry_place(i)
        world = i // 10
        rgb = worlds[world]
        box = ((x - SQUARE_W // 2) * SCALE, (y - SQUARE_H // 2) * SCALE,
               (x + SQUARE_W // 2) * SCALE, (y + SQUARE_H // 2) * SCALE)
        _pill(img, box, _shade(rgb, 0.8), _shade(rgb, 0.3), radius=14 * SCALE)
        _text(img, (x * SCALE, (y - 24) * SCALE), f"{world + 9}-{i % 10 + 1}", 17, (255, 255, 255),
              _shade(rgb, 0.25), what)
    modules = b.picture(_down(img), 0, 0)
    rects = [(*grid_entry_place(i), SQUARE_W, SQUARE_H) for i in range(GRID_ENTRIES)]
    frame = b.frame(modules, rects)
    b.anim([(frame, 1)])
    return b.build()


def _glow(size, rgb, strength):
    """A soft ring of light around a w x h spot (canvas units), strength 0..1."""
    w, h = size
    img = _canvas(w + 40, h + 40)
    dr = ImageDraw.Draw(img)
    for k in range(6, 0, -1):
        a = int(40 * strength * (7 - k) / 6)
        pad = k * 3 * SCALE
        dr.rounded_rectangle((20 * SCALE - pad, 20 * SCALE - pad, (w + 20) * SCALE + pad,
                              (h + 20) * SCALE + pad), 18 * SCALE, outline=rgb + (a + 40,),
                             width=3 * SCALE)
    dr.rounded_rectangle((20 * SCALE, 20 * SCALE, (w + 20) * SCALE, (h + 20) * SCALE), 16 * SCALE,
                         outline=_shade(rgb, 1.2) + (int(230 * strength) + 20,), width=4 * SCALE)
    return img


def _camp(d, what):
    """The camp at dusk: sky, hills, ground, and the five things the hot spots name: the tent
    (characters), the signpost (help), the board (statistics), the chest (treasures) and the
    trophy shelf (awards)."""
    sky_top, sky_bottom = _rgb(d["sky_top"], what), _rgb(d["sky_bottom"], what)
    grass, tent = _rgb(d["grass"], what), _rgb(d["tent"], what)
    wood, gold = _rgb(d["wood"], what), _rgb(d["gold"], what)
    w, h = SCREEN_W, SCREEN_H
    img = _canvas(w, h)
    dr = ImageDraw.Draw(img)
    S = SCALE
    bands = 14
    for k in range(bands):
        y0, y1 = k * 470 * S // bands, (k + 1) * 470 * S // bands
        dr.rectangle((0, y0, w * S, y1), fill=_mix(sky_top, sky_bottom, k / (bands - 1)) + (255,))
    dr.ellipse((300 * S, 110 * S, 360 * S, 170 * S), fill=(255, 236, 170, 255))
    for k, (hx, hy, hr) in enumerate(((60, 470, 220), (330, 500, 260), (480, 460, 180))):
        dr.ellipse(((hx - hr) * S, (hy - hr * 0.45) * S, (hx + hr) * S, (hy + hr * 0.45) * S),
                   fill=_shade(grass, 0.55 + 0.1 * k) + (255,))
    dr.rectangle((0, 470 * S, w * S, h * S), fill=grass + (255,))
    for k in range(40):
        gx, gy = (k * 97 % w) * S, (500 + k * 53 % 290) * S
        dr.line((gx, gy, gx + 4 * S, gy - 10 * S), fill=_shade(grass, 1.25) + (255,), width=2 * S)
    # Spot 0, the tent.
    dr.polygon([(410 * S, 240 * S), (320 * S, 440 * S), (500 * S, 440 * S)], fill=tent + (255,),
               outline=_shade(tent, 0.45) + (255,))
    dr.polygon([(410 * S, 300 * S), (380 * S, 440 * S), (440 * S, 440 * S)], fill=_shade(tent, 0.4) + (255,))
    dr.line((410 * S, 230 * S, 410 * S, 250 * S), fill=wood + (255,), width=4 * S)
    dr.polygon([(410 * S, 230 * S), (440 * S, 238 * S), (410 * S, 246 * S)], fill=gold + (255,))
    # Spot 1, the signpost.
    dr.rectangle((52 * S, 410 * S, 62 * S, 540 * S), fill=wood + (255,))
    for k, yy in enumerate((420, 460)):
        x0, x1 = (10, 104) if k == 0 else (14, 100)
        dr.polygon([(x0 * S, yy * S), ((x1 - 12) * S, yy * S), (x1 * S, (yy + 13) * S),
                    ((x1 - 12) * S, (yy + 26) * S), (x0 * S, (yy + 26) * S)],
                   fill=_shade(wood, 1.3) + (255,), outline=_shade(wood, 0.5) + (255,))
    # Spot 2, the score board on its legs.
    dr.rectangle((92 * S, 640 * S, 100 * S, 720 * S), fill=wood + (255,))
    dr.rectangle((170 * S, 640 * S, 178 * S, 720 * S), fill=wood + (255,))
    dr.rounded_rectangle((82 * S, 580 * S, 188 * S, 670 * S), 8 * S, fill=(30, 60, 50, 255),
                         outline=wood + (255,), width=5 * S)
    for k in range(3):
        dr.line((96 * S, (600 + 20 * k) * S, (150 + 20 * (k % 2)) * S, (600 + 20 * k) * S),
                fill=(230, 240, 230, 255), width=3 * S)
    # Spot 3, the treasure chest.
    dr.rounded_rectangle((290 * S, 620 * S, 430 * S, 690 * S), 6 * S, fill=wood + (255,),
                         outline=_shade(wood, 0.4) + (255,), width=3 * S)
    dr.pieslice((290 * S, 585 * S, 430 * S, 655 * S), 180, 360, fill=_shade(wood, 1.2) + (255,),
                outline=_shade(wood, 0.4) + (255,))
    dr.rectangle((290 * S, 636 * S, 430 * S, 646 * S), fill=gold + (255,))
    dr.rectangle((350 * S, 630 * S, 370 * S, 660 * S), fill=_shade(gold, 0.8) + (255,))
    # Spot 4, the trophy shelf.
    dr.rectangle((200 * S, 380 * S, 308 * S, 392 * S), fill=wood + (255,))
    dr.rectangle((206 * S, 392 * S, 214 * S, 440 * S), fill=wood + (255,))
    dr.rectangle((294 * S, 392 * S, 302 * S, 440 * S), fill=wood + (255,))
    dr.pieslice((222 * S, 250 * S, 286 * S, 330 * S), 0, 180, fill=gold + (255,),
                outline=_shade(gold, 0.5) + (255,))
    dr.rectangle((248 * S, 330 * S, 260 * S, 360 * S), fill=gold + (255,))
    dr.rectangle((232 * S, 360 * S, 276 * S, 380 * S), fill=_shade(gold, 0.7) + (255,))
    _ball(img, 228 * S, 230 * S, 12 * S, (232, 65, 60))
    _ball(img, 284 * S, 236 * S, 10 * S, (63, 127, 232))
    return _down(img)


def hub(d, what):
    """Slot 18: animation 0 the camp; for hot spot k, animations 1 + 3k entering (the glow
    grows, played once), 2 + 3k selected (the glow pulses), 3 + 3k leaving (it fades, once).
    The glows are centred on the spot's centre, where the layout's list item stands."""
    b = _Builder(what)
    light = _rgb(d["glow"], what)
    camp = b.frame(b.picture(_camp(d, what), 0, 0))
    b.anim([(camp, 1)])
    for cx, cy, sw, sh in HUB_SPOTS:
        def glow_frame(strength):
            img = _down(_glow((sw, sh), light, strength))
            return b.frame(b.picture(img, -sw // 2 - 20, -sh // 2 - 20))
        grow = [glow_frame(s) for s in (0.25, 0.55, 0.85, 1.0)]
        pulse = [glow_frame(1.0), glow_frame(0.7)]
        b.anim([(f, 1) for f in grow])
        b.anim([(f, 4) for f in pulse])
        b.anim([(f, 1) for f in reversed(grow)])
    return b.build()


PAINTERS = {
    "page_arrows": page_arrows,
    "award_badge": award_badge,
    "grid_backdrop": grid_backdrop,
    "hub": hub,
}

# What the screens read of each sprite: animations, rectangles of animation 0's first frame,
# palettes.
NEEDS = {
    "page_arrows": {"anims": 6, "rects": 0, "palettes": 1},
    "award_badge": {"anims": 1, "rects": 0, "palettes": 2},
    "grid_backdrop": {"anims": 1, "rects": GRID_ENTRIES, "palettes": 1},
    "hub": {"anims": 1 + 3 * len(HUB_SPOTS), "rects": 0, "palettes": 1},
}


def check_needs(spr, name, what):
    need = NEEDS[name]
    if len(spr.anims) < need["anims"]:
        raise ContentError(f"{what}: {len(spr.anims)} animations, the screens read {need['anims']}")
    for i, anim in enumerate(spr.anims[:need["anims"]]):
        if not anim or any(not spr.frames[af.frame].modules for af in anim):
            raise ContentError(f"{what}: animation {i} shows nothing")
    rects = spr.frames[spr.anims[0][0].frame].rects
    if len(rects) < need["rects"] or any(r[2] <= 0 or r[3] <= 0 for r in rects):
        raise ContentError(f"{what}: animation 0's first frame has {len(rects)} usable rectangles, "
                           f"the screens read {need['rects']}")
    if len(spr.palettes) < need["palettes"]:
        raise ContentError(f"{what}: {len(spr.palettes)} palettes, the screens read {need['palettes']}")


def build_page_sprite(defn, name, what):
    """(entry bytes, check) of the sprite name painted from its table in defn."""
    if name not in PAINTERS:
        raise ContentError(f"{what}: unknown page sprite {name!r} ({', '.join(PAINTERS)})")
    section = defn.get(name)
    if not isinstance(section, dict):
        raise ContentError(f"{what}: the source has no [{name}] table")
    spr, data = PAINTERS[name](section, f"{what} ({name})")
    check_needs(spr, name, f"{what} ({name})")

    def check(read, spr=spr):
        sprite.check_read_back(spr, read, f"{what} ({name})")
    return data, check
