"""The decorations of the moving clusters (level sprites, pack #95), painted as DrawnSprites.

One source (content/sprites/bunch_decor.toml) holds a table per sprite; a manifest entry picks
one with `sprite = "<table>"`, and the table's `recipe` names its painter here:

    chains       slot 26: the fixing under the ceiling (frame 0, rectangle 0 its box), the beam
                 (2), the chain link (3) and the hook above a cluster (4, drawn above its
                 origin); animations 0 and 1 the two ends of a scales beam, 4 the hook
    ring         slot 41: the wreath round a ring cluster's anchor; animation 0 its loop, 1 its
                 end; rectangle 0 (the ring actors) and 1 (the cluster's origin) on the anchor
    ring_slots   slot 42: the six slots round the anchor, tinted (palette 0 plain, k + 1 colour
                 k); animations d (slot d empty), 7 + d (filled), 14 + d (its end)
    rings        slot 43: the vine a growing-rings cluster hangs from; frame 1 is the vine
                 alone and its height is where the anchor hangs (rectangle 0); animations 0 (a
                 shot landed), 1 (loop), 2 (end)
    sign_figure  slot 44: the figure that carries a row down with its sign; looks 1 and 2 as
                 animations 0..8 and 9..17 (stage loops 0..5, the start, the landing, the
                 wrong shot), 21 and 22 the balloon above it; rectangle 0 its body (what it
                 knocks bubbles with)
    sign_post    slot 51: the post the sign sits on (rectangle 0), to the right of the figure in
                 animation 0 and to its left in 1
    carrier      slot 45: the figure at a screen edge holding a cluster in its hand (rectangle 0,
                 the cluster's origin), its body, head and arm as rectangles 1, 2 and 3; left
                 figure animations 0..7 (throws 0..2, pose loops 3..5, pushed back 6, cheering
                 7), the right figure 8..15 mirrored; during a throw the hand swings over the
                 figure's head to the far side of it and back, which releases the held bubble
"""

import math

from . import paint
from ..errors import ContentError
from .drawn import DrawnSprite

CELL_DX = 37
ROW_DY = 33


def _rgb(value, what):
    if not (isinstance(value, str) and len(value) == 7 and value[0] == "#"):
        raise ContentError(f"{what}: colour {value!r} is not #rrggbb")
    return tuple(int(value[k:k + 2], 16) for k in (1, 3, 5))


def _colour(defn, key, default, what):
    return _rgb(defn.get(key, default), f"{what} {key}")


def _time(defn, what, key="step", default=2):
    t = defn.get(key, default)
    if not isinstance(t, int) or not 1 <= t <= 255:
        raise ContentError(f"{what}: {key} must be a frame count 1..255")
    return t


def _piece(img, x, y, *rest):
    """A picture painted on a supersampled canvas, reduced, placed with its corner at (x, y)."""
    return (paint.reduce(img),) + (x, y) + rest


def _cell(d):
    """The offset of the cell next to (0, 0) in hex direction d."""
    dx = (1, 1, 0, -1, -1, 0)[d]
    dy = (0, -1, -1, 0, 1, 1)[d]
    return ((2 * dx + dy) * CELL_DX / 2, -dy * ROW_DY)


# ---- slot 26: chains, beam and hook ----

def build_chains(defn, what):
    metal = _colour(defn, "metal", "#9aa4b2", what)
    wood = _colour(defn, "wood", "#8a5a2b", what)
    s = DrawnSprite("chains")
    dark = paint.darker(metal, 0.45) + (255,)

    def fixing(flip):
        img = paint.canvas(24, 20)
        img = paint.polygon(img, [(1, 0), (23, 0), (17, 8), (15, 19), (9, 19), (7, 8)], metal + (255,), dark, 1.2)
        img = paint.ring(img, 12, 14, 3.2, 1.6, dark)
        img = paint.highlight(img, 8 if not flip else 16, 4, 5, 0.8)
        return _piece(img, -12, 0)

    def beam():
        img = paint.canvas(16, 10)
        img = paint.polygon(img, [(0, 0), (16, 0), (16, 10), (0, 10)], wood + (255,))
        img = paint.line(img, [(0, 1), (16, 1)], paint.lighter(wood, 0.3) + (255,), 1.2)
        img = paint.line(img, [(0, 9), (16, 9)], paint.darker(wood, 0.4) + (255,), 1.2)
        img = paint.line(img, [(8, 3), (8, 7)], paint.darker(wood, 0.3) + (255,), 1.0)
        return _piece(img, 0, 0)

    def link():
        img = paint.canvas(10, 12)
        img = paint.ring(img, 5, 6, 3.6, 1.8, dark)
        img = paint.ring(img, 5, 6, 3.6, 0.9, metal + (255,))
        return _piece(img, -5, 0)

    def hook():
        img = paint.canvas(22, 24)
        img = paint.ring(img, 11, 5, 4, 2.0, dark)
        img = paint.line(img, [(11, 9), (11, 16)], dark, 3.2)
        img = paint.line(img, [(11, 9), (11, 16)], metal + (255,), 1.6)
        img = paint.line(img, [(3, 23), (6, 17), (16, 17), (19, 23)], dark, 3.2)
        img = paint.line(img, [(3, 23), (6, 17), (16, 17), (19, 23)], metal + (255,), 1.6)
        return _piece(img, -11, -24)

    f0 = s.frame([fixing(False)], [(-12, 0, 24, 20)])
    f1 = s.frame([fixing(True)], [(-12, 0, 24, 20)])
    f2 = s.frame([beam()])
    f3 = s.frame([link()])
    f4 = s.frame([hook()])
    s.set_anim(0, [(f0, 1)])
    s.set_anim(1, [(f1, 1)])
    s.set_anim(2, [(f2, 1)])
    s.set_anim(3, [(f3, 1)])
    s.set_anim(4, [(f4, 1)])
    return s


# ---- slot 41: the ring wreath ----

def build_ring(defn, what):
    gold = _colour(defn, "gold", "#d9a637", what)
    leaf = _colour(defn, "leaf", "#3f9a4a", what)
    t = _time(defn, what)
    s = DrawnSprite("ring")
    size, c = 140, 70
    rects = [(0, 0, 1, 1), (0, 0, 1, 1)]

    def wreath(turn, scale=1.0, alpha=1.0):
        img = paint.canvas(size, size)
        r = 60 * scale
        img = paint.ring(img, c, c, r, 4.0 * scale, paint.darker(gold, 0.35) + (255,))
        img = paint.ring(img, c, c, r, 2.2 * scale, gold + (255,))
        for k in range(12):
            a = math.radians(k * 30 + turn)
            x, y = c + r * math.cos(a), c + r * math.sin(a)
            if k % 2:
                img = paint.disc(img, x, y, 3.4 * scale, leaf + (255,))
            else:
                img = paint.sphere(img, x, y, 3.0 * scale, paint.lighter(gold, 0.2), rim=0.5)
        if alpha < 1.0:
            img = paint.fade(img, alpha)
        return _piece(img, -c, -c)

    loop = [s.frame([wreath(turn)], rects) for turn in (0, 10, 20)]
    s.set_anim(0, [(f, t * 2) for f in loop])
    end = [s.frame([wreath(0, 1.0 + 0.15 * k, 1.0 - 0.22 * k)], rects) for k in range(1, 5)]
    s.set_anim(1, [(f, t) for f in end])
    return s


# ---- slot 42: the six slots round a ring's anchor ----

def build_ring_slots(defn, what):
    tints = defn.get("tints", [])
    if len(tints) != 8:
        raise ContentError(f"{what}: give 8 tints (palette 0 plain, 1..7 the colours 0..6)")
    t = _time(defn, what)
    s = DrawnSprite("ring_slots")
    s.tints = [_rgb(v, f"{what} tint {k}") for k, v in enumerate(tints)]

    def socket(d):
        x, y = _cell(d)
        img = paint.canvas(20, 20)
        img = paint.sphere(img, 10, 10, 6.5, (210, 210, 210), rim=0.5)
        return _piece(img, int(x) - 10, int(y) - 10, 0, True)

    def halo(d, grow=0.0, alpha=1.0):
        x, y = _cell(d)
        img = paint.canvas(52, 52)
        img = paint.ring(img, 26, 26, 21 + grow, 2.6, (235, 235, 235, 255))
        if alpha < 1.0:
            img = paint.fade(img, alpha)
        return _piece(img, int(x) - 26, int(y) - 26, 0, True)

    for d in range(6):
        s.set_anim(d, [(s.frame([socket(d)]), t)])
        s.set_anim(7 + d, [(s.frame([halo(d)]), t)])
        s.set_anim(14 + d, [(s.frame([halo(d, 3 * k, 1.0 - 0.3 * k)]), t) for k in range(1, 4)])
    blank = s.frame([])
    for a in (6, 13, 20):
        s.set_anim(a, [(blank, t)])
    return s


# ---- slot 43: the vine of growing rings ----

def build_rings(defn, what):
    stem = _colour(defn, "stem", "#4f8a34", what)
    bloom = _colour(defn, "bloom", "#e85d9a", what)
    height = defn.get("height", 72)
    if not isinstance(height, int) or not 30 <= height <= 200:
        raise ContentError(f"{what}: height must be 30..200 px")
    t = _time(defn, what)
    s = DrawnSprite("rings")
    rects = [(0, height, 1, 1)]

    def vine(sway, alpha=1.0):
        img = paint.canvas(40, height)
        pts = [(20 + sway * math.sin(k / 6 * math.pi) * (k / 12), k * height / 12) for k in range(13)]
        img = paint.line(img, pts, paint.darker(stem, 0.35) + (255,), 4.0)
        img = paint.line(img, pts, stem + (255,), 2.2)
        for k, (x, y) in enumerate(pts[2:11:3]):
            side = -1 if k % 2 else 1
            img = paint.polygon(img, [(x, y), (x + side * 10, y - 4), (x + side * 12, y + 2)],
                              paint.lighter(stem, 0.15) + (255,))
        if alpha < 1.0:
            img = paint.fade(img, alpha)
        return _piece(img, -20, 0)

    def blossom(r, alpha=1.0):
        img = paint.canvas(60, 60)
        for k in range(5):
            a = math.radians(72 * k - 90)
            img = paint.disc(img, 30 + r * math.cos(a), 30 + r * math.sin(a), r * 0.7, bloom + (int(200 * alpha),))
        return _piece(img, -30, height - 30)

    f0 = s.frame([vine(0)], rects)
    f1 = s.frame([vine(0)], rects)  # the vine alone: its height is where the anchor hangs
    f2 = s.frame([vine(2)], rects)
    f3 = s.frame([vine(-2)], rects)
    pulse = [s.frame([blossom(r), vine(0)], rects) for r in (14, 20, 24, 18)]
    wilt = [s.frame([vine(0, a)], rects) for a in (0.75, 0.5, 0.25)]
    s.set_anim(0, [(f, t) for f in pulse])
    s.set_anim(1, [(f1, t * 4), (f2, t * 4), (f0, t * 4), (f3, t * 4)])
    s.set_anim(2, [(f, t) for f in wilt])
    return s


# ---- slot 44: the sign-row figure and its balloon ----

def _face(img, cx, cy, mood, look):
    """Eyes and a mouth; mood 0 calm .. 5 frightened, 6 waving, 7 squashed, 8 angry."""
    ink = (40, 30, 30, 255)
    if mood == 8:
        img = paint.line(img, [(cx - 7, cy - 6), (cx - 2, cy - 4)], ink, 1.4)
        img = paint.line(img, [(cx + 7, cy - 6), (cx + 2, cy - 4)], ink, 1.4)
    eye = 1.6 + (0.25 * mood if mood <= 5 else 0.4)
    for sx in (-4, 4):
        img = paint.disc(img, cx + sx, cy - 2, eye, ink)
    if mood == 7:
        img = paint.line(img, [(cx - 5, cy + 5), (cx + 5, cy + 5)], ink, 1.4)
    elif mood in (6, 0, 1) or mood > 5:
        img = paint.line(img, [(cx - 5, cy + 3), (cx, cy + 6), (cx + 5, cy + 3)], ink, 1.4)
    else:
        r = 1.2 + 0.5 * mood
        img = paint.ring(img, cx, cy + 5, r, 1.2, ink)
    if 3 <= mood <= 5:
        img = paint.disc(img, cx + 10, cy - 4, 1.8, (120, 190, 255, 255))
    return img


def build_sign_figure(defn, what):
    looks = [_colour(defn, "look1", "#f28c38", what), _colour(defn, "look2", "#5aa7e0", what)]
    balloon = [_colour(defn, "balloon1", "#e8433f", what), _colour(defn, "balloon2", "#8e5bd6", what)]
    t = _time(defn, what)
    s = DrawnSprite("sign_figure")
    body_rect = (-24, -70, 48, 52)

    def figure(look, mood, arm_up=0, squash=1.0):
        col = looks[look]
        img = paint.canvas(80, 64)
        cx, cy = 40, 32
        h = 22 * squash
        img = paint.line(img, [(cx - 20, cy + 6), (cx - 34, cy + 20 - arm_up)], paint.darker(col, 0.4) + (255,), 3.0)
        img = paint.line(img, [(cx + 20, cy + 6), (cx + 34, cy + 20 - arm_up)], paint.darker(col, 0.4) + (255,), 3.0)
        img = paint.sphere(img, cx, cy + 22 - h, h, col, rim=0.5)
        img = _face(img, cx, cy + 22 - h, mood, look)
        return _piece(img, -40, -82)

    def top(look):
        img = paint.canvas(64, 70)
        img = paint.line(img, [(20, 52), (30, 69)], (90, 70, 50, 255), 1.2)
        img = paint.line(img, [(44, 52), (34, 69)], (90, 70, 50, 255), 1.2)
        img = paint.sphere(img, 32, 28, 26, balloon[look], rim=0.45)
        return _piece(img, -32, -70)

    for look in (0, 1):
        base = 9 * look
        for stage in range(6):
            wobble = [s.frame([figure(look, stage, a)], [body_rect]) for a in (0, 2)]
            s.set_anim(base + stage, [(wobble[0], t * 3), (wobble[1], t * 3)])
        s.set_anim(base + 6, [(s.frame([figure(look, 6, a)], [body_rect]), t) for a in (0, 8, 14, 8, 0)])
        s.set_anim(base + 7, [(s.frame([figure(look, 7, 0, q)], [body_rect]), t) for q in (0.9, 0.7, 0.6)])
        s.set_anim(base + 8, [(s.frame([figure(look, 8, a)], [body_rect]), t) for a in (0, 10, 18, 4)])
        s.set_anim(21 + look, [(s.frame([top(look)]), t)])
    s.set_anim(18, [(s.frame([figure(0, 0)], [body_rect]), t)])
    s.set_anim(19, [(s.frame([figure(1, 0)], [body_rect]), t)])
    s.set_anim(20, [(s.frame([figure(0, 6)], [body_rect]), t)])
    return s


# ---- slot 51: the sign post ----

def build_sign_post(defn, what):
    wood = _colour(defn, "wood", "#9b6a3c", what)
    t = _time(defn, what)
    s = DrawnSprite("sign_post")
    sign = (52, -96)

    def post():
        img = paint.canvas(80, 80)
        # the stick from the figure's hand up to the board, the board round the sign
        img = paint.line(img, [(4, 76), (52, 28)], paint.darker(wood, 0.4) + (255,), 4.0)
        img = paint.line(img, [(4, 76), (52, 28)], wood + (255,), 2.2)
        img = paint.disc(img, 52, 20, 23, paint.darker(wood, 0.3) + (255,))
        img = paint.disc(img, 52, 20, 20.5, (250, 244, 228, 255))
        return (paint.reduce(img), 0, -116)

    rect = (sign[0] - 1, sign[1] - 1, 2, 2)
    f = s.frame([post()], [rect])
    s.set_anim(0, [(f, t)])
    s.set_anim(1, [(f, t, 0, 0, 1)])  # the same post flipped to the figure's left
    return s


# ---- slot 45: the carrying figure ----

# The hand of the right-side figure (the cluster's origin) during a throw: over the figure's
# head to its far side, then back.
THROW_HAND = [(-190, 0), (-160, -40), (-110, -90), (-50, -120), (10, -100), (-40, -60),
              (-120, -20), (-190, 0)]
HOLD_HAND = (-190, 0)


def build_carrier(defn, what):
    skin = _colour(defn, "skin", "#c98a5a", what)
    cloth = _colour(defn, "cloth", "#3a6fb0", what)
    t = _time(defn, what)
    s = DrawnSprite("carrier")
    shoulder = (-80, -40)

    def body(dx=0, dy=0, mood=0):
        img = paint.canvas(90, 150)
        # canvas corner at (-125, -120): the figure stands at x -80 round the shoulder
        ox, oy = 125 + dx, 120 + dy
        img = paint.polygon(img, [(ox - 70, oy - 40), (ox - 90, oy - 40), (ox - 100, oy + 28),
                                (ox - 60, oy + 28)], cloth + (255,), paint.darker(cloth, 0.4) + (255,), 1.2)
        img = paint.sphere(img, ox - 80, oy - 62, 19, skin, rim=0.5)
        img = _face(img, ox - 84, oy - 62, mood, 0)
        return (paint.reduce(img), -125, -120)

    def arm(hand, dx=0, dy=0):
        sx, sy = shoulder[0] + dx, shoulder[1] + dy
        hx, hy = hand
        x0, y0 = min(sx, hx) - 8, min(sy, hy) - 8
        w, h = abs(sx - hx) + 16, abs(sy - hy) + 16
        img = paint.canvas(int(w), int(h))
        img = paint.line(img, [(sx - x0, sy - y0), (hx - x0, hy - y0)], paint.darker(skin, 0.35) + (255,), 7.0)
        img = paint.line(img, [(sx - x0, sy - y0), (hx - x0, hy - y0)], skin + (255,), 4.6)
        img = paint.disc(img, hx - x0, hy - y0, 5.5, skin + (255,))
        return (paint.reduce(img), int(x0), int(y0))

    def rects(hand, dx=0, dy=0):
        hx, hy = hand
        arm_x = min(hx, shoulder[0] + dx)
        return [(hx - 1, hy - 1, 2, 2), (-100 + dx, -80 + dy, 40, 108), (-100 + dx, -82 + dy, 40, 40),
                (arm_x, min(hy, shoulder[1] + dy) - 6, abs(hx - shoulder[0] - dx) + 2, 12)]

    def frame(hand, dx=0, dy=0, mood=0):
        return s.frame([body(dx, dy, mood), arm(hand, dx, dy)], rects(hand, dx, dy))

    right = {}
    for pose in range(3):
        right[8 + pose] = [(frame(hand, 0, 0, pose), t) for hand in THROW_HAND]
        bob = [frame(HOLD_HAND, 0, y, pose) for y in (0, -1, -2, -1)]
        right[11 + pose] = [(f, t * 2) for f in bob]
    right[14] = [(frame((HOLD_HAND[0] + x, HOLD_HAND[1]), x, 0, 4), t) for x in (6, 12, 14, 10, 4, 0)]
    right[15] = [(frame((HOLD_HAND[0] + 20, HOLD_HAND[1] - y), 0, -y // 4, 6), t)
                 for y in (20, 50, 80, 60, 80, 60)]
    # The left figure mirrors the right one, picture and rectangles alike (the animation
    # frames' horizontal flip).
    for a, steps in right.items():
        s.set_anim(a - 8, [(f, time, 0, 0, 1) for f, time in steps])
        s.set_anim(a, steps)
    return s


RECIPES = {
    "chains": build_chains,
    "ring": build_ring,
    "ring_slots": build_ring_slots,
    "rings": build_rings,
    "sign_figure": build_sign_figure,
    "sign_post": build_sign_post,
    "carrier": build_carrier,
}


def build(defn, what):
    recipe = defn.get("recipe")
    if recipe not in RECIPES:
        raise ContentError(f"{what}: recipe {recipe!r} is not one of {', '.join(RECIPES)}")
    return RECIPES[recipe](defn, what)
