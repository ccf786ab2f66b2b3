"""The sprites of the maps and the screens around them: the level map's figure, nodes, dots and
play panel (sprite slot 9, which also holds the loading marker), the figure's held pose (62),
the level maps' pictures (10 drawn from raw pixels, 11 kept as images), the world map with its
islands, figure, path overlays and completions (13), the choice grid's cursor and cell frame
(14) and the hub's picture (18).

Painted like the other screen sprites (screen_art): shaded with Pillow at twice their size and
scaled down, one palette per sprite. NEEDS names the frames and animations the game's map code
reads of each, so a source edit that loses one stops the build. The colours come from
content/screens/maps.toml.
"""

import math
import random

from PIL import ImageDraw, ImageFilter

from . import kit, screen_art
from ..errors import ContentError
from ..formats import sprite
from .kit import SCALE

DIRS = ("up", "down", "left", "right")
KINDS = 5
# World-map geometry, shared with the layout (screen 10) and the code's touch squares: the
# centre of each world's island.
WORLD_CENTRES = ((320, 590), (394, 470), (298, 470), (378, 340), (286, 342), (214, 306),
                 (134, 250), (210, 192))


# ---- the walking figure ----

def _figure(d, facing, phase, what, size=60, arms_up=False):
    """The map figure (a round bubble creature) facing a direction; phase 0..3 steps its feet.
    Returns (image, x, y): the origin is at its feet."""
    body = kit.rgb(d["figure"], what)
    accent = kit.rgb(d["figure_accent"], what)
    img = kit.canvas(size, size + 8)
    s = SCALE
    c = size * s / 2
    bob = (1 if phase % 2 else 0) * s * 2
    dr = ImageDraw.Draw(img)
    # Shadow, feet, body.
    dr.ellipse((c - 16 * s, (size + 1) * s, c + 16 * s, (size + 7) * s), fill=(0, 0, 0, 90))
    step = (-4, 4, 4, -4)[phase % 4] * s if phase >= 0 else 0
    for side, off in ((-1, step), (1, -step)):
        fx = c + side * 9 * s + (off if facing in ("left", "right") else 0)
        fy = (size + 2) * s - (abs(off) // 2 if facing in ("up", "down") and side * off > 0 else 0)
        dr.ellipse((fx - 7 * s, fy - 5 * s, fx + 7 * s, fy + 3 * s), fill=kit.shade(accent, 0.8) + (255,),
                   outline=kit.shade(accent, 0.4) + (255,), width=s)
    r = size * 0.36 * s
    cy = (size - 2) * s - r - bob
    kit.ball(img, c, cy, r, body)
    if arms_up:
        for side in (-1, 1):
            dr.line((c + side * r * 0.8, cy, c + side * r * 1.3, cy - r * 0.9), fill=kit.shade(body, 0.7) + (255,),
                    width=4 * s)
            dr.ellipse((c + side * r * 1.3 - 4 * s, cy - r * 0.9 - 4 * s, c + side * r * 1.3 + 4 * s,
                        cy - r * 0.9 + 4 * s), fill=body + (255,))
    # Eyes toward the facing (none from behind), and a cap in the accent colour.
    if facing != "up":
        ex = {"down": 0, "left": -0.35, "right": 0.35}[facing] * r
        for side in (-1, 1):
            x = c + ex + side * r * 0.32
            if facing in ("left", "right") and side * ex < 0:
                x = c + ex + side * r * 0.18
            y = cy - r * 0.08
            dr.ellipse((x - r * 0.14, y - r * 0.2, x + r * 0.14, y + r * 0.2), fill=(255, 255, 255, 255),
                       outline=(30, 30, 30, 255), width=s)
            dr.ellipse((x - r * 0.07 + ex * 0.12, y - r * 0.06, x + r * 0.07 + ex * 0.12, y + r * 0.1),
                       fill=(20, 20, 30, 255))
    cap_dx = {"up": 0, "down": 0, "left": r * 0.25, "right": -r * 0.25}[facing]
    dr.chord((c - r * 0.75 + cap_dx, cy - r * 1.08, c + r * 0.75 + cap_dx, cy - r * 0.1), 180, 360,
             fill=accent + (255,), outline=kit.shade(accent, 0.5) + (255,), width=s)
    kit.ball(img, c + cap_dx, cy - r * 1.02, r * 0.2, kit.shade(accent, 1.3))
    return kit.down(img), -size // 2, -size


# ---- sprite slot 9 ----

def _node_bubble(colour, scale, glow, what):
    size = 64
    img = kit.canvas(size, size)
    c = size * SCALE / 2
    if glow:
        halo = kit.canvas(size, size)
        ImageDraw.Draw(halo).ellipse((c - 28 * SCALE, c - 28 * SCALE, c + 28 * SCALE, c + 28 * SCALE),
                                     fill=kit.shade(colour, 1.5) + (150,))
        img.alpha_composite(halo.filter(ImageFilter.GaussianBlur(5 * SCALE)))
    kit.ball(img, c, c, 17 * SCALE * scale, colour)
    return kit.down(img)


def _plate(rim, top, what):
    """A node's round stone plate (origin at its centre): rim and face colours."""
    w, h = 76, 44
    img = kit.canvas(w, h)
    s = SCALE
    dr = ImageDraw.Draw(img)
    dr.ellipse((2 * s, 8 * s, (w - 2) * s, (h - 1) * s), fill=kit.shade(rim, 0.45) + (255,))
    dr.ellipse((2 * s, 2 * s, (w - 2) * s, (h - 7) * s), fill=rim + (255,))
    dr.ellipse((9 * s, 6 * s, (w - 9) * s, (h - 11) * s), fill=top + (255,))
    dr.ellipse((16 * s, 8 * s, (w - 30) * s, 16 * s), fill=(255, 255, 255, 70))
    return kit.down(img), -w // 2, -h // 2 + 4


def _panel(colour, symbol, pressed, what):
    """The play panel: a round button 74 px across with a symbol, origin at its centre;
    rectangle 0 (110 px) is the square it is centred by and tapped in. The disc stays narrower
    than the extra-level grid's cells (80 px apart), which show it too."""
    size = 120
    img = kit.canvas(size, size)
    s = SCALE
    c = size * s / 2
    k = 37 / 55 * s   # the picture's units: 55 the rim's radius
    dr = ImageDraw.Draw(img)
    dr.ellipse((c - 55 * k + 2 * s, c - 55 * k + 4 * s, c + 55 * k + 2 * s, c + 55 * k + 4 * s), fill=(0, 0, 0, 110))
    lift = 3 * s if pressed else 0
    face = kit.shade(colour, 0.75) if pressed else colour
    dr.ellipse((c - 55 * k, c - 55 * k + lift, c + 55 * k, c + 55 * k + lift), fill=(250, 240, 210, 255),
               outline=kit.shade((250, 240, 210), 0.6) + (255,), width=s)
    kit.ball(img, c, c + lift, 47 * k, face)
    white = (255, 255, 255, 255)
    if symbol == "play":
        dr.polygon([(c - 14 * k, c - 24 * k + lift), (c - 14 * k, c + 24 * k + lift), (c + 24 * k, c + lift)],
                   fill=white, outline=kit.shade(colour, 0.4) + (255,))
    else:  # a house: the way to the camp
        dr.polygon([(c - 26 * k, c - 2 * k + lift), (c, c - 26 * k + lift), (c + 26 * k, c - 2 * k + lift)], fill=white)
        dr.rectangle((c - 18 * k, c - 4 * k + lift, c + 18 * k, c + 22 * k + lift), fill=white)
        dr.rectangle((c - 6 * k, c + 6 * k + lift, c + 6 * k, c + 22 * k + lift), fill=kit.shade(colour, 0.5) + (255,))
    return kit.down(img), -size // 2, -size // 2


def _locked_cell(colour, what):
    """A locked cell of the level grid: a grey card with a lock (origin at its centre)."""
    w, h = 74, 94
    img = kit.canvas(w, h)
    s = SCALE
    dr = ImageDraw.Draw(img)
    dr.rounded_rectangle((0, 0, w * s - 1, h * s - 1), 10 * s, fill=(90, 96, 110, 255), outline=(30, 34, 44, 255),
                         width=2 * s)
    c = w * s / 2
    dr.rounded_rectangle((c - 16 * s, 44 * s, c + 16 * s, 70 * s), 4 * s, fill=kit.shade(colour, 0.6) + (255,))
    dr.arc((c - 11 * s, 26 * s, c + 11 * s, 54 * s), 180, 360, fill=kit.shade(colour, 0.6) + (255,), width=5 * s)
    return kit.down(img), -w // 2, -h // 2


def _signpost(d, what):
    """Node 0, the way to the camp: a signpost by a little tent."""
    w, h = 80, 80
    img = kit.canvas(w, h)
    s = SCALE
    dr = ImageDraw.Draw(img)
    tent = kit.rgb(d["tent"], what)
    dr.polygon([(8 * s, 66 * s), (34 * s, 22 * s), (60 * s, 66 * s)], fill=tent + (255,),
               outline=kit.shade(tent, 0.5) + (255,))
    dr.polygon([(28 * s, 66 * s), (34 * s, 44 * s), (40 * s, 66 * s)], fill=kit.shade(tent, 0.4) + (255,))
    wood = (150, 100, 50)
    dr.rectangle((62 * s, 30 * s, 66 * s, 70 * s), fill=wood + (255,))
    dr.polygon([(50 * s, 30 * s), (76 * s, 30 * s), (79 * s, 36 * s), (76 * s, 42 * s), (50 * s, 42 * s)],
               fill=kit.shade(wood, 1.3) + (255,), outline=kit.shade(wood, 0.5) + (255,))
    return kit.down(img), -w // 2, -h + 14


def map_marks(d, what):
    """Sprite slot 9. Animations 1 to 4 the figure resting facing up, down, left, right (its
    origin at its feet), 5 to 8 walking; 28 the loading marker; 30 node 0 (the way to the camp),
    31 its play panel and 82 that panel pressed; for node kind k (0 to 4) and b = 7k + 34: b the
    node resting, b + 1 left behind, b + 2 approached, b + 3 occupied, b + 4 the play panel (its
    rectangle 0 the 110 px button), b + 5 a locked cell of the level grid, b + 6 the panel
    pressed; 73 and 74 a dot appearing on a vertical and on a level path. Frames 47 the plate of
    a node not finished, 48 to 50 the plates of grades 0 to 2 (48 also node 0's), 55 and 59 the
    dots of level and vertical paths. The animations no screen names show the marker."""
    b = kit.Builder(what)
    fixed = {}
    kinds = [kit.rgb(c, what) for c in d["kinds"]]
    if len(kinds) != KINDS:
        raise ContentError(f"{what}: needs {KINDS} node colours")
    # The loading marker, as the splash's marker.
    at = -screen_art.MARKER_SIZE // 2
    marker_frames = [b.picture(img, at, at) for img in screen_art.marker_pictures(kit.rgb(d["marker"], what))]
    # Fixed frames: plates and dots.
    locked = kit.rgb(d["plate_locked"], what)
    done = kit.rgb(d["plate_done"], what)
    rims = [kit.rgb(d["plate_done"], what), kit.rgb(d["rim_silver"], what), kit.rgb(d["rim_gold"], what)]
    img, x, y = _plate(kit.shade(locked, 0.8), locked, what)
    fixed[47] = b.picture(img, x, y)
    for g in range(3):
        img, x, y = _plate(rims[g], done, what)
        fixed[48 + g] = b.picture(img, x, y)
    dot_rgb = kit.rgb(d["dot"], what)

    def dot_picture(r, horizontal):
        size = 14
        im = kit.canvas(size, size)
        c = size * SCALE / 2
        dr = ImageDraw.Draw(im)
        rx, ry = (r * 1.2, r) if horizontal else (r, r * 1.2)
        dr.ellipse((c - rx * SCALE - SCALE, c - ry * SCALE - SCALE, c + rx * SCALE + SCALE, c + ry * SCALE + SCALE),
                   fill=kit.shade(dot_rgb, 0.35) + (220,))
        dr.ellipse((c - rx * SCALE, c - ry * SCALE, c + rx * SCALE, c + ry * SCALE), fill=dot_rgb + (255,))
        return b.picture(kit.down(im), -size // 2, -size // 2)

    fixed[55] = dot_picture(3.2, True)
    fixed[59] = dot_picture(3.2, False)
    grow_h = [dot_picture(r, True) for r in (1.4, 2.4, 4.2)]
    grow_v = [dot_picture(r, False) for r in (1.4, 2.4, 4.2)]
    frames = {}   # name -> modules; numbered after the fixed ones
    order = []

    def add(name, modules):
        frames[name] = modules
        order.append(name)

    for k, fm in enumerate(marker_frames):
        add(("marker", k), fm)
    figure = _figure_frames_modules(b, d, what)
    for key, mods in figure.items():
        add(("figure",) + key, mods)
    img, x, y = _signpost(d, what)
    add(("signpost",), b.picture(img, x, y))
    for pressed in (False, True):
        img, x, y = _panel(kit.rgb(d["camp_panel"], what), "camp", pressed, what)
        add(("camp_panel", pressed), b.picture(img, x, y))
    for k, colour in enumerate(kinds):
        for j, (scale, glow, lift) in enumerate(((1.0, False, 0), (1.0, False, -3), (0.85, False, 0),
                                                 (0.7, False, 2), (1.1, True, -4), (1.25, True, -6))):
            img = _node_bubble(colour, scale, glow, what)
            add(("node", k, j), b.picture(img, -32, -44 + lift))
        for pressed in (False, True):
            img, x, y = _panel(colour, "play", pressed, what)
            add(("panel", k, pressed), b.picture(img, x, y))
        img, x, y = _locked_cell(colour, what)
        add(("locked", k), b.picture(img, x, y))
    for k in range(3):
        add(("grow_h", k), grow_h[k])
        add(("grow_v", k), grow_v[k])
    # Lay the frames out: the fixed ones at their numbers, the others in order around them.
    index = {}
    table = []
    named = iter(order)
    total = len(order) + len(fixed)
    for i in range(total):
        if i in fixed:
            table.append(fixed[i])
        else:
            name = next(named)
            index[name] = i
            table.append(frames[name])
    rects = {}
    for k in range(KINDS):
        for pressed in (False, True):
            rects[index[("panel", k, pressed)]] = [(-55, -55, 110, 110)]
    for pressed in (False, True):
        rects[index[("camp_panel", pressed)]] = [(-55, -55, 110, 110)]
    for i, mods in enumerate(table):
        b.frame(mods, rects.get(i, ()))
    anims = {}
    marker_anim = [(index[("marker", k)], 2) for k in range(8)]
    anims[28] = marker_anim
    for di, facing in enumerate(DIRS):
        anims[1 + di] = [(index[("figure", "rest", facing, 0)], 10), (index[("figure", "rest", facing, 1)], 8)]
        anims[5 + di] = [(index[("figure", "walk", facing, p)], 3) for p in range(4)]
    anims[30] = [(index[("signpost",)], 1)]
    anims[31] = [(index[("camp_panel", False)], 1)]
    anims[82] = [(index[("camp_panel", True)], 1)]
    for k in range(KINDS):
        base = 7 * k + 34
        n = lambda j: index[("node", k, j)]
        anims[base] = [(n(0), 8), (n(1), 8)]
        anims[base + 1] = [(n(2), 2), (n(3), 2), (n(0), 1)]
        anims[base + 2] = [(n(0), 1), (n(1), 2), (n(4), 2)]
        anims[base + 3] = [(n(4), 5), (n(5), 5)]
        anims[base + 4] = [(index[("panel", k, False)], 1)]
        anims[base + 5] = [(index[("locked", k)], 1)]
        anims[base + 6] = [(index[("panel", k, True)], 1)]
    anims[73] = [(index[("grow_v", k)], 1) for k in range(3)]
    anims[74] = [(index[("grow_h", k)], 1) for k in range(3)]
    for a in range(max(anims) + 1):
        b.anim(anims.get(a, marker_anim[:1]))
    return b.build()


def _figure_frames_modules(b, d, what, size=60, arms_up=False):
    """{("rest"|"walk", facing, phase): modules} of the figure."""
    out = {}
    for facing in DIRS:
        for j, phase in enumerate((-1, 1)):
            img, x, y = _figure(d, facing, phase, what, size, arms_up)
            out[("rest", facing, j)] = b.picture(img, x, y)
        if arms_up:
            continue
        for phase in range(4):
            img, x, y = _figure(d, facing, phase, what, size)
            out[("walk", facing, phase)] = b.picture(img, x, y)
    return out


def map_held(d, what):
    """Sprite slot 62: the figure held by the pen on the level map, arms up, facing up, down,
    left, right (animations 0 to 3; origin at its feet)."""
    b = kit.Builder(what)
    mods = _figure_frames_modules(b, d, what, 60, arms_up=True)
    frames = {key: b.frame(m) for key, m in mods.items()}
    for facing in DIRS:
        b.anim([(frames[("rest", facing, 0)], 4), (frames[("rest", facing, 1)], 4)])
    return b.build()


# ---- the level maps' pages ----

def _landscape(w, h, theme, d, what, seed):
    """A map background w x h (final pixels): grass, a winding river, woods, hills, flowers."""
    rnd = random.Random(seed)
    ground_a = kit.rgb(theme["ground"], what)
    ground_b = kit.rgb(theme["ground_far"], what)
    water = kit.rgb(theme["water"], what)
    tree = kit.rgb(theme["tree"], what)
    rock = kit.rgb(theme["rock"], what)
    flower = [kit.rgb(c, what) for c in theme["flowers"]]
    s = 1  # painted at final size: the pages are large
    from PIL import Image
    img = Image.new("RGBA", (w, h), ground_a + (255,))
    dr = ImageDraw.Draw(img)
    bands = 24
    for i in range(bands):
        t = i / (bands - 1)
        if w >= h:
            x0 = int(w * i / bands)
            dr.rectangle((x0, 0, int(w * (i + 1) / bands), h), fill=kit.mix(ground_b, ground_a, abs(0.5 - t) * 2) + (255,))
        else:
            y0 = int(h * i / bands)
            dr.rectangle((0, y0, w, int(h * (i + 1) / bands)), fill=kit.mix(ground_b, ground_a, t) + (255,))
    # Soft patches of lighter and darker grass.
    for _ in range((w * h) // 9000):
        x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(20, 60)
        f = rnd.choice((0.9, 1.08))
        dr.ellipse((x - r, y - r * 0.6, x + r, y + r * 0.6), fill=kit.shade(ground_a, f) + (255,))
    # A river winding across the long side.
    pts = []
    long_side = max(w, h)
    for k in range(0, long_side + 40, 40):
        wave = math.sin(k / 170.0 + seed) * (min(w, h) * 0.33)
        if w >= h:
            pts.append((k, h * 0.5 + wave))
        else:
            pts.append((w * 0.5 + wave, k))
    dr.line(pts, fill=kit.shade(water, 0.7) + (255,), width=34, joint="curve")
    dr.line(pts, fill=water + (255,), width=26, joint="curve")
    dr.line([(x + 4, y - 3) for x, y in pts], fill=kit.shade(water, 1.35) + (255,), width=4, joint="curve")
    # Rocks, trees and flowers scattered, trees in clumps.
    for _ in range((w * h) // 26000):
        x, y = rnd.randrange(w), rnd.randrange(h)
        r = rnd.randrange(7, 14)
        dr.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), fill=kit.shade(rock, 0.6) + (255,))
        dr.ellipse((x - r + 2, y - r * 0.7 - 2, x + r - 2, y + r * 0.5 - 2), fill=rock + (255,))
    for _ in range((w * h) // 40000):
        cx, cy = rnd.randrange(w), rnd.randrange(h)
        for _ in range(rnd.randrange(3, 7)):
            x, y = cx + rnd.randrange(-50, 50), cy + rnd.randrange(-40, 40)
            r = rnd.randrange(14, 24)
            dr.ellipse((x - r * 0.9, y + r * 0.5, x + r * 0.9, y + r * 0.9), fill=(0, 0, 0, 255))
            dr.rectangle((x - 3, y, x + 3, y + r), fill=(110, 70, 40, 255))
            dr.ellipse((x - r, y - r * 1.4, x + r, y + r * 0.4), fill=kit.shade(tree, 0.7) + (255,))
            dr.ellipse((x - r * 0.8, y - r * 1.35, x + r * 0.6, y + r * 0.1), fill=tree + (255,))
            dr.ellipse((x - r * 0.5, y - r * 1.2, x, y - r * 0.6), fill=kit.shade(tree, 1.3) + (255,))
    for _ in range((w * h) // 3000):
        x, y = rnd.randrange(w), rnd.randrange(h)
        c = rnd.choice(flower)
        dr.ellipse((x - 2, y - 2, x + 2, y + 2), fill=c + (255,))
    img = img.filter(ImageFilter.SMOOTH)
    return img


# ---- the worlds' own pictures ----
#
# Painted at twice their size and scaled down. Each is a ground that grades across the map, then
# what the world's name promises: a bay with corals and palms, dunes with cacti and sunstones, a
# cave floor with a lava river and ember crystals, a night summit with a starlit stream and
# fallen stars, a sky of cloud banks with towers and a rainbow.

def _ground(w, h, near, far, rnd):
    """The ground: the near colour, clouded with soft patches toward the far one (a gradient
    across the map would be cut into visible stripes by the sprite's shared palette)."""
    from PIL import Image
    img = Image.new("RGB", (w, h), near)
    dr = ImageDraw.Draw(img)
    for t in (0.25, 0.5, 0.75):
        for _ in range(w * h // (60000 * SCALE * SCALE)):
            x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(70, 150) * SCALE
            dr.ellipse((x - r, y - r * 0.65, x + r, y + r * 0.65), fill=kit.mix(near, far, t))
    return img


def _blobs(dr, rnd, w, h, count, rmin, rmax, colours, flat=0.6):
    for _ in range(count):
        x, y, r = rnd.randrange(w), rnd.randrange(h), rnd.randrange(rmin, rmax)
        dr.ellipse((x - r, y - r * flat, x + r, y + r * flat), fill=rnd.choice(colours) + (255,))


def _stream(w, h, seed, wide, amp=0.33, y_mid=0.5):
    """Points of a band winding along the map's long side."""
    pts = []
    for k in range(-40, max(w, h) + 80, 20):
        wave = math.sin(k / 340.0 + seed) * min(w, h) * amp
        pts.append((k, h * y_mid + wave) if wide else (w * 0.5 + wave, k))
    return pts


def _drawn_part(size, mode, draw, blur):
    """(picture, box) of what draw paints on a clear layer of size in mode, cut to what it
    covers with room for a blur of blur px round it; (None, None) when it paints nothing."""
    from PIL import Image
    layer = Image.new(mode, size, 0)
    draw(ImageDraw.Draw(layer))
    box = layer.getbbox()
    if not box:
        return None, None
    m = int(blur * 3)
    box = (max(0, box[0] - m), max(0, box[1] - m), min(size[0], box[2] + m), min(size[1], box[3] + m))
    return layer.crop(box), box


def _glow(img, draw, blur):
    """Paints what draw paints on a layer of its own, blurred by blur px, with it sharp on top."""
    part, box = _drawn_part(img.size, "RGBA", draw, blur)
    if part is None:
        return
    soft = part.filter(ImageFilter.GaussianBlur(blur))
    img.paste(soft, box[:2], soft)
    img.paste(part, box[:2], part)


def _spots(rnd, w, h, count, keep_out=None):
    out = []
    for _ in range(count * 4):
        x, y = rnd.randrange(w), rnd.randrange(h)
        if keep_out and keep_out(x, y):
            continue
        out.append((x, y))
        if len(out) == count:
            break
    return sorted(out, key=lambda p: p[1])


def _near_band(pts, x, y, half):
    return any(abs(px - x) < half and abs(py - y) < half for px, py in pts)


def _palm(dr, x, y, r, trunk, leaf):
    s = SCALE
    dr.ellipse((x - r * 1.2, y - r * 0.25, x + r * 1.2, y + r * 0.35), fill=(0, 0, 0, 60))
    for k in range(6):
        cx, cy = x + k * r * 0.12, y - k * r * 0.36
        dr.ellipse((cx - r * 0.22, cy - r * 0.2, cx + r * 0.22, cy + r * 0.2), fill=kit.shade(trunk, 1 - k * 0.05) + (255,),
                   outline=kit.shade(trunk, 0.55) + (255,), width=s)
    top = (x + r * 0.7, y - r * 2.1)
    for a in range(7):
        t = a * math.pi * 2 / 7 + 0.3
        ex, ey = top[0] + math.cos(t) * r * 1.5, top[1] + math.sin(t) * r * 0.9
        mx, my = (top[0] + ex) / 2, (top[1] + ey) / 2 - r * 0.35
        dr.polygon([top, (mx - r * 0.3, my), (ex, ey), (mx + r * 0.3, my + r * 0.2)],
                   fill=kit.shade(leaf, 0.8 + 0.1 * (a % 3)) + (255,), outline=kit.shade(leaf, 0.5) + (255,))
    dr.ellipse((top[0] - r * 0.22, top[1] - r * 0.1, top[0] + r * 0.22, top[1] + r * 0.3), fill=(120, 80, 40, 255))


def _coral(dr, x, y, r, colour):
    s = SCALE
    for k in (-2, -1, 0, 1, 2):
        ex, ey = x + k * r * 0.45, y - r * (1.3 - abs(k) * 0.25)
        dr.line((x, y, ex, ey), fill=kit.shade(colour, 0.6) + (255,), width=int(r * 0.34) + 2 * s)
        dr.line((x, y, ex, ey), fill=colour + (255,), width=int(r * 0.24))
        dr.ellipse((ex - r * 0.17, ey - r * 0.17, ex + r * 0.17, ey + r * 0.17), fill=kit.shade(colour, 1.3) + (255,))


def _shell(dr, x, y, r, colour):
    dr.pieslice((x - r, y - r, x + r, y + r), 180, 360, fill=colour + (255,), outline=kit.shade(colour, 0.55) + (255,),
                width=SCALE)
    for k in range(-2, 3):
        dr.line((x, y, x + k * r * 0.45, y - r * 0.9), fill=kit.shade(colour, 0.7) + (255,), width=SCALE)


def _cactus(dr, x, y, r, colour):
    s = SCALE
    dr.ellipse((x - r * 0.9, y - r * 0.2, x + r * 0.9, y + r * 0.3), fill=(0, 0, 0, 60))
    dark, light = kit.shade(colour, 0.6) + (255,), kit.shade(colour, 1.25) + (255,)
    def column(x0, y0, x1, y1, wd):
        dr.rounded_rectangle((x0 - wd, y0, x1 + wd, y1), wd, fill=colour + (255,), outline=dark, width=s)
        dr.line((x0 - wd * 0.3, y0 + wd, x0 - wd * 0.3, y1 - wd * 0.5), fill=light, width=s)
    column(x, y - r * 2.2, x, y, r * 0.32)
    column(x - r * 0.75, y - r * 1.6, x - r * 0.75, y - r * 0.8, r * 0.22)
    dr.rectangle((x - r * 0.75, y - r * 1.02, x, y - r * 0.78), fill=colour + (255,))
    column(x + r * 0.75, y - r * 1.9, x + r * 0.75, y - r * 1.1, r * 0.22)
    dr.rectangle((x, y - r * 1.32, x + r * 0.75, y - r * 1.1), fill=colour + (255,))
    dr.ellipse((x - r * 0.14, y - r * 2.5, x + r * 0.14, y - r * 2.2), fill=(255, 120, 160, 255))


def _gem(dr, x, y, r, colour, tall=1.0):
    """A cluster of faceted crystals growing from the ground."""
    for k, (dx, hh, lean) in enumerate(((-0.5, 1.2, -0.35), (0.45, 1.0, 0.35), (0, 1.7, 0))):
        bx = x + dx * r
        tip = (bx + lean * r, y - hh * r * tall)
        left, right = (bx - r * 0.3, y), (bx + r * 0.3, y)
        dr.polygon([left, tip, right], fill=kit.shade(colour, 0.85 + 0.1 * k) + (255,), outline=kit.shade(colour, 0.45) + (255,))
        dr.polygon([(bx, y), tip, right], fill=kit.shade(colour, 1.3) + (255,))


def _stalagmite(dr, x, y, r, colour):
    dr.ellipse((x - r * 0.8, y - r * 0.2, x + r * 0.8, y + r * 0.25), fill=(0, 0, 0, 90))
    dr.polygon([(x - r * 0.55, y), (x, y - r * 2), (x + r * 0.55, y)], fill=colour + (255,),
               outline=kit.shade(colour, 0.5) + (255,))
    dr.polygon([(x - r * 0.2, y), (x, y - r * 2), (x - r * 0.5, y)], fill=kit.shade(colour, 1.3) + (255,))


def _pine(dr, x, y, r, colour, snow=None):
    dr.ellipse((x - r, y - r * 0.2, x + r, y + r * 0.3), fill=(0, 0, 0, 70))
    dr.rectangle((x - r * 0.12, y - r * 0.5, x + r * 0.12, y), fill=(80, 56, 40, 255))
    for k in range(3):
        top, base, half = y - r * (2.4 - k * 0.55), y - r * (0.9 - k * 0.35), r * (0.55 + k * 0.22)
        dr.polygon([(x - half, base), (x, top), (x + half, base)], fill=kit.shade(colour, 0.9 + 0.1 * k) + (255,),
                   outline=kit.shade(colour, 0.5) + (255,))
        if snow:
            dr.polygon([(x - half * 0.45, top + (base - top) * 0.45), (x, top), (x + half * 0.45, top + (base - top) * 0.45)],
                       fill=snow + (255,))


def _star(dr, x, y, r, colour, points=5, inner=0.42):
    pts = [(x + math.sin(i * math.pi / points) * (r if i % 2 == 0 else r * inner),
            y - math.cos(i * math.pi / points) * (r if i % 2 == 0 else r * inner)) for i in range(2 * points)]
    dr.polygon(pts, fill=colour + (255,), outline=kit.shade(colour, 0.6) + (255,))


def _cloud(dr, x, y, r, colour):
    shadow = kit.shade(colour, 0.82) + (255,)
    puffs = ((-0.9, 0.1, 0.55), (-0.35, -0.25, 0.7), (0.35, -0.2, 0.65), (0.95, 0.1, 0.5), (0, 0.15, 0.6))
    for dx, dy, rr in puffs:
        dr.ellipse((x + (dx - rr) * r, y + (dy - rr) * r + r * 0.18, x + (dx + rr) * r, y + (dy + rr) * r + r * 0.18),
                   fill=shadow)
    for dx, dy, rr in puffs:
        dr.ellipse((x + (dx - rr) * r, y + (dy - rr) * r, x + (dx + rr) * r, y + (dy + rr) * r), fill=colour + (255,))
    dr.ellipse((x - r * 0.6, y - r * 0.75, x - r * 0.05, y - r * 0.4), fill=(255, 255, 255, 255))


def _tower(dr, x, y, r, wall, roof):
    s = SCALE
    dr.ellipse((x - r * 1.1, y - r * 0.25, x + r * 1.1, y + r * 0.3), fill=kit.shade(wall, 0.7) + (255,))
    dr.rectangle((x - r * 0.55, y - r * 2.2, x + r * 0.55, y), fill=wall + (255,), outline=kit.shade(wall, 0.55) + (255,),
                 width=s)
    dr.rectangle((x + r * 0.15, y - r * 2.2, x + r * 0.55, y), fill=kit.shade(wall, 0.85) + (255,))
    for k in (-1, 0, 1):
        dr.rectangle((x + k * r * 0.38 - r * 0.13, y - r * 2.45, x + k * r * 0.38 + r * 0.13, y - r * 2.2),
                     fill=wall + (255,), outline=kit.shade(wall, 0.55) + (255,), width=s)
    dr.polygon([(x - r * 0.7, y - r * 2.45), (x, y - r * 3.6), (x + r * 0.7, y - r * 2.45)], fill=roof + (255,),
               outline=kit.shade(roof, 0.5) + (255,))
    dr.polygon([(x, y - r * 2.45), (x, y - r * 3.6), (x + r * 0.7, y - r * 2.45)], fill=kit.shade(roof, 0.8) + (255,))
    dr.rounded_rectangle((x - r * 0.16, y - r * 1.5, x + r * 0.16, y - r * 0.95), r * 0.16, fill=(70, 90, 140, 255))
    dr.line((x, y - r * 3.6, x, y - r * 4.1), fill=(120, 100, 60, 255), width=s)
    dr.polygon([(x, y - r * 4.1), (x + r * 0.5, y - r * 3.95), (x, y - r * 3.8)], fill=roof + (255,))


def _world_picture(w, h, theme, what, seed):
    """One world's own map (w x h final pixels), painted by its theme's look."""
    look = theme.get("look")
    painters = {"bay": _bay, "dunes": _dunes, "caves": _caves, "summit": _summit, "sky": _sky}
    if look not in painters:
        raise ContentError(f"{what}: a map's look is one of {', '.join(painters)}, not {look!r}")
    rnd = random.Random(seed)
    colours = {k: (kit.rgb(v, what) if isinstance(v, str) else [kit.rgb(c, what) for c in v])
               for k, v in theme.items() if k != "look"}
    wide = w >= h
    img = _ground(w * SCALE, h * SCALE, colours["ground"], colours["ground_far"], rnd)
    painters[look](img, rnd, w * SCALE, h * SCALE, wide, colours, seed)
    return kit.down(img.convert("RGBA")).filter(ImageFilter.SMOOTH)


def _ground_patches(dr, rnd, W, H, base, n):
    _blobs(dr, rnd, W, H, n, 40 * SCALE // 2, 120 * SCALE // 2, [kit.shade(base, 0.93), kit.shade(base, 1.06)])


def _bay(img, rnd, W, H, wide, c, seed):
    """Coral Bay: a sandy shore round a turquoise bay along the top, a lagoon below, corals in
    the water, palms and shells on the sand."""
    s = SCALE
    dr = ImageDraw.Draw(img, "RGBA")
    _ground_patches(dr, rnd, W, H, c["ground"], W * H // (9000 * s * s))
    shore = [(x, 210 * s + math.sin(x / (150.0 * s) + seed) * 50 * s) for x in range(-20 * s, W + 40 * s, 10 * s)]
    lagoon = (W * 0.62, H - 40 * s, W * 0.95, H + 120 * s)
    for grow, colour in ((26, c["foam"]), (14, c["shallow"]), (0, c["water"])):
        g = grow * s
        dr.polygon([(0, 0), (W, 0)] + [(x, y + g) for x, y in reversed(shore)], fill=colour + (255,))
        dr.ellipse((lagoon[0] - g, lagoon[1] - g, lagoon[2] + g, lagoon[3] + g), fill=colour + (255,))
    for _ in range(60):
        x, y = rnd.randrange(W), rnd.randrange(int(150 * s))
        dr.arc((x - 14 * s, y - 4 * s, x + 14 * s, y + 4 * s), 200, 340, fill=kit.shade(c["water"], 1.3) + (255,), width=2 * s)
    for x, y in _spots(rnd, W, 150 * s, 16):
        _coral(dr, x, y + 20 * s, rnd.randrange(12, 20) * s, rnd.choice(c["coral"]))
    for x, y in _spots(rnd, W, H, 22, lambda x, y: y < 300 * s or (x > W * 0.55 and y > H - 130 * s)):
        if rnd.random() < 0.55:
            _palm(dr, x, y, rnd.randrange(14, 20) * s, c["trunk"], c["plant"])
        else:
            _shell(dr, x, y, rnd.randrange(5, 8) * s, rnd.choice(c["coral"]))
    for _ in range(W * H // (2500 * s * s)):
        x, y = rnd.randrange(W), rnd.randrange(260 * s, H)
        dr.ellipse((x - s, y - s, x + s, y + s), fill=kit.shade(c["ground"], 0.8) + (255,))


def _dunes(img, rnd, W, H, wide, c, seed):
    """Sunstone Dunes: ridges of sand lit from one side, an oasis with palms, cacti and
    glowing sunstones."""
    s = SCALE
    dr = ImageDraw.Draw(img, "RGBA")
    for k in range(11):
        y0 = (k * 90 - 40 + rnd.randrange(-20, 20)) * s
        ridge = [(x, y0 + math.sin(x / (120.0 * s) + k * 1.7) * 30 * s) for x in range(-20 * s, W + 40 * s, 10 * s)]
        dr.polygon(ridge + [(W + 40 * s, y0 + 70 * s), (-20 * s, y0 + 70 * s)], fill=kit.shade(c["ground"], 0.9) + (255,))
        dr.line(ridge, fill=kit.shade(c["ground"], 1.12) + (255,), width=5 * s, joint="curve")
        dr.line([(x, y + 6 * s) for x, y in ridge], fill=kit.shade(c["ground"], 0.8) + (255,), width=3 * s, joint="curve")
    oasis = [(W * 0.27, 150 * s, 95 * s), (W * 0.78, 690 * s, 80 * s)]
    for ox, oy, r in oasis:
        dr.ellipse((ox - r * 1.3, oy - r * 0.75, ox + r * 1.3, oy + r * 0.75), fill=c["plant"] + (255,))
        dr.ellipse((ox - r, oy - r * 0.5, ox + r, oy + r * 0.5), fill=c["water"] + (255,))
        dr.arc((ox - r * 0.7, oy - r * 0.35, ox + r * 0.3, oy + r * 0.1), 200, 320, fill=(255, 255, 255, 255), width=2 * s)
        for a in (0.4, 2.2, 3.6, 5.2):
            _palm(dr, ox + math.cos(a) * r * 1.15, oy + math.sin(a) * r * 0.6, 17 * s, c["trunk"], c["plant"])
    def at_oasis(x, y):
        return any(abs(x - ox) < r * 1.6 and abs(y - oy) < r for ox, oy, r in oasis)
    for x, y in _spots(rnd, W, H, 26, at_oasis):
        if rnd.random() < 0.5:
            _cactus(dr, x, y, rnd.randrange(12, 17) * s, c["cactus"])
        else:
            stone = rnd.choice(c["stone"])
            dr.ellipse((x - 16 * s, y - 6 * s, x + 16 * s, y + 8 * s), fill=kit.shade(c["ground"], 0.6) + (255,))
            _glow(img, lambda d, x=x, y=y, stone=stone: _gem(d, x, y, rnd.randrange(9, 13) * s, stone), 6 * s)


def _caves(img, rnd, W, H, wide, c, seed):
    """Ember Caves: a dark rock floor cracked with glowing seams, a lava river, stalagmites and
    ember crystals."""
    s = SCALE
    dr = ImageDraw.Draw(img, "RGBA")
    _blobs(dr, rnd, W, H, W * H // (7000 * s * s), 30 * s, 80 * s, [kit.shade(c["ground"], 0.8), kit.shade(c["ground"], 1.2)])
    for _ in range(40):
        x, y = rnd.randrange(W), rnd.randrange(H)
        pts = [(x, y)]
        for _ in range(5):
            x, y = x + rnd.randrange(-30, 30) * s, y + rnd.randrange(-30, 30) * s
            pts.append((x, y))
        dr.line(pts, fill=kit.shade(c["ground"], 0.55) + (255,), width=3 * s)
    pts = _stream(W, H, seed, wide, 0.28, 0.62)
    lava = c["water"]

    def river(d):
        d.line(pts, fill=kit.shade(lava, 0.7) + (200,), width=70 * s, joint="curve")
    _glow(img, river, 18 * s)
    dr = ImageDraw.Draw(img, "RGBA")
    dr.line(pts, fill=kit.shade(lava, 0.55) + (255,), width=58 * s, joint="curve")
    dr.line(pts, fill=lava + (255,), width=48 * s, joint="curve")
    dr.line([(x, y + 4 * s) for x, y in pts], fill=c["glow"] + (255,), width=16 * s, joint="curve")
    for _ in range(50):
        x, y = rnd.choice(pts)
        dr.ellipse((x - 5 * s, y - 3 * s, x + 5 * s, y + 3 * s), fill=kit.shade(lava, 0.7) + (255,))
    for x, y in _spots(rnd, W, H, 30, lambda x, y: _near_band(pts, x, y, 60 * s)):
        if rnd.random() < 0.55:
            _stalagmite(dr, x, y, rnd.randrange(12, 20) * s, c["rock"])
        else:
            gem = rnd.choice(c["gems"])
            _glow(img, lambda d, x=x, y=y, gem=gem: _gem(d, x, y, rnd.randrange(9, 14) * s, gem), 8 * s)
            dr = ImageDraw.Draw(img, "RGBA")
    for _ in range(W * H // (3500 * s * s)):
        x, y = rnd.randrange(W), rnd.randrange(H)
        dr.ellipse((x - 2 * s, y - 2 * s, x + 2 * s, y + 2 * s), fill=rnd.choice(c["embers"]) + (255,))


def _summit(img, rnd, W, H, wide, c, seed):
    """Starfall Summit: night rock with snowfields, a stream of starlight, snowy pines and
    fallen stars glowing where they landed."""
    s = SCALE
    dr = ImageDraw.Draw(img, "RGBA")
    _blobs(dr, rnd, W, H, W * H // (9000 * s * s), 30 * s, 80 * s, [kit.shade(c["ground"], 0.88), kit.shade(c["ground"], 1.1)])
    _blobs(dr, rnd, W, H, W * H // (40000 * s * s), 50 * s, 110 * s, [c["snow"], kit.shade(c["snow"], 0.9)], 0.45)
    pts = _stream(W, H, seed + 1.3, wide, 0.3, 0.5)
    light = c["water"]

    def stream(d):
        d.line(pts, fill=light + (150,), width=54 * s, joint="curve")
    _glow(img, stream, 14 * s)
    dr = ImageDraw.Draw(img, "RGBA")
    dr.line(pts, fill=kit.shade(light, 0.6) + (255,), width=40 * s, joint="curve")
    dr.line(pts, fill=light + (255,), width=30 * s, joint="curve")
    for _ in range(90):
        x, y = rnd.choice(pts)
        x, y = x + rnd.randrange(-12, 12) * s, y + rnd.randrange(-10, 10) * s
        _star(dr, x, y, rnd.randrange(3, 6) * s, (255, 255, 255), 4, 0.3)
    for x, y in _spots(rnd, W, H, 30, lambda x, y: _near_band(pts, x, y, 50 * s)):
        if rnd.random() < 0.6:
            _pine(dr, x, y, rnd.randrange(13, 19) * s, c["plant"], c["snow"])
        else:
            star = rnd.choice(c["stars"])
            dr.ellipse((x - 18 * s, y - 7 * s, x + 18 * s, y + 9 * s), fill=kit.shade(c["ground"], 0.6) + (255,))
            _glow(img, lambda d, x=x, y=y, star=star: _star(d, x, y - 6 * s, rnd.randrange(11, 15) * s, star), 9 * s)
            dr = ImageDraw.Draw(img, "RGBA")
    for _ in range(W * H // (2600 * s * s)):
        x, y = rnd.randrange(W), rnd.randrange(H)
        _star(dr, x, y, rnd.randrange(2, 4) * s, rnd.choice(c["stars"] + [(255, 255, 255)]), 4, 0.35)


def _sky(img, rnd, W, H, wide, c, seed):
    """Cloud Citadel: banks of cloud in a blue sky, a rainbow winding up through them, white
    towers with gilded roofs and golden sparkles."""
    s = SCALE
    dr = ImageDraw.Draw(img, "RGBA")
    for _ in range(W * H // (6000 * s * s)):
        x, y, r = rnd.randrange(W), rnd.randrange(H), rnd.randrange(30, 70) * s
        dr.ellipse((x - r * 1.6, y - r * 0.5, x + r * 1.6, y + r * 0.5), fill=kit.shade(c["ground"], 1.05) + (255,))
    pts = _stream(W, H, seed, wide, 0.3)
    for k, colour in enumerate(c["rainbow"]):
        off = (k - (len(c["rainbow"]) - 1) / 2) * 9 * s
        dr.line([(x + off, y) for x, y in pts] if not wide else [(x, y + off) for x, y in pts],
                fill=colour + (235,), width=10 * s, joint="curve")
    banks = _spots(rnd, W, H, 34)
    for x, y in banks:
        _cloud(dr, x, y, rnd.randrange(34, 56) * s, c["cloud"])
    for x, y in _spots(rnd, W, H, 12, lambda x, y: _near_band(pts, x, y, 40 * s)):
        _cloud(dr, x, y + 16 * s, 40 * s, c["cloud"])
        _tower(dr, x, y, rnd.randrange(14, 19) * s, c["wall"], rnd.choice(c["roofs"]))
    for _ in range(W * H // (4000 * s * s)):
        x, y = rnd.randrange(W), rnd.randrange(H)
        _star(dr, x, y, rnd.randrange(3, 5) * s, c["sparkle"], 4, 0.3)


def _pages(d, pictures, wide, what):
    """The pictures of a page sprite: picture k is animations 2k and 2k + 1 (its two pages, left
    to right or top to bottom, frames likewise). Picture 0 may have further looks, palettes
    laid over its colours; the others show in palette 0."""
    pages = 2
    b = kit.Builder(what)
    first_themes = None
    for k, pic in enumerate(pictures):
        pw, ph = (480 * pages, 800) if pic.get("wide", wide) else (480, 800 * pages)
        looks = pic.get("looks") or [pic.get("look")]
        if any(n not in d["themes"] for n in looks):
            raise ContentError(f"{what}: picture {k} names a theme the source does not have: {looks}")
        themes = [d["themes"][n] for n in looks]
        if k == 0:
            first_themes = themes
        elif len(themes) > 1:
            raise ContentError(f"{what}: only picture 0 has further looks")
        if "look" in themes[0]:
            big = _world_picture(pw, ph, themes[0], f"{what} picture {k}", 11 + k)
        else:
            big = _landscape(pw, ph, themes[0], d, what, 7 if wide else 3)
        for p in range(pages):
            box = (480 * p, 0, 480 * (p + 1), 800) if pw > ph else (0, 800 * p, 480, 800 * (p + 1))
            b.frame(b.picture(big.crop(box), 0, 0))
            b.anim([(2 * k + p, 1)])
    # Further palettes: each look's colours laid over the first picture's by channel ratios.
    base = first_themes[0]

    def recolour(theme):
        pairs = [(kit.rgb(base[k], what), kit.rgb(theme[k], what)) for k in ("ground", "ground_far", "water", "tree")]

        def f(argb):
            a = argb >> 24 & 0xFF
            r, g, bl = argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF
            best = min(pairs, key=lambda p: sum((x - y) ** 2 for x, y in zip(p[0], (r, g, bl))))
            out = [min(255, int(v * (t + 1) / (s + 1))) for v, s, t in zip((r, g, bl), best[0], best[1])]
            return (a << 24) | (out[0] << 16) | (out[1] << 8) | out[2]
        return f
    return b.build(extra_palettes=[recolour(t) for t in first_themes[1:]])


def map_pages_tall(d, what):
    """Sprite slot 10: the pictures of the level maps drawn from raw pixels (every page 480 x
    800, origin at its top-left); the first has a look per palette."""
    return _pages(d, d["tall"], False, what)


def map_pages_wide(d, what):
    """Sprite slot 11: the pictures of the level maps the game keeps as images."""
    return _pages(d, d["wide"], True, what)


# ---- the world map ----

# A 4 x 4 ordered-dither pattern: thresholds 0..15.
_BAYER4 = ((0, 8, 2, 10), (12, 4, 14, 6), (3, 11, 1, 9), (15, 7, 13, 5))


def _sea_shades(top, bottom, shades=8):
    return [kit.mix(top, bottom, k / (shades - 1)) for k in range(shades)]


def _sea_gradient(top, bottom, w, h):
    """A top-to-bottom gradient in a few exact shades (which the sprite's palette keeps whole),
    ordered-dithered between neighbours: a smooth gradient was cut into wide visible bands by the
    palette's quantizer."""
    from PIL import Image
    steps = [c + (255,) for c in _sea_shades(top, bottom)]
    shades = len(steps)
    sea = Image.new("RGBA", (w, h))
    px = sea.load()
    for y in range(h):
        t = y / (h - 1) * (shades - 1)
        low = min(int(t), shades - 2)
        frac = t - low
        row = _BAYER4[y % 4]
        for x in range(w):
            px[x, y] = steps[low + 1] if frac * 16 > row[x % 4] + 0.5 else steps[low]
    return sea


def world_map(d, what):
    """Sprite slot 13 (world-map pack entry 0). Frame 0 the sea with an island for each world,
    rectangles 0 to 7 where the world pictures stand and 8 to 15 the figure's standing points;
    animation 0 that picture; 1 to 8 the ring over the current world (world + 1); 9 to 12 the
    figure walking up, down, left, right; 39 the figure held; 20 to 26 the path from world w to
    w + 1 drawn (w + 20, once); 27 to 34 the paths reached when the highest world is h (h + 27);
    frame 78 the mark of another world's island pressed."""
    from PIL import Image
    sea_a, sea_b = kit.rgb(d["sea"], what), kit.rgb(d["sea_deep"], what)
    b = kit.Builder(what, keep=_sea_shades(sea_b, sea_a))
    sand, grass = kit.rgb(d["sand"], what), kit.rgb(d["island"], what)
    worlds = [kit.rgb(c, what) for c in d["worlds"]]
    sea = _sea_gradient(sea_b, sea_a, 480, 800)
    dr = ImageDraw.Draw(sea)
    rnd = random.Random(5)
    for _ in range(90):
        x, y = rnd.randrange(480), rnd.randrange(800)
        dr.arc((x - 10, y - 4, x + 10, y + 4), 200, 340, fill=kit.shade(sea_a, 1.25) + (255,), width=2)
    big = kit.canvas(480, 800)
    bd = ImageDraw.Draw(big)
    s = SCALE
    for (cx, cy), colour in zip(WORLD_CENTRES, worlds):
        bd.ellipse(((cx - 46) * s, (cy - 28) * s, (cx + 46) * s, (cy + 30) * s), fill=sand + (255,))
        bd.ellipse(((cx - 38) * s, (cy - 24) * s, (cx + 38) * s, (cy + 20) * s), fill=grass + (255,))
        kit.ball(big, cx * s, (cy - 8) * s, 14 * s, colour)
    sea.alpha_composite(kit.down(big))
    # A compass rose in the corner.
    comp = kit.canvas(90, 90)
    cd = ImageDraw.Draw(comp)
    c = 45 * s
    cd.ellipse((c - 40 * s, c - 40 * s, c + 40 * s, c + 40 * s), outline=(240, 230, 200, 255), width=3 * s)
    for a in range(4):
        t = a * math.pi / 2
        cd.polygon([(c + math.cos(t) * 38 * s, c + math.sin(t) * 38 * s),
                    (c + math.cos(t + 0.4) * 10 * s, c + math.sin(t + 0.4) * 10 * s),
                    (c + math.cos(t - 0.4) * 10 * s, c + math.sin(t - 0.4) * 10 * s)], fill=(240, 230, 200, 255))
    sea.alpha_composite(kit.down(comp), (376, 700))
    rects = [(cx - 40, cy - 44, 80, 80) for cx, cy in WORLD_CENTRES]
    rects += [(cx, cy + 10, 1, 1) for cx, cy in WORLD_CENTRES]
    frames = {}
    frames[0] = (b.picture(sea, 0, 0), rects)
    # The ring over the current world: three frames of a pulse, origin at the rectangle's corner.
    ring_frames = []
    gold = kit.rgb(d["ring"], what)
    for k, r in enumerate((30, 33, 36)):
        im = kit.canvas(80, 80)
        idr = ImageDraw.Draw(im)
        idr.ellipse(((40 - r) * s, (40 - r) * s, (40 + r) * s, (40 + r) * s), outline=gold + (255,), width=4 * s)
        ring_frames.append(b.picture(kit.down(im), 0, 0))
    # The figure.
    fig = _figure_frames_modules(b, d, what, 48)
    held = _figure_frames_modules(b, d, what, 48, arms_up=True)
    # Path dots between the worlds.
    dot = kit.canvas(10, 10)
    ImageDraw.Draw(dot).ellipse((1 * s, 1 * s, 9 * s, 9 * s), fill=kit.rgb(d["path"], what) + (255,),
                                outline=(60, 40, 20, 255), width=s)
    dot_mods = b.picture(kit.down(dot), -5, -5)

    def segment(w, part=1.0):
        (x0, y0), (x1, y1) = WORLD_CENTRES[w], WORLD_CENTRES[w + 1]
        n = max(2, int(math.hypot(x1 - x0, y1 - y0) / 14))
        out = []
        for i in range(1, int(n * part)):
            t = i / n
            out += [sprite.FrameModule(fm.module, int(x0 + (x1 - x0) * t) + fm.x, int(y0 + (y1 - y0) * t) + fm.y)
                    for fm in dot_mods]
        return out
    pressed = kit.canvas(32, 32)
    ImageDraw.Draw(pressed).ellipse((0, 0, 32 * s - 1, 32 * s - 1), fill=(255, 240, 160, 200))
    pressed_mods = b.picture(kit.down(pressed), 0, 0)
    # Frame numbers: 0 the sea, then the rest in order, 78 the pressed mark.
    order = []
    order += [("ring", k) for k in range(3)]
    order += [("fig",) + key for key in fig]
    order += [("held",) + key for key in held]
    order += [("overlay", h) for h in range(8)]
    order += [("complete", w, k) for w in range(7) for k in range(5)]
    mods = {("ring", k): ring_frames[k] for k in range(3)}
    mods.update({("fig",) + key: m for key, m in fig.items()})
    mods.update({("held",) + key: m for key, m in held.items()})
    for h in range(8):
        mods[("overlay", h)] = [fm for w in range(h) for fm in segment(w)]
    for w in range(7):
        for k in range(5):
            mods[("complete", w, k)] = [fm for v in range(w) for fm in segment(v)] + segment(w, (k + 1) / 5)
    index = {}
    table = [frames[0]]
    it = iter(order)
    for i in range(1, max(79, len(order) + 2)):
        if i == 78:
            table.append((pressed_mods, []))
            continue
        name = next(it, None)
        if name is None:
            table.append((dot_mods, []))
            continue
        index[name] = i
        table.append((mods[name], []))
    for m, r in table:
        b.frame(m or dot_mods[:0] or [], r)
    anims = {0: [(0, 1)]}
    for w in range(8):
        anims[1 + w] = [(index[("ring", k)], 3) for k in (0, 1, 2, 1)]
    for di, facing in enumerate(DIRS):
        anims[9 + di] = [(index[("fig", "walk", facing, p)], 3) for p in range(4)]
    anims[39] = [(index[("held", "rest", "down", 0)], 4), (index[("held", "rest", "down", 1)], 4)]
    for w in range(7):
        anims[20 + w] = [(index[("complete", w, k)], 4) for k in range(5)]
    for h in range(8):
        anims[27 + h] = [(index[("overlay", h)], 1)]
    for a in range(max(anims) + 1):
        b.anim(anims.get(a, [(0, 1)]))
    return b.build()


# ---- the choice grid and the hub ----

def choice_frame(d, what):
    """Sprite slot 14: animation 0 the choice grid's cursor (a glowing ring round the cell,
    origin at the cell's centre); animation 3 frame 0 carries in its rectangle 0 the size of the
    frame drawn round each cell (170 x 170)."""
    b = kit.Builder(what)
    glow = kit.rgb(d["cursor"], what)
    frames = []
    for k, a in enumerate((150, 210)):
        im = kit.canvas(196, 196)
        halo = kit.canvas(196, 196)
        ImageDraw.Draw(halo).rounded_rectangle((6 * SCALE, 6 * SCALE, 190 * SCALE, 190 * SCALE), 24 * SCALE,
                                               outline=kit.shade(glow, 1.4) + (a,), width=10 * SCALE)
        im.alpha_composite(halo.filter(ImageFilter.GaussianBlur(3 * SCALE)))
        ImageDraw.Draw(im).rounded_rectangle((8 * SCALE, 8 * SCALE, 188 * SCALE, 188 * SCALE), 22 * SCALE,
                                             outline=glow + (255,), width=4 * SCALE)
        frames.append(b.frame(b.picture(kit.down(im), -98, -98)))
    outline = kit.canvas(170, 170)
    ImageDraw.Draw(outline).rounded_rectangle((0, 0, 170 * SCALE - 1, 170 * SCALE - 1), 16 * SCALE,
                                              outline=(255, 255, 255, 60), width=2 * SCALE)
    cell = b.frame(b.picture(kit.down(outline), -85, -85), [(-85, -85, 170, 170)])
    b.anim([(frames[0], 6), (frames[1], 6)])
    b.anim([(frames[0], 1)])
    b.anim([(frames[0], 1)])
    b.anim([(cell, 1)])
    return b.build()


# The camp's bodies are shaded in bands of a few shades: smooth ramps on a picture this large
# would take most of the palette and store at twice the size.
_BANDS = 6


def _ramp(n, stops, bands=_BANDS):
    """n colours along stops, (position 0..1, rgb) pairs in order, in bands of one shade."""
    return [tuple(int(c) for c in kit.along(stops, min(bands - 1, int(i / max(1, n) * bands)) / (bands - 1)))
            for i in range(n)]


def _texture(w, h, stops, across=False):
    """A w x h picture graded through stops, left to right (across) or top to bottom."""
    from PIL import Image
    line = Image.new("RGBA", (w, 1) if across else (1, h))
    line.putdata([c + (255,) for c in _ramp(w if across else h, stops)])
    return line.resize((w, h), Image.NEAREST)


def _lit(w, h, colour, light=1.3, dark=0.62):
    """A w x h picture of colour lit from the top left: lighter there, darker toward the bottom
    right, in diagonal bands."""
    from PIL import Image
    corners = Image.new("L", (2, 2))
    corners.putdata([0, 128, 128, 255])
    level = corners.resize((w, h), Image.BILINEAR).point(lambda v: min(_BANDS - 1, v * _BANDS // 256))
    stops = [(0, kit.shade(colour, light)), (0.5, colour), (1, kit.shade(colour, dark))]
    shades = _ramp(_BANDS, stops)
    level.putpalette([c for rgb in shades for c in rgb])
    return level.convert("RGBA")


def _draw_shape(dr, shape, box, dx, dy, **style):
    """Draws shape ("rect" with a corner radius, "ellipse" or a polygon's points) filling box,
    moved by (dx, dy), with the drawing style given."""
    x0, y0, x1, y1 = box
    if shape[0] == "rect":
        dr.rounded_rectangle((x0 + dx, y0 + dy, x1 - 1 + dx, y1 - 1 + dy), shape[1], **style)
    elif shape[0] == "ellipse":
        dr.ellipse((x0 + dx, y0 + dy, x1 - 1 + dx, y1 - 1 + dy), **style)
    else:
        dr.polygon([(x + dx, y + dy) for x, y in shape[1]], **style)


def _body(big, shape, box, tex, edge=None, width=2):
    """Fills shape ("rect" with a corner radius, "ellipse" or a polygon's points; canvas units)
    with the picture tex laid over box, and draws its darker edge."""
    from PIL import Image
    x0, y0, x1, y1 = (int(v) for v in box)
    mask = Image.new("L", (x1 - x0, y1 - y0), 0)
    _draw_shape(ImageDraw.Draw(mask), shape, (x0, y0, x1, y1), -x0, -y0, fill=255)
    big.paste(tex.resize((x1 - x0, y1 - y0)) if tex.size != (x1 - x0, y1 - y0) else tex, (x0, y0), mask)
    if edge:
        _draw_shape(ImageDraw.Draw(big), shape, (x0, y0, x1, y1), 0, 0, outline=edge + (255,), width=width * SCALE)


def _soft_shadow(big, draw, blur, strength=110):
    """A soft dark shadow of what draw paints (with fill 255 on a grey layer, canvas units),
    blurred by blur px, strength its darkest alpha."""
    from PIL import Image
    part, box = _drawn_part(big.size, "L", draw, blur)
    if part is None:
        return
    alpha = part.filter(ImageFilter.GaussianBlur(blur)).point(lambda a: a * strength // 255)
    shadow = Image.new("RGBA", alpha.size, (20, 10, 4, 0))
    shadow.putalpha(alpha)
    part = big.crop(box)
    part.alpha_composite(shadow)
    big.paste(part, box[:2])


def _grain(big, box, wood, rnd, across=True, gap=9):
    """Wood grain in box (canvas units): thin wavy lines a shade darker, along x when across."""
    from PIL import Image
    x0, y0, x1, y1 = (int(v) for v in box)
    layer = Image.new("RGBA", (x1 - x0, y1 - y0), (0, 0, 0, 0))
    dr = ImageDraw.Draw(layer)
    s = SCALE
    length, span = (x1 - x0, y1 - y0) if across else (y1 - y0, x1 - x0)
    for k in range(int(gap * s * 0.6), span, int(gap * s)):
        off = k + rnd.randrange(-2, 3) * s
        phase, amp = rnd.random() * 6, rnd.uniform(0.6, 1.6) * s
        pts = [(t, off + math.sin(t / (22.0 * s) + phase) * amp) for t in range(0, length + 4 * s, 4 * s)]
        if not across:
            pts = [(y, x) for x, y in pts]
        dr.line(pts, fill=kit.shade(wood, 0.72) + (120,), width=s)
    knot = (rnd.randrange(length), rnd.randrange(span))
    if not across:
        knot = knot[::-1]
    dr.ellipse((knot[0] - 3 * s, knot[1] - 2 * s, knot[0] + 3 * s, knot[1] + 2 * s), outline=kit.shade(wood, 0.65) + (140,),
               width=s)
    part = big.crop((x0, y0, x1, y1))
    keep = part.getchannel("A")
    part.alpha_composite(layer)
    part.putalpha(keep)
    big.paste(part, (x0, y0))


def _rim_light(big, box, radius, colour, width=2):
    """A thin light line along the top and the left of a box (canvas units): its lit edge."""
    from PIL import Image
    s = SCALE
    x0, y0, x1, y1 = box
    layer = Image.new("RGBA", big.size, (0, 0, 0, 0))
    dr = ImageDraw.Draw(layer)
    inset = width * s + s
    dr.arc((x0 + inset, y0 + inset, x0 + inset + 2 * radius, y0 + inset + 2 * radius), 180, 270,
           fill=colour + (150,), width=width * s)
    dr.line((x0 + inset + radius, y0 + inset, x1 - inset - radius, y0 + inset), fill=colour + (150,), width=width * s)
    dr.line((x0 + inset, y0 + inset + radius, x0 + inset, y1 - inset - radius), fill=colour + (110,), width=width * s)
    big.alpha_composite(layer)


def hub(d, what):
    """Sprite slot 18: animation 0 the camp (480 x 800, origin at its top-left): a wardrobe of
    characters, a book stand, a chart board, a chest and a trophy shelf where the hub's five
    spots are, each inside its spot's box. Lit from the top left: each body graded from light
    to dark, with a lit edge, a darker rim, grain on the wood and a soft shadow on the wall or
    the floor."""
    from PIL import Image
    b = kit.Builder(what)
    wall, floor = kit.rgb(d["wall"], what), kit.rgb(d["floor"], what)
    accent = kit.rgb(d["accent"], what)
    rnd = random.Random(18)
    img = Image.new("RGBA", (480, 800), wall + (255,))
    dr = ImageDraw.Draw(img)
    for y in range(0, 520, 8):
        dr.rectangle((0, y, 480, y + 8), fill=kit.mix(kit.shade(wall, 0.7), wall, y / 520) + (255,))
    for x in range(0, 480, 60):
        dr.line((x, 0, x, 520), fill=kit.shade(wall, 0.8) + (255,), width=3)
    for y in range(520, 800, 40):
        dr.rectangle((0, y, 480, y + 40), fill=kit.shade(floor, 1.0 - (y - 520) / 1400) + (255,))
        dr.line((0, y, 480, y), fill=kit.shade(floor, 0.6) + (255,), width=2)
    big = kit.canvas(480, 800)
    bd = ImageDraw.Draw(big)
    s = SCALE
    wood = (150, 96, 52)
    dark_wood = kit.shade(wood, 0.45)
    gold = (240, 196, 60)
    gold_ramp = [(0, kit.shade(gold, 0.7)), (0.28, kit.shade(gold, 1.3)), (0.45, gold), (1, kit.shade(gold, 0.5))]

    def box(x0, y0, x1, y1):
        return (x0 * s, y0 * s, x1 * s, y1 * s)

    # Spot 0 (360, 230, 100, 220): the characters' wardrobe with a mirror.
    _soft_shadow(big, lambda m: m.rounded_rectangle(box(370, 240, 456, 446), 10 * s, fill=255), 3 * s)
    _body(big, ("rect", 8 * s), box(364, 240, 452, 444), _lit(88 * s, 204 * s, wood), dark_wood, 3)
    _grain(big, box(368, 244, 448, 440), wood, rnd, across=False, gap=11)
    _body(big, ("rect", 5 * s), box(361, 232, 455, 248), _texture(94 * s, 16 * s, [(0, kit.shade(wood, 1.4)), (1, kit.shade(wood, 0.75))]),
          dark_wood, 2)
    _body(big, ("rect", 3 * s), box(368, 438, 382, 448), _lit(14 * s, 10 * s, dark_wood, 1.6, 0.8))
    _body(big, ("rect", 3 * s), box(434, 438, 448, 448), _lit(14 * s, 10 * s, dark_wood, 1.6, 0.8))
    bd.line((408 * s, 250 * s, 408 * s, 436 * s), fill=dark_wood + (255,), width=2 * s)
    for x0 in (372, 414):
        px0, px1 = x0 * s, (x0 + 30) * s
        bd.rounded_rectangle((px0, 352 * s, px1, 428 * s), 3 * s, outline=kit.shade(wood, 0.6) + (255,), width=2 * s)
        bd.line((px0 + 2 * s, 428 * s - s, px1 - s, 428 * s - s), fill=kit.shade(wood, 1.35) + (255,), width=s)
        bd.line((px1 - s, 354 * s, px1 - s, 428 * s - s), fill=kit.shade(wood, 1.25) + (255,), width=s)
    for x in (402, 414):
        kit.ball(big, x * s, 392 * s, 3.5 * s, gold)
    _body(big, ("ellipse",), box(374, 252, 442, 344), _texture(68 * s, 92 * s, gold_ramp, across=True), kit.shade(gold, 0.45), 1)
    glass = (170, 205, 232)
    _body(big, ("ellipse",), box(380, 258, 436, 338), _lit(56 * s, 80 * s, glass, 1.3, 0.7), kit.shade(gold, 0.4), 1)
    kit.ball(big, 408 * s, 302 * s, 19 * s, accent)
    shine = Image.new("RGBA", big.size, (0, 0, 0, 0))
    sd = ImageDraw.Draw(shine)
    sd.polygon([(388 * s, 300 * s), (412 * s, 262 * s), (420 * s, 266 * s), (394 * s, 312 * s)], fill=(255, 255, 255, 110))
    sd.polygon([(398 * s, 318 * s), (426 * s, 274 * s), (430 * s, 280 * s), (402 * s, 324 * s)], fill=(255, 255, 255, 70))
    mask = Image.new("L", big.size, 0)
    ImageDraw.Draw(mask).ellipse(box(381, 259, 435, 337), fill=255)
    shine.putalpha(Image.composite(shine.getchannel("A"), mask, mask))
    big.alpha_composite(shine)
    _rim_light(big, box(364, 240, 452, 444), 6 * s, kit.shade(wood, 1.6))

    # Spot 1 (0, 396, 116, 150): the book stand, an open book on a little cabinet.
    _soft_shadow(big, lambda m: m.ellipse(box(12, 532, 110, 546), fill=255), 3 * s, 130)
    _soft_shadow(big, lambda m: m.rectangle(box(26, 472, 102, 538), fill=255), 3 * s, 90)
    _body(big, ("rect", 3 * s), box(20, 472, 96, 540), _lit(76 * s, 68 * s, wood), dark_wood, 2)
    _grain(big, box(23, 476, 93, 536), wood, rnd, across=True, gap=8)
    bd.rounded_rectangle(box(28, 484, 88, 530), 3 * s, outline=kit.shade(wood, 0.6) + (255,), width=2 * s)
    bd.line((30 * s, 529 * s, 87 * s, 529 * s), fill=kit.shade(wood, 1.3) + (255,), width=s)
    _body(big, ("rect", 2 * s), box(14, 464, 102, 474), _texture(88 * s, 10 * s, [(0, kit.shade(wood, 1.35)), (1, kit.shade(wood, 0.7))]),
          dark_wood, 1)
    paper = (244, 238, 220)
    left = [(10 * s, 462 * s), (18 * s, 440 * s), (40 * s, 432 * s), (58 * s, 440 * s), (58 * s, 466 * s), (36 * s, 459 * s)]
    right = [(58 * s, 440 * s), (76 * s, 432 * s), (98 * s, 440 * s), (106 * s, 462 * s), (80 * s, 459 * s), (58 * s, 466 * s)]
    _soft_shadow(big, lambda m: m.polygon([(x + 3 * s, y + 3 * s) for x, y in left + right], fill=255), 2 * s, 90)
    _body(big, ("poly", left), box(10, 432, 58, 466),
          _texture(48 * s, 34 * s, [(0, kit.shade(paper, 1.05)), (0.8, paper), (1, kit.shade(paper, 0.8))], across=True),
          kit.shade(paper, 0.5), 1)
    _body(big, ("poly", right), box(58, 432, 106, 466),
          _texture(48 * s, 34 * s, [(0, kit.shade(paper, 0.72)), (0.25, kit.shade(paper, 0.92)), (1, kit.shade(paper, 0.86))], across=True),
          kit.shade(paper, 0.5), 1)
    ink = (130, 120, 110, 255)
    for k in range(4):
        y = 444 + 5 * k
        bd.line((22 * s, (y + 1) * s, 52 * s, (y + 3) * s), fill=ink, width=s)
        bd.line((64 * s, (y + 3) * s, 94 * s, (y + 1) * s), fill=ink, width=s)
    bd.polygon([(56 * s, 462 * s), (62 * s, 462 * s), (62 * s, 476 * s), (59 * s, 472 * s), (56 * s, 476 * s)],
               fill=accent + (255,), outline=kit.shade(accent, 0.5) + (255,))

    # Spot 2 (76, 568, 118, 162): the chart board on its easel.
    _soft_shadow(big, lambda m: m.ellipse(box(84, 718, 190, 730), fill=255), 3 * s, 120)
    _soft_shadow(big, lambda m: m.rectangle(box(86, 578, 192, 686), fill=255), 3 * s, 90)
    leg = kit.shade(wood, 0.75)
    for x0, x1 in ((100, 90), (170, 180)):
        bd.line((x0 * s, 676 * s, x1 * s, 726 * s), fill=kit.shade(leg, 0.55) + (255,), width=6 * s)
        bd.line((x0 * s - s, 676 * s, x1 * s - s, 726 * s), fill=leg + (255,), width=3 * s)
    bd.line((135 * s, 680 * s, 136 * s, 716 * s), fill=kit.shade(leg, 0.5) + (255,), width=4 * s)
    _body(big, ("rect", 4 * s), box(80, 572, 190, 682), _lit(110 * s, 110 * s, wood), dark_wood, 2)
    _body(big, ("rect", 2 * s), box(87, 579, 183, 675), _lit(96 * s, 96 * s, (240, 240, 232), 1.06, 0.86),
          kit.shade(wood, 0.5), 1)
    bd.line((91 * s, 671 * s, 180 * s, 671 * s), fill=(120, 120, 130, 255), width=s)
    for i, hgt in enumerate((40, 70, 55, 90)):
        colour = accent if i % 2 else (80, 140, 220)
        x0 = 94 + 22 * i
        _soft_shadow(big, lambda m, x0=x0, hgt=hgt: m.rectangle(box(x0 + 3, 670 - hgt + 2, x0 + 19, 670), fill=255), s, 80)
        _body(big, ("rect", s), box(x0, 670 - hgt, x0 + 16, 670),
              _texture(16 * s, hgt * s, [(0, kit.shade(colour, 1.3)), (0.45, colour), (1, kit.shade(colour, 0.6))], across=True),
              kit.shade(colour, 0.5), 1)
    _rim_light(big, box(80, 572, 190, 682), 3 * s, kit.shade(wood, 1.6))

    # Spot 3 (252, 598, 218, 92): the chest of collectibles, its bubbles on the lid.
    _soft_shadow(big, lambda m: m.rounded_rectangle(box(262, 666, 466, 688), 10 * s, fill=255), 3 * s, 130)
    _body(big, ("rect", 6 * s), box(262, 628, 460, 684), _lit(198 * s, 56 * s, kit.shade(wood, 1.05)), dark_wood, 3)
    _grain(big, box(266, 634, 456, 680), wood, rnd, across=True, gap=9)
    _body(big, ("rect", 12 * s), box(258, 610, 464, 636),
          _texture(206 * s, 26 * s, [(0, kit.shade(wood, 1.5)), (0.4, kit.shade(wood, 1.2)), (1, kit.shade(wood, 0.7))]),
          dark_wood, 3)
    _grain(big, box(264, 616, 458, 630), wood, rnd, across=True, gap=7)
    iron = (110, 104, 100)
    for x0 in (282, 430):
        _body(big, ("rect", 2 * s), box(x0, 610, x0 + 12, 684), _texture(12 * s, 74 * s, [(0, kit.shade(iron, 1.5)), (0.4, iron), (1, kit.shade(iron, 0.5))],
                                                                         across=True), kit.shade(iron, 0.4), 1)
        for y in (618, 646, 672):
            kit.ball(big, (x0 + 6) * s, y * s, 2.2 * s, kit.shade(iron, 1.3))
    _body(big, ("rect", 3 * s), box(348, 624, 374, 652), _lit(26 * s, 28 * s, gold, 1.35, 0.55), kit.shade(gold, 0.4), 1)
    bd.ellipse(box(358, 632, 364, 638), fill=(40, 26, 14, 255))
    bd.polygon([(359.5 * s, 636 * s), (362.5 * s, 636 * s), (363 * s, 645 * s), (359 * s, 645 * s)], fill=(40, 26, 14, 255))
    bd.line((351 * s, 627 * s, 370 * s, 627 * s), fill=(255, 250, 220, 200), width=s)
    for i, c in enumerate(((230, 70, 60), (80, 200, 90), (70, 130, 230))):
        x = (318 + 44 * i) * s
        _soft_shadow(big, lambda m, x=x: m.ellipse((x - 8 * s, 611 * s, x + 11 * s, 617 * s), fill=255), s, 120)
        kit.ball(big, x, 607 * s, 8.5 * s, c)
    _rim_light(big, box(258, 610, 464, 636), 10 * s, kit.shade(wood, 1.7))

    # Spot 4 (196, 200, 116, 196): the trophy on its shelf.
    _soft_shadow(big, lambda m: m.polygon([(202 * s, 384 * s), (310 * s, 384 * s), (304 * s, 394 * s), (206 * s, 394 * s)], fill=255),
                 2 * s, 120)
    _soft_shadow(big, lambda m: m.polygon([(228 * s, 244 * s), (292 * s, 244 * s), (280 * s, 314 * s), (256 * s, 318 * s),
                                           (264 * s, 354 * s), (288 * s, 356 * s), (288 * s, 376 * s), (236 * s, 376 * s)], fill=255),
                 4 * s, 80)
    _body(big, ("rect", 2 * s), box(198, 372, 310, 378), _texture(112 * s, 6 * s, [(0, kit.shade(wood, 1.45)), (1, kit.shade(wood, 1.15))]))
    _body(big, ("rect", 2 * s), box(198, 377, 310, 388), _lit(112 * s, 11 * s, wood, 1.1, 0.6), dark_wood, 1)
    _grain(big, box(200, 378, 308, 387), wood, rnd, across=True, gap=5)
    for x in (214, 294):
        bd.polygon([((x - 4) * s, 388 * s), ((x + 4) * s, 388 * s), (x * s, 395 * s)], fill=kit.shade(wood, 0.6) + (255,))
    plinth = (70, 44, 30)
    _body(big, ("rect", 2 * s), box(226, 354, 282, 372), _lit(56 * s, 18 * s, plinth, 1.6, 0.7), kit.shade(plinth, 0.5), 1)
    _body(big, ("rect", s), box(240, 358, 268, 367), _lit(28 * s, 9 * s, gold, 1.3, 0.6))
    _body(big, ("poly", [(236 * s, 354 * s), (272 * s, 354 * s), (264 * s, 344 * s), (244 * s, 344 * s)]), box(236, 344, 272, 354),
          _texture(36 * s, 10 * s, gold_ramp, across=True), kit.shade(gold, 0.45), 1)
    _body(big, ("rect", s), box(248, 308, 260, 346), _texture(12 * s, 38 * s, gold_ramp, across=True), kit.shade(gold, 0.45), 1)
    for side in (-1, 1):
        cx = 254 + side * 34
        bd.arc(((cx - 14) * s, 250 * s, (cx + 14) * s, 286 * s), 270 if side > 0 else 90, 90 if side > 0 else 270,
               fill=kit.shade(gold, 0.5) + (255,), width=6 * s)
        bd.arc(((cx - 14) * s, 250 * s, (cx + 14) * s, 286 * s), 270 if side > 0 else 90, 90 if side > 0 else 270,
               fill=kit.shade(gold, 1.05 if side < 0 else 0.8) + (255,), width=3 * s)
    cup = [(220 * s, 242 * s), (288 * s, 242 * s), (284 * s, 270 * s), (272 * s, 300 * s), (258 * s, 310 * s), (250 * s, 310 * s),
           (236 * s, 300 * s), (224 * s, 270 * s)]
    _body(big, ("poly", cup), box(220, 242, 288, 310), _texture(68 * s, 68 * s, gold_ramp, across=True), kit.shade(gold, 0.45), 1)
    _body(big, ("ellipse",), box(220, 236, 288, 248), _lit(68 * s, 12 * s, kit.shade(gold, 0.6), 0.8, 1.3), kit.shade(gold, 0.45), 1)
    trophy_shine = Image.new("RGBA", big.size, (0, 0, 0, 0))
    td = ImageDraw.Draw(trophy_shine)
    td.polygon([(232 * s, 250 * s), (240 * s, 250 * s), (244 * s, 290 * s), (238 * s, 286 * s)], fill=(255, 255, 240, 170))
    td.line((251 * s, 314 * s, 251 * s, 340 * s), fill=(255, 255, 240, 130), width=s)
    for cx, cy, r in ((236, 256, 7), (276, 346, 4)):
        td.polygon([(cx * s, (cy - r) * s), ((cx + r * 0.22) * s, (cy - r * 0.22) * s), ((cx + r) * s, cy * s),
                    ((cx + r * 0.22) * s, (cy + r * 0.22) * s), (cx * s, (cy + r) * s), ((cx - r * 0.22) * s, (cy + r * 0.22) * s),
                    ((cx - r) * s, cy * s), ((cx - r * 0.22) * s, (cy - r * 0.22) * s)], fill=(255, 255, 255, 230))
    big.alpha_composite(trophy_shine)
    kit.ball(big, 254 * s, 276 * s, 9 * s, accent)
    img.alpha_composite(kit.down(big))
    b.frame(b.picture(img, 0, 0))
    b.anim([(0, 1)])
    return b.build()


NEEDS = {
    "map_marks": {"frames": 60, "anims": 83},
    "map_held": {"frames": 4, "anims": 4},
    "map_pages_tall": {"frames": 10, "anims": 10},
    "map_pages_wide": {"frames": 2, "anims": 2},
    "world_map": {"frames": 79, "anims": 40},
    "choice_frame": {"frames": 3, "anims": 4},
    "hub": {"frames": 1, "anims": 1},
}

PAINTERS = {
    "map_marks": map_marks,
    "map_held": map_held,
    "map_pages_tall": map_pages_tall,
    "map_pages_wide": map_pages_wide,
    "world_map": world_map,
    "choice_frame": choice_frame,
    "hub": hub,
}


def check_needs(spr, name, what):
    need = NEEDS[name]
    if len(spr.frames) < need["frames"] or len(spr.anims) < need["anims"]:
        raise ContentError(f"{what}: {len(spr.frames)} frames, {len(spr.anims)} animations; the "
                           f"maps read {need['frames']} and {need['anims']}")
    if name == "map_marks":
        for k in range(KINDS):
            panel = spr.anims[7 * k + 38][0].frame
            if not spr.frames[panel].rects:
                raise ContentError(f"{what}: the play panel of node kind {k} has no rectangle")
    if name == "world_map" and len(spr.frames[0].rects) < 16:
        raise ContentError(f"{what}: frame 0 needs the 16 rectangles of the worlds")
    if name == "choice_frame" and not spr.frames[spr.anims[3][0].frame].rects:
        raise ContentError(f"{what}: animation 3 carries the cell frame's size")


def build_map_sprite(defn, name, what):
    """(entry bytes, check) of the map sprite name from the source defn (content/screens/maps.toml)."""
    if name not in PAINTERS:
        raise ContentError(f"{what}: unknown map sprite {name!r} ({', '.join(PAINTERS)})")
    table = "map_pages" if name.startswith("map_pages") else name
    section = defn.get(table)
    if not isinstance(section, dict):
        raise ContentError(f"{what}: the source has no [{table}] table")
    if name in ("map_marks", "map_held", "world_map"):
        section = dict(defn.get("figure", {}), **section)
    spr, data = PAINTERS[name](section, f"{what} ({name})")
    check_needs(spr, name, f"{what} ({name})")

    def check(read, spr=spr):
        sprite.check_read_back(spr, read, f"{what} ({name})")
    return data, check
