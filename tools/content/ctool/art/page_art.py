"""The sprites of the screens off the main road: the page arrows of the paged screens (slot 31),
the award badge of the awards gallery with the glows of the camp's five hot spots (slot 19), and
the extra-level grid's backdrop with the places of its 30 entries (slot 34).

Painted with the helpers of kit.py (twice the size, scaled down, one shared palette), each
sprite checked for the frames, animations, rectangles and palettes the screens read, then
encoded and read back. The source (content/screens/pages.toml) holds the colours and the words.
"""

import math

from PIL import ImageDraw

from . import kit
from ..errors import ContentError
from ..formats import sprite
from .kit import SCALE, gradient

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
    b = kit.Builder(what)
    colour = kit.rgb(d["colour"], what)
    held = kit.rgb(d["held"], what)
    frames = {}
    for name, direction, rgb, grow in (("left", "left", colour, 0), ("left_held", "left", held, 3),
                                       ("right", "right", colour, 0), ("right_held", "right", held, 3)):
        seq = []
        for k in range(4):
            img = kit.canvas(64, 64)
            c = 32 * SCALE
            bob = int(round(math.sin(k * math.pi / 2) * 2)) * SCALE
            dx = -bob if direction == "left" else bob
            kit.ball(img, c, c, (24 + grow) * SCALE, kit.shade(rgb, 0.45))
            kit.arrow(img, c + dx, c, (13 + grow) * SCALE, direction, rgb)
            seq.append(b.frame(b.picture(kit.down(img), -32, -32)))
        frames[name] = seq
    order = ["left", "left_held", "left", "left_held", "right", "right_held"]
    for name in order:
        b.anim([(f, 2) for f in frames[name]])
    return b.build()


def _glow(size, rgb, strength):
    """A soft ring of light around a w x h spot (canvas units), strength 0..1."""
    w, h = size
    img = kit.canvas(w + 40, h + 40)
    dr = ImageDraw.Draw(img)
    for k in range(6, 0, -1):
        a = int(40 * strength * (7 - k) / 6)
        pad = k * 3 * SCALE
        dr.rounded_rectangle((20 * SCALE - pad, 20 * SCALE - pad, (w + 20) * SCALE + pad,
                              (h + 20) * SCALE + pad), 18 * SCALE, outline=rgb + (a + 40,),
                             width=3 * SCALE)
    dr.rounded_rectangle((20 * SCALE, 20 * SCALE, (w + 20) * SCALE, (h + 20) * SCALE), 16 * SCALE,
                         outline=kit.shade(rgb, 1.2) + (int(230 * strength) + 20,), width=4 * SCALE)
    return img


# The camp's decorations, each an animation of the badge's sprite after the glows (the camp's
# layout places them, in palette 1): a string of pennants under the title, a window in the back
# wall and a potted plant by the tent. CAMP_DECOR names them in order with their boxes (x, y, w,
# h around the element's place), which the layout must keep clear of the spots' labels.
CAMP_DECOR = {"bunting": (-220, -22, 440, 50), "window": (-70, -70, 140, 140),
              "plant": (-26, -80, 52, 84)}


def _bunting(d, what):
    w, h = 440, 50
    img = kit.canvas(w, h)
    dr = ImageDraw.Draw(img)
    cord = kit.rgb(d["cord"], what)
    sag = 16

    def y_at(x):
        return 6 + sag * (1 - ((x - w / 2) / (w / 2)) ** 2)
    dr.line([(x * SCALE, y_at(x) * SCALE) for x in range(0, w + 1, 4)], fill=cord + (255,),
            width=2 * SCALE)
    colours = [kit.rgb(c, what) for c in d["pennants"]]
    for k, x in enumerate(range(20, w - 10, 34)):
        rgb = colours[k % len(colours)]
        x0, x1 = x - 12, x + 12
        top0, top1 = y_at(x0), y_at(x1)
        tip = (x * SCALE, (y_at(x) + 26) * SCALE)
        dr.polygon([(x0 * SCALE, top0 * SCALE), (x1 * SCALE, top1 * SCALE), tip],
                   fill=rgb + (255,), outline=kit.shade(rgb, 0.45) + (255,))
        # The light falls from above: the pennant's upper half a shade brighter.
        dr.polygon([(x0 * SCALE + 3 * SCALE, top0 * SCALE + 2 * SCALE),
                    (x1 * SCALE - 3 * SCALE, top1 * SCALE + 2 * SCALE),
                    (x * SCALE, (y_at(x) + 12) * SCALE)], fill=kit.shade(rgb, 1.25) + (255,))
    return kit.down(img)


def _window(d, what):
    size = 140
    img = kit.canvas(size, size)
    dr = ImageDraw.Draw(img)
    wood = kit.rgb(d["frame"], what)
    s = SCALE
    sky_top, sky_low = kit.rgb(d["sky_top"], what), kit.rgb(d["sky_low"], what)
    inner = (12 * s, 12 * s, (size - 12) * s, (size - 12) * s)
    for k in range(inner[1], inner[3]):
        t = (k - inner[1]) / (inner[3] - inner[1])
        dr.line((inner[0], k, inner[2], k), fill=kit.mix(sky_top, sky_low, t) + (255,))
    hill = kit.rgb(d["hill"], what)
    dr.ellipse((0, 80 * s, 110 * s, 170 * s), fill=kit.shade(hill, 0.85) + (255,))
    dr.ellipse((50 * s, 90 * s, 180 * s, 190 * s), fill=hill + (255,))
    kit.ball(img, 38 * s, 40 * s, 10 * s, (255, 226, 120))
    for cx, cy in ((86, 38), (100, 44)):
        dr.ellipse(((cx - 14) * s, (cy - 7) * s, (cx + 14) * s, (cy + 7) * s), fill=(255, 255, 255, 220))
    # Clip the view to the pane, then the frame and its cross over it.
    mask = kit.canvas(size, size)
    ImageDraw.Draw(mask).rectangle(inner, fill=(255, 255, 255, 255))
    img.putalpha(mask.getchannel("A"))
    dr = ImageDraw.Draw(img)
    dr.rectangle((4 * s, 4 * s, (size - 4) * s, (size - 4) * s), outline=wood + (255,), width=10 * s)
    dr.rectangle((4 * s, 4 * s, (size - 4) * s, (size - 4) * s), outline=kit.shade(wood, 0.5) + (255,),
                 width=2 * s)
    dr.line((size * s / 2, 12 * s, size * s / 2, (size - 12) * s), fill=wood + (255,), width=6 * s)
    dr.line((12 * s, size * s / 2, (size - 12) * s, size * s / 2), fill=wood + (255,), width=6 * s)
    dr.line((8 * s, 8 * s, (size - 8) * s, 8 * s), fill=kit.shade(wood, 1.4) + (255,), width=2 * s)
    return kit.down(img)


def _plant(d, what):
    w, h = 52, 84
    img = kit.canvas(w, h)
    dr = ImageDraw.Draw(img)
    s = SCALE
    leaf = kit.rgb(d["leaf"], what)
    pot = kit.rgb(d["pot"], what)
    for k, (ang, ln) in enumerate(((-60, 34), (-25, 44), (5, 48), (35, 42), (65, 32))):
        a = math.radians(ang)
        bx, by = w * s / 2, 50 * s
        tx, ty = bx + math.sin(a) * ln * s, by - math.cos(a) * ln * s
        rgb = kit.shade(leaf, 0.8 + 0.1 * (k % 3))
        dr.line((bx, by, tx, ty), fill=kit.shade(leaf, 0.6) + (255,), width=2 * s)
        dr.ellipse((tx - 8 * s, ty - 8 * s, tx + 8 * s, ty + 8 * s), fill=rgb + (255,),
                   outline=kit.shade(leaf, 0.45) + (255,), width=s)
    dr.polygon([(8 * s, 50 * s), ((w - 8) * s, 50 * s), ((w - 14) * s, (h - 2) * s), (14 * s, (h - 2) * s)],
               fill=pot + (255,), outline=kit.shade(pot, 0.5) + (255,))
    dr.rectangle((6 * s, 46 * s, (w - 6) * s, 56 * s), fill=kit.shade(pot, 1.2) + (255,),
                 outline=kit.shade(pot, 0.5) + (255,))
    return kit.down(img)


def _camp_decorations(b, d, what):
    decor = d.get("camp")
    if not isinstance(decor, dict):
        raise ContentError(f"{what}: the camp's decorations need a [award_badge.camp] table")
    painters = {"bunting": _bunting, "window": _window, "plant": _plant}
    for name, (x, y, _, _) in CAMP_DECOR.items():
        b.anim([(b.frame(b.picture(painters[name](decor, what), x, y)), 1)])


def award_badge(d, what):
    """Slot 19: animation 0, the badge of an award; palette 0 not earned (grey), 1 earned. The
    camp loads this sprite too: for its hot spot k, animations 1 + 3k entering (a glow grows,
    played once), 2 + 3k selected (it pulses), 3 + 3k leaving (it fades, once), centred on the
    spot's centre where the layout's list item stands; the camp's templates show them in
    palette 1."""
    b = kit.Builder(what)
    gold = kit.rgb(d["gold"], what)
    ribbon = kit.rgb(d["ribbon"], what)
    frames = []
    for k in range(2):
        img = kit.canvas(160, 190)
        dr = ImageDraw.Draw(img)
        cx, cy, r = 80 * SCALE, 110 * SCALE, 62 * SCALE
        for side in (-1, 1):
            x0 = cx + side * 18 * SCALE
            dr.polygon([(x0 - 16 * SCALE, 6 * SCALE), (x0 + 16 * SCALE, 6 * SCALE),
                        (x0 + side * 10 * SCALE + 14 * SCALE, 70 * SCALE),
                        (x0 + side * 10 * SCALE - 14 * SCALE, 70 * SCALE)],
                       fill=ribbon + (255,), outline=kit.shade(ribbon, 0.5) + (255,))
        kit.ball(img, cx, cy, r, gold)
        dr.ellipse((cx - r * 0.72, cy - r * 0.72, cx + r * 0.72, cy + r * 0.72),
                   outline=kit.shade(gold, 0.55) + (255,), width=3 * SCALE)
        pts = [(cx + math.sin(i * math.pi / 5) * (r * 0.55 if i % 2 == 0 else r * 0.23),
                cy - math.cos(i * math.pi / 5) * (r * 0.55 if i % 2 == 0 else r * 0.23))
               for i in range(10)]
        dr.polygon(pts, fill=kit.shade(gold, 1.2) + (255,), outline=kit.shade(gold, 0.5) + (255,))
        # The second frame twinkles: a small spark on the rim.
        if k == 1:
            sx, sy = cx + r * 0.62, cy - r * 0.62
            for a in range(4):
                ang = a * math.pi / 2
                dr.line((sx, sy, sx + math.cos(ang) * 12 * SCALE, sy + math.sin(ang) * 12 * SCALE),
                        fill=(255, 255, 255, 230), width=2 * SCALE)
        frames.append(b.frame(b.picture(kit.down(img), -80, -110)))
    b.anim([(frames[0], 30), (frames[1], 4)])
    light = kit.rgb(d["glow"], what)
    for cx, cy, sw, sh in HUB_SPOTS:
        def glow_frame(strength):
            img = kit.down(_glow((sw, sh), light, strength))
            return b.frame(b.picture(img, -sw // 2 - 20, -sh // 2 - 20))
        grow = [glow_frame(s) for s in (0.25, 0.55, 0.85, 1.0)]
        pulse = [glow_frame(1.0), glow_frame(0.7)]
        b.anim([(f, 1) for f in grow])
        b.anim([(f, 4) for f in pulse])
        b.anim([(f, 1) for f in reversed(grow)])
    _camp_decorations(b, d, what)
    spr, _ = b.build(extra_palettes=(kit.grey,))
    # Palette 0 is the grey look of an award not yet earned, palette 1 the coloured one.
    spr.palettes = [spr.palettes[1], spr.palettes[0]]
    data = sprite.encode(spr, what)
    sprite.check_read_back(spr, data, what)
    return spr, data


# Where the grid writes an entry's name ("9-2"): on a tab under its square, clear of the cell's
# picture (a padlock stands over the square) and of the cursor's disc around the selected one,
# above the next row's square. LABEL_DY is the tab's centre below the entry's place.
LABEL_DY, LABEL_H, LABEL_SIZE = 72, 20, 15


def grid_label_box(i):
    """(x0, y0, x1, y1) of entry i's name tab on the screen."""
    x, y = grid_entry_place(i)
    return (x - SQUARE_W // 2, y + LABEL_DY - LABEL_H // 2, x + SQUARE_W // 2, y + LABEL_DY + LABEL_H // 2)


def grid_backdrop(d, what):
    """Slot 34: animation 0, the backdrop of the extra-level grid, two screens wide; the first
    frame's rectangles 0..29 are the entries' places (the centres of their touch squares). The
    sky is a gradient of filled rectangles (no picture); the pictures are a few stars, one plate
    per extra world (a rim of its colour around each square, which the cell's picture covers)
    and each entry's name on its tab under the square."""
    b = kit.Builder(what)
    top, bottom = kit.rgb(d["sky_top"], what), kit.rgb(d["sky_bottom"], what)
    worlds = [kit.rgb(c, what) for c in d["worlds"]]
    if len(worlds) != 3:
        raise ContentError(f"{what}: three extra worlds, each with its colour")
    w, h = SCREEN_W * 2, SCREEN_H
    modules = gradient(b, w, h, [(0.0, top), (1.0, bottom)])
    # Stars over the sky, the same on both halves' tops: three sizes of one star picture.
    stars = []
    for size in (1, 2, 3):
        img = kit.canvas(8, 8)
        rr = size * SCALE // 2 + 1
        ImageDraw.Draw(img).ellipse((8 - rr, 8 - rr, 8 + rr, 8 + rr), fill=(255, 255, 230, 200))
        stars.append(b.picture(kit.down(img), -4, -4))
    for k in range(40):
        for fm in stars[k % 3]:
            modules.append(sprite.FrameModule(fm.module, fm.x + k * 211 % w, fm.y + k * 71 % 110 + 98))
    pad = 3
    plates = []
    for rgb in worlds:
        img = kit.canvas(SQUARE_W + 2 * pad, SQUARE_H + 2 * pad)
        kit.pill(img, (0, 0, (SQUARE_W + 2 * pad) * SCALE, (SQUARE_H + 2 * pad) * SCALE), kit.shade(rgb, 0.8),
              kit.shade(rgb, 0.3), radius=14 * SCALE)
        plates.append(b.picture(kit.down(img), -SQUARE_W // 2 - pad, -SQUARE_H // 2 - pad))
    font = kit.font(LABEL_SIZE, what)
    for i in range(GRID_ENTRIES):
        x, y = grid_entry_place(i)
        world = i // 10
        rgb = worlds[world]
        modules += [sprite.FrameModule(fm.module, fm.x + x, fm.y + y) for fm in plates[world]]
        name = f"{world + 9}-{i % 10 + 1}"
        x0, y0, x1, y1 = font.getbbox(name)
        if (x1 - x0) / SCALE > SQUARE_W - 16 or (y1 - y0) / SCALE > LABEL_H - 4:
            raise ContentError(f"{what}: entry {i}'s name {name!r} is wider than its tab")
        tab = kit.canvas(SQUARE_W, LABEL_H)
        kit.pill(tab, (4 * SCALE, 0, (SQUARE_W - 4) * SCALE, LABEL_H * SCALE), kit.shade(rgb, 0.55),
              kit.shade(rgb, 0.25), radius=LABEL_H * SCALE // 2)
        kit.text(tab, (SQUARE_W * SCALE // 2, LABEL_H * SCALE // 2), name, LABEL_SIZE, (255, 255, 255),
              kit.shade(rgb, 0.2), what)
        bx0, by0, _, _ = grid_label_box(i)
        modules += b.picture(kit.down(tab), bx0, by0)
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
    "award_badge": {"anims": 1 + 3 * len(HUB_SPOTS) + len(CAMP_DECOR), "rects": 0, "palettes": 2},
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
