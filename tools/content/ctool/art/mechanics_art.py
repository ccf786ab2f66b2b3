"""The sprites of the level mechanics: the flying figures that walk the waypoint paths and carry
items across the field (sprite 24), the walkers (sprite 49, one palette per colour), the previews
of the announced rows (sprite 40) and the item thrower, whose animations 17 to 22 join the main
menu's arrows in sprite 46.

    recipe = "flyers" | "walkers" | "row_previews"

What the game reads of them, and what `check_needs` enforces: sprite 24 animations 0 and 1
flying left and right (looped), 2 and 3 hit (played once, so they end); sprite 49 seven palettes,
animations 0..5 standing towards a hex direction, 6..11 walking that way, 12 vanishing (once);
sprite 40 frames 0..3 the plain look and 4..7 the big look, growing; sprite 46 animations 17..22
(17 and 20 entering from the left and right edge, 18 and 21 leaving, 19 and 22 hit), each of
finite length with rectangle 0 of every frame the figure's box for the shot's hit test.
Animation times are in the game's 40 ms units.
"""

import math

from PIL import Image

from . import images, paint
from ..errors import ContentError
from .drawn import DrawnSprite

# Screen directions of the six hex directions, clockwise from the right (rows count upward).
HEX_SCREEN = [(37, 0), (18.5, 33), (-18.5, 33), (-37, 0), (-18.5, -33), (18.5, -33)]
THROWER_ANIMS = range(17, 23)


def _rgb(value, what):
    return images.colour(value, what)


def _time(defn, key, what):
    t = defn.get("timing", {}).get(key, 2)
    if not isinstance(t, int) or not 1 <= t <= 255:
        raise ContentError(f"{what}: timing {key} must be 1..255 (40 ms units)")
    return t


# ---- sprite 24: the flyer ----
# The bird flies above its origin; the bubble it carries (another actor at the same place)
# hangs under it.

LIFT = 26   # the bird flies this far above its origin, where the carried bubble hangs


def _flyer(body, wing, beak, wings_up, what):
    """A round bird facing left, 64 x 48 px, its centre at (32, 26), placed LIFT px above the
    origin."""
    w, h = 64, 48
    img = paint.canvas(w, h)
    cx, cy = 32, 26
    wy = -16 if wings_up else 12
    wing_pts = [(cx + 2, cy - 2), (cx + 26, cy + wy), (cx + 12, cy + 6)]
    img = paint.polygon(img, wing_pts, paint.darker(wing, 0.2) + (255,), paint.darker(wing, 0.55) + (255,), 1.2)
    img = paint.sphere(img, cx, cy, 15, body, rim=0.5)
    img = paint.polygon(img, [(cx - 14, cy - 3), (cx - 24, cy + 1), (cx - 14, cy + 5)], beak + (255,),
                      paint.darker(beak, 0.5) + (255,), 1.0)
    img = paint.disc(img, cx - 7, cy - 5, 3.2, (255, 255, 255, 255))
    img = paint.disc(img, cx - 8, cy - 5, 1.6, (20, 20, 30, 255))
    front = [(cx - 4, cy - 1), (cx + 14, cy - 14 if wings_up else cy + 16), (cx + 8, cy + 4)]
    img = paint.polygon(img, front, wing + (255,), paint.darker(wing, 0.5) + (255,), 1.2)
    return paint.reduce(img), -cx, -cy - LIFT


def _dizzy(img, cx, cy):
    for k in range(3):
        a = math.radians(120 * k - 90)
        img = paint.spark(img, cx + 12 * math.cos(a), cy - 20 + 5 * math.sin(a), 4, (255, 230, 90))
    return img


def build_flyers(defn, what):
    body, wing = _rgb(defn["body"], what), _rgb(defn["wing"], what)
    beak = _rgb(defn.get("beak", "#f5a623"), what)
    t_flap, t_hit = _time(defn, "flap", what), _time(defn, "hit", what)
    s = DrawnSprite("flyers")
    left = {}
    right = {}
    for up in (True, False):
        img, x, y = _flyer(body, wing, beak, up, what)
        left[up] = s.frame([(img, x, y)])
        right[up] = s.frame([(img.transpose(Image.Transpose.FLIP_LEFT_RIGHT), -img.width - x, y)])
    s.set_anim(0, [(left[True], t_flap), (left[False], t_flap)])
    s.set_anim(1, [(right[True], t_flap), (right[False], t_flap)])
    # Hit: the bird tumbles once round and sees stars.
    for anim, flip in ((2, False), (3, True)):
        steps = []
        for k in range(6):
            img, x, y = _flyer(body, wing, beak, k % 2 == 0, what)
            if flip:
                img = img.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
            big = Image.new("RGBA", (80, 80), (0, 0, 0, 0))
            big.paste(img, (40 - img.width // 2, 40 - img.height // 2), img)
            turned = big.rotate(-60 * k if flip else 60 * k, resample=Image.Resampling.BICUBIC)
            stars = paint.reduce(_dizzy(paint.canvas(80, 80), 40, 40))
            steps.append((s.frame([(turned, -40, -40 - LIFT), (stars, -40, -40 - LIFT)]), t_hit))
        s.set_anim(anim, steps)
    return s


# ---- sprite 49: the walkers ----

def _walker(direction, step, scale, what):
    """The walker, 30 x 34 px, standing on a bubble's centre: grey body (tinted by the palette),
    white eyes looking towards the direction; step lifts it for the walk."""
    w, h = 30, 34
    img = paint.canvas(w, h)
    cx, cy = w / 2, 20 - (3 if step else 0)
    r = 11 * scale
    if r < 1:
        return None
    tint_layer = paint.sphere(paint.canvas(w, h), cx, cy, r, (215, 215, 215), rim=0.5)
    feet = paint.canvas(w, h)
    if scale >= 1:
        for dx in (-5, 5):
            lift = 2 if step and dx > 0 else 0
            feet = paint.disc(feet, cx + dx, cy + r - 1 - lift, 3.2, (60, 50, 40, 255))
    eyes = paint.canvas(w, h)
    if direction is not None and scale >= 0.5:
        ex, ey = HEX_SCREEN[direction]
        n = math.hypot(ex, ey)
        ox, oy = 2.2 * ex / n, 2.2 * ey / n
        for dx in (-4, 4):
            eyes = paint.disc(eyes, cx + dx * scale, cy - 3 * scale, 3.4 * scale, (255, 255, 255, 255))
            eyes = paint.disc(eyes, cx + dx * scale + ox, cy - 3 * scale + oy, 1.7 * scale, (20, 20, 30, 255))
    x, y = -int(cx), -30
    return [(paint.reduce(feet), x, y), (paint.reduce(tint_layer), x, y, 0, True), (paint.reduce(eyes), x, y)]


def build_walkers(defn, what):
    tints = defn.get("tints", [])
    if len(tints) != 7:
        raise ContentError(f"{what}: give the 7 walker colours (palette c is colour c)")
    t_step, t_vanish = _time(defn, "step", what), _time(defn, "vanish", what)
    s = DrawnSprite("walkers")
    s.tints = [_rgb(t, f"{what} tint {k}") for k, t in enumerate(tints)]
    for d in range(6):
        s.set_anim(d, [(s.frame(_walker(d, False, 1.0, what)), 1)])
    for d in range(6):
        s.set_anim(6 + d, [(s.frame(_walker(d, k % 2 == 1, 1.0, what)), t_step) for k in range(4)])
    s.set_anim(12, [(s.frame(_walker(None, False, k, what)), t_vanish) for k in (0.8, 0.6, 0.4, 0.2)])
    return s


# ---- sprite 40: the row previews ----

def build_row_previews(defn, what):
    glass = _rgb(defn["glass"], what)
    big = _rgb(defn["big"], what)
    s = DrawnSprite("row_previews")
    for look, rgb in ((0, glass), (1, big)):
        for k in range(4):
            d = 37 * (0.5 + k / 6)              # half size at frame 0 to full size at frame 3
            box = int(math.ceil(d)) + 4
            img = paint.canvas(box, box)
            c = box / 2
            img = paint.sphere(img, c, c, d / 2, rgb, alpha=0.55, rim=0.6)
            img = paint.ring(img, c, c, d / 2 - 0.8, 1.4, paint.lighter(rgb, 0.5) + (230,))
            if look:
                img = paint.ring(img, c, c, d / 4, 1.6, (255, 255, 255, 220))
            s.frame([(paint.reduce(img), -box // 2, -box // 2)])
    s.set_anim(0, [(0, 1)])
    return s


RECIPES = {"flyers": build_flyers, "walkers": build_walkers, "row_previews": build_row_previews}


# ---- sprite 46: the item thrower (added to the menu arrows' builder) ----

def _thrower(body, belly, throwing, what):
    """A round figure 70 x 96 px facing left, standing on the origin's height, its body centre
    40 px left of the origin (the screen edge it steps in from)."""
    w, h = 96, 100
    img = paint.canvas(w, h)
    cx, cy = 52, 58
    img = paint.sphere(img, cx, cy, 28, body, rim=0.5)
    img = paint.sphere(img, cx - 4, cy + 6, 16, belly, gloss=0.3, rim=0.3)
    img = paint.sphere(img, cx - 2, cy - 36, 16, body, rim=0.5)
    for dx in (-8, 2):
        img = paint.disc(img, cx - 4 + dx, cy - 38, 3.6, (255, 255, 255, 255))
        img = paint.disc(img, cx - 5 + dx, cy - 38, 1.8, (20, 20, 30, 255))
    arm = [(cx - 20, cy - 6), (cx - 40, cy - 20 if throwing else cy + 4)]
    img = paint.line(img, arm, paint.darker(body, 0.3) + (255,), 7)
    return paint.reduce(img), -(cx + 40), -(cy + 28)


def add_thrower(b, d, what):
    """Adds the thrower's frames and animations 17..22 to the sprite builder b of sprite 46
    (whose animations 0..16 are the menu arrows)."""
    from ..formats import sprite
    if len(b.anims) != 17:
        raise ContentError(f"{what}: the thrower's animations follow the 17 arrows")
    body, belly = _rgb(d["thrower"], what), _rgb(d["thrower_belly"], what)

    def frames(throwing, offsets, flip):
        out = []
        img, x, y = _thrower(body, belly, throwing, what)
        if flip:
            img = img.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
            x = -img.width - x
        placed = b.picture(img, 0, 0)
        for dx in offsets:
            ox = -dx if flip else dx
            modules = [sprite.FrameModule(fm.module, fm.x + x + ox, fm.y + y) for fm in placed]
            box = (x + ox + 10, y + 10, img.width - 20, img.height - 12)
            out.append(b.frame(modules, [box]))
        return out

    for flip in (True, False):            # 17..19 from the left edge, 20..22 from the right
        enter = frames(False, (90, 60, 30, 10, 0), flip) + frames(True, (0,), flip)
        leave = frames(False, (0, 10, 30, 60, 90, 120), flip)
        hit = frames(False, (4, -4, 4, -4, 0), flip)
        b.anim([(f, 2) for f in enter])
        b.anim([(f, 2) for f in leave])
        b.anim([(f, 2) for f in hit])


def check_thrower(spr, what):
    for a in THROWER_ANIMS:
        if a >= len(spr.anims) or not spr.anims[a]:
            raise ContentError(f"{what}: the thrower's animation {a} is missing")
        for af in spr.anims[a]:
            if not spr.frames[af.frame].rects:
                raise ContentError(f"{what}: a frame of the thrower's animation {a} has no box")
