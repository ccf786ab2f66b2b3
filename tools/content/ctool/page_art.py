"""The sprites of the screens off the main road: the page arrows of the paged screens (slot 31),
the award badge of the awards gallery with the glows of the camp's five hot spots (slot 19), and
the extra-level grid's backdrop with the places of its 30 entries (slot 34).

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

# The camp's five hot spots: the centres and sizes of their touch squares (the layout's list items
# stand at the centres).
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


def award_badge(d, what):
    """Slot 19: animation 0, the badge of an award; palette 0 not earned (grey), 1 earned. The
    camp loads this sprite too: for its hot spot k, animations 1 + 3k entering (a glow grows,
    played once), 2 + 3k selected (it pulses), 3 + 3k leaving (it fades, once), centred on the
    spot's centre where the layout's list item stands; the camp's templates show them in
    palette 1."""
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
    light = _rgb(d["glow"], what)
    for cx, cy, sw, sh in HUB_SPOTS:
        def glow_frame(strength):
            img = _down(_glow((sw, sh), light, strength))
            return b.frame(b.picture(img, -sw // 2 - 20, -sh // 2 - 20))
        grow = [glow_frame(s) for s in (0.25, 0.55, 0.85, 1.0)]
        pulse = [glow_frame(1.0), glow_frame(0.7)]
        b.anim([(f, 1) for f in grow])
        b.anim([(f, 4) for f in pulse])
        b.anim([(f, 1) for f in reversed(grow)])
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


PAINTERS = {
    "page_arrows": page_arrows,
    "award_badge": award_badge,
    "grid_backdrop": grid_backdrop,
}

# What the screens read of each sprite: animations, rectangles of animation 0's first frame,
# palettes.
NEEDS = {
    "page_arrows": {"anims": 6, "rects": 0, "palettes": 1},
    "award_badge": {"anims": 1 + 3 * len(HUB_SPOTS), "rects": 0, "palettes": 2},
    "grid_backdrop": {"anims": 1, "rects": GRID_ENTRIES, "palettes": 1},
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
