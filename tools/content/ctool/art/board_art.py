"""The drawn sprites of the bubble board: bubbles, the look-change overlay, pop bursts, wall
hits, the hook of hanging clusters, the field frame, the launcher and the aim-guide dots. Each
is built by a recipe from a source (TOML) under content/sprites/ that names its colours, sizes
and animation timings:

    recipe = "bubbles"           bubbles | overlay | pops | wall_hits | hook | field_frame |
                                 launcher | aim_dots
    ...                          the recipe's settings (see the source files)

Frames are placed so that the sprite's origin is where the game puts the actor or paints the
frame: a bubble's centre, the edge point of a wall hit, a hanging cluster's anchor, the
screen's top-left corner for the field frame. Animation times are in the game's 40 ms units.
"""

import math

from PIL import Image, ImageDraw, ImageFont

from . import images, mechanics_art, paint, recipe
from ..errors import ContentError
from .descent_art import build_descent_edge
from .drawn import DrawnSprite

SS = paint.SS


# ---- source helpers ----

def _rgb(value, what):
    return images.colour(value, what)


def _font(size):
    return ImageFont.truetype(images.find_font("DejaVuSans-Bold.ttf", "board art"), int(size * SS))


def _text(img, text, cx, cy, size, fill, outline):
    """Text centred on (cx, cy), final pixels, with an outline."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    f = _font(size)
    d.text((cx * SS, cy * SS), text, font=f, fill=fill + (255,), anchor="mm",
           stroke_width=int(SS * 1.3), stroke_fill=outline + (255,))
    return Image.alpha_composite(img, layer)


# ---- bubbles (sprite 25) ----

FRAME_HOLDER, FRAME_HIDDEN, FRAME_NO_HIDE = 41, 42, 43
FRAME_SPECIAL_1, FRAME_SPECIAL_2 = 45, 46
FRAME_BIG, FRAME_BIG_HIDDEN, FRAME_ANCHOR_MARK = 47, 54, 62
BUBBLE_FRAMES = 63          # frames 0..62 have fixed meanings; animation-only frames follow
ANIM_WHEEL_HUB, ANIM_FLOAT_LOOP, ANIM_FLOAT_START = 32, 34, 35
ANIM_CUTSCENE_THROW = 46     # the thrown bubble of the cutscene's second scene


class _Bubbles:
    def __init__(self, defn, what):
        self.what = what
        self.d = recipe.value(defn, "bubble_diameter", what)
        self.big_d = recipe.value(defn, "big_diameter", what)
        self.mark_size = recipe.value(defn, "mark_size", what)
        colours = defn.get("colour", [])
        if len(colours) != 7:
            raise ContentError(f"{what}: give exactly seven [[colour]] tables (kinds 0..6)")
        self.colours, self.marks = [], []
        for k, c in enumerate(colours):
            self.colours.append(_rgb(c.get("rgb"), f"{what} colour {k}"))
            m = c.get("mark")
            if m not in paint.GLYPHS:
                raise ContentError(f"{what} colour {k}: mark {m!r} is not one of {paint.GLYPHS}")
            self.marks.append(m)
        if len(set(self.marks)) != 7:
            raise ContentError(f"{what}: every colour needs its own mark")
        s = defn.get("special", {})
        self.sp = {k: _rgb(v, f"{what} [special] {k}") for k, v in s.items()}
        for key in ("bomb", "line_bomb", "stone", "hidden", "glass", "gold", "silver", "ribbon_a",
                    "ribbon_b", "blank", "spark"):
            if key not in self.sp:
                raise ContentError(f"{what}: [special] needs '{key}'")
        self.defn = defn
        self.box = int(math.ceil(self.d)) + 3
        self.c = self.box / 2
        self.r = self.d / 2

    # one bubble-sized picture, painted by fn(img, c, r) -> img, placed centred
    def pic(self, fn, box=None):
        box = box or self.box
        img = paint.canvas(box, box)
        img = fn(img, box / 2, self.r)
        return (paint.reduce(img), -box // 2, -box // 2)

    def plain(self, k, big=False):
        if big:
            box = int(math.ceil(self.big_d)) + 4
            r = self.big_d / 2

            def fn(img, c, _):
                img = paint.sphere(img, c, c, r, self.colours[k], rim=0.6)
                return paint.mark(img, self.marks[k], c, c + 1, self.mark_size * 2.7,
                                outline=paint.darker(self.colours[k], 0.55), width=2.6)
            return self.pic(fn, box)

        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, self.colours[k])
            return paint.mark(img, self.marks[k], c, c + 0.5, self.mark_size,
                            outline=paint.darker(self.colours[k], 0.6), width=1.1)
        return self.pic(fn)

    def bomb_body(self, img, c, r, core=None):
        img = paint.sphere(img, c, c + 1, r - 1, self.sp["bomb"], rim=0.4)
        # the cap and the fuse at the upper right
        cap = [(c + r * 0.38, c - r * 0.86), (c + r * 0.72, c - r * 0.52),
               (c + r * 0.9, c - r * 0.7), (c + r * 0.56, c - r * 1.04)]
        img = paint.polygon(img, cap, (150, 156, 168, 255), outline=(60, 62, 70, 255), width=0.8)
        img = paint.line(img, [(c + r * 0.74, c - r * 0.86), (c + r * 0.86, c - r * 1.02),
                             (c + r * 0.98, c - r * 1.08)], (120, 90, 60, 255), 1.4)
        return img

    def bomb(self, spark_turn):
        def fn(img, c, r):
            img = self.bomb_body(img, c, r)
            img = paint.mark(img, "bolt", c - 1, c + 2, self.mark_size * 0.95, fill=(255, 200, 60),
                           outline=(90, 50, 10))
            return self.fuse_spark(img, c, r, spark_turn)
        return self.pic(fn, self.box + 8)

    def fuse_spark(self, img, c, r, turn):
        x, y = c + r * 0.98, c - r * 1.08
        img = paint.glow(img, x, y, 7, self.sp["spark"], 1.2)
        img = paint.spark(img, x, y, 6.5, self.sp["spark"], 4, turn)
        return paint.spark(img, x, y, 3.5, (255, 250, 200), 4, turn + 45)

    def colour_bomb(self, k, spark_turn):
        def fn(img, c, r):
            img = self.bomb_body(img, c, r)
            img = paint.disc(img, c - 1, c + 2, r * 0.55, paint.darker(self.colours[k], 0.2) + (255,))
            img = paint.ring(img, c - 1, c + 2, r * 0.55, 1.2, (255, 255, 255, 230))
            img = paint.mark(img, self.marks[k], c - 1, c + 2.5, self.mark_size * 0.8,
                           fill=paint.lighter(self.colours[k], 0.35),
                           outline=paint.darker(self.colours[k], 0.7), width=0.9)
            return self.fuse_spark(img, c, r, spark_turn)
        return self.pic(fn, self.box + 8)

    def line_bomb(self, diagonal):
        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, self.sp["line_bomb"], rim=0.45)
            img = paint.ring(img, c, c, r * 0.8, 1.0, (255, 220, 90, 200))
            a = math.radians(-45 if diagonal else 0)
            ux, uy = math.cos(a), math.sin(a)
            L, head = r * 0.78, r * 0.36
            p0 = (c - ux * L, c - uy * L)
            p1 = (c + ux * L, c + uy * L)
            img = paint.line(img, [p0, p1], (40, 30, 10, 255), 4.4)
            img = paint.line(img, [p0, p1], (255, 220, 90, 255), 2.4)
            for (px, py), s in ((p1, 1), (p0, -1)):
                tip = [(px + s * ux * 2, py + s * uy * 2),
                       (px - s * ux * head - uy * head * 0.8, py - s * uy * head + ux * head * 0.8),
                       (px - s * ux * head + uy * head * 0.8, py - s * uy * head - ux * head * 0.8)]
                img = paint.polygon(img, tip, (255, 220, 90, 255), outline=(40, 30, 10, 255), width=0.9)
            return img
        return self.pic(fn)

    def wildcard(self, turn):
        cols = self.colours

        def shade(nx, ny):
            t = ((math.atan2(ny, nx) / (2 * math.pi) + turn) % 1.0) * 7
            i = int(t)
            return paint.mix(cols[i % 7], cols[(i + 1) % 7], t - i)

        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, (255, 255, 255), shade_fn=shade)
            img = paint.disc(img, c, c, r * 0.5, (255, 255, 255, 200))
            return paint.mark(img, "star", c, c + 0.5, self.mark_size * 1.05, fill=(255, 255, 255),
                            outline=(70, 60, 90), width=1.0)
        return self.pic(fn)

    def soap(self, shimmer):
        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, paint.mix(self.sp["glass"], (255, 160, 230), shimmer),
                             alpha=0.32, rim=0.2)
            img = paint.ring(img, c, c, r - 1, 1.3, paint.mix((170, 240, 255), (255, 190, 240), shimmer) + (230,))
            return paint.spark(img, c, c + 1, self.mark_size * 0.62, (255, 255, 255), 8, 22.5 * shimmer)
        return self.pic(fn)

    def container(self, sealed):
        def fn(img, c, r):
            img = paint.sphere(img, c, c + 2, r * 0.42, self.sp["gold"], gloss=0.6)
            img = paint.glow(img, c, c + 2, r * 0.9, (255, 230, 120), 0.9 if not sealed else 0.4)
            img = paint.sphere(img, c, c, r, self.sp["glass"], alpha=0.28, rim=0.25)
            if sealed:
                metal = self.sp["silver"] + (255,)
                dark = (60, 66, 76, 255)
                img = paint.line(img, [(c - r + 1.5, c), (c + r - 1.5, c)], dark, 4.2)
                img = paint.line(img, [(c - r + 1.5, c), (c + r - 1.5, c)], metal, 2.6)
                img = paint.line(img, [(c, c - r + 1.5), (c, c + r - 1.5)], dark, 4.2)
                img = paint.line(img, [(c, c - r + 1.5), (c, c + r - 1.5)], metal, 2.6)
                img = paint.sphere(img, c, c, 3.4, self.sp["silver"], gloss=0.8)
            else:
                img = paint.spark(img, c + r * 0.3, c - r * 0.35, 4, (255, 255, 255), 4)
            return img
        return self.pic(fn)

    def paint(self, k):
        def fn(img, c, r):
            col = self.colours[k]
            for i in range(7):
                a = math.radians(20 + i * 51.4)
                rr = r * (0.82 if i % 2 else 0.9)
                img = paint.sphere(img, c + math.cos(a) * rr, c + math.sin(a) * rr,
                                 r * (0.26 if i % 2 else 0.2), col, gloss=0.5)
            img = paint.sphere(img, c, c, r * 0.86, col)
            img = paint.line(img, [(c + r * 0.25, c + r * 0.7), (c + r * 0.25, c + r * 1.02)],
                           paint.darker(col, 0.1) + (255,), 3.0)
            img = paint.ring(img, c, c, r * 0.5, 1.1, (255, 255, 255, 210))
            return paint.mark(img, self.marks[k], c, c + 0.5, self.mark_size * 0.72,
                            outline=paint.darker(col, 0.6), width=0.9)
        return self.pic(fn)

    def piercing(self):
        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, self.sp["silver"], rim=0.5)
            for dx in (-r * 0.42, r * 0.42):
                img = paint.line(img, [(c + dx, c + r * 0.2), (c + dx, c + r * 0.72)], (255, 255, 255, 170), 1.4)
            return paint.mark(img, "arrow_up", c, c - 1, self.mark_size * 1.15, fill=(255, 200, 60),
                            outline=(80, 40, 10), width=1.1)
        return self.pic(fn)

    def special(self, level):
        def fn(img, c, r):
            if level:
                img = paint.glow(img, c, c, r + 1.4, (255, 240, 150), 0.6 + 0.4 * level)
            img = paint.sphere(img, c, c, r - (0 if level else 0.5), paint.lighter(self.sp["gold"], 0.25 * level))
            if level == 2:
                img = paint.ring(img, c, c, r * 0.62, 1.6, (255, 255, 255, 220))
            return paint.mark(img, "bolt", c, c + 0.5, self.mark_size * 1.1,
                            fill=(255, 255, 255) if level else (255, 248, 220),
                            outline=(120, 70, 0), width=1.1)
        return self.pic(fn)

    def popup(self, ribbon_key):
        ribbon = self.sp[ribbon_key]

        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, (250, 236, 240), rim=0.35)
            dark = paint.darker(ribbon, 0.45) + (255,)
            for p0, p1 in (((c - r + 1, c + 2), (c + r - 1, c + 2)), ((c, c - r + 1), (c, c + r - 1))):
                img = paint.line(img, [p0, p1], dark, 5.0)
                img = paint.line(img, [p0, p1], ribbon + (255,), 3.4)
            for s in (-1, 1):
                loop = [(c, c - 4), (c + s * 8, c - 10), (c + s * 9, c - 4)]
                img = paint.polygon(img, loop, ribbon + (255,), outline=dark, width=0.9)
            return paint.disc(img, c, c - 4, 2.4, paint.lighter(ribbon, 0.3) + (255,))
        return self.pic(fn)

    def ghost(self):
        def fn(img, c, r):
            img = paint.glow(img, c, c, r, (230, 245, 255), 0.5)
            return paint.ring(img, c, c, r * 0.55, 1.2, (255, 255, 255, 140))
        return self.pic(fn)

    def holder(self):
        def fn(img, c, r):
            stone = self.sp["stone"]
            img = paint.sphere(img, c, c, r, stone, gloss=0.35, rim=0.65)
            img = paint.ring(img, c, c, r * 0.62, 2.0, paint.darker(stone, 0.45) + (255,))
            for a in (45, 135, 225, 315):
                x = c + math.cos(math.radians(a)) * r * 0.62
                y = c + math.sin(math.radians(a)) * r * 0.62
                img = paint.sphere(img, x, y, 2.2, paint.lighter(stone, 0.3), gloss=0.5)
            return paint.line(img, [(c - r * 0.2, c - r * 0.85), (c - r * 0.05, c - r * 0.5),
                                  (c - r * 0.22, c - r * 0.3)], paint.darker(stone, 0.5) + (220,), 1.0)
        return self.pic(fn)

    def hidden(self, big=False):
        if big:
            box = int(math.ceil(self.big_d)) + 4
            r = self.big_d / 2

            def fn(img, c, _):
                img = paint.sphere(img, c, c, r, self.sp["hidden"], rim=0.6)
                return _text(img, "?", c, c + 2, self.mark_size * 3.4, (235, 240, 250), (30, 34, 44))
            return self.pic(fn, box)

        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, self.sp["hidden"])
            return _text(img, "?", c, c + 1, self.mark_size * 1.3, (235, 240, 250), (30, 34, 44))
        return self.pic(fn)

    def no_hide(self):
        def fn(img, c, r):
            img = paint.sphere(img, c, c, r, (236, 240, 246), rim=0.5)
            w, h = r * 0.72, r * 0.42
            eye = [(c + w * math.cos(t) * 1.0, c + 0.5 + h * math.sin(t) * (1 - 0.25 * abs(math.cos(t))))
                   for t in (2 * math.pi * k / 40 for k in range(40))]
            img = paint.polygon(img, eye, (255, 255, 255, 255), outline=(40, 50, 70, 255), width=1.2)
            img = paint.disc(img, c, c + 0.5, h * 0.85, (50, 120, 200, 255))
            img = paint.disc(img, c, c + 0.5, h * 0.42, (15, 20, 30, 255))
            return paint.disc(img, c - 1.2, c - 0.8, 1.2, (255, 255, 255, 255))
        return self.pic(fn)

    def blank(self):
        return self.pic(lambda img, c, r: paint.sphere(img, c, c, r, self.sp["blank"], gloss=0.6))

    def anchor_mark(self):
        def fn(img, c, r):
            y = c - r + 1.5
            img = paint.ring(img, c, y, 5.5, 3.0, (50, 54, 62, 255))
            img = paint.ring(img, c, y, 5.5, 1.7, self.sp["silver"] + (255,))
            return paint.sphere(img, c, y + 5.5, 2.8, self.sp["silver"], gloss=0.6)
        return self.pic(fn)

    def wheel_hub(self, turn):
        def fn(img, c, r):
            metal = self.sp["silver"]
            teeth = paint.star_points(c, c, r * 0.62, r * 0.46, 8, turn)
            img = paint.polygon(img, teeth, paint.darker(metal, 0.2) + (255,), outline=(50, 54, 62, 255), width=1.0)
            img = paint.sphere(img, c, c, r * 0.38, metal, gloss=0.7)
            for k in range(4):
                a = math.radians(turn + 45 + 90 * k)
                img = paint.disc(img, c + math.cos(a) * r * 0.2, c + math.sin(a) * r * 0.2, 1.3, (60, 64, 72, 255))
            return img
        return self.pic(fn)

    def floater(self, scale, turn):
        def fn(img, c, r):
            rr = r * scale
            img = paint.glow(img, c, c, rr * 1.15, (255, 230, 140), 0.8)
            spikes = paint.star_points(c, c, rr * 0.95, rr * 0.55, 8, turn)
            img = paint.polygon(img, spikes, (255, 200, 70, 255), outline=(130, 70, 10, 255), width=1.0)
            img = paint.sphere(img, c, c, rr * 0.52, self.sp["gold"], gloss=0.9)
            return paint.spark(img, c - rr * 0.2, c - rr * 0.2, rr * 0.35, (255, 255, 255), 4, turn)
        return self.pic(fn)


def build_bubbles(defn, what):
    b = _Bubbles(defn, what)
    s = DrawnSprite("bubbles")
    t_spark = recipe.timing(defn, "spark", what)
    t_wild = recipe.timing(defn, "wildcard", what)
    t_soap = recipe.timing(defn, "shimmer", what)
    t_hub = recipe.timing(defn, "hub", what)
    t_float = recipe.timing(defn, "float", what)
    t_special = recipe.timing(defn, "special", what)
    plain = [b.plain(k) for k in range(7)]
    frames = {}
    for k in range(7):
        frames[k] = [plain[k]]
        frames[29 + k] = [plain[k]]          # walkers: the overlay of their own sprite marks them
        frames[14 + k] = [b.colour_bomb(k, 0)]
        frames[21 + k] = [b.paint(k)]
        frames[FRAME_BIG + k] = [b.plain(k, big=True)]
    frames[7] = [b.bomb(0)]
    frames[8] = [b.line_bomb(True)]
    frames[9] = [b.line_bomb(False)]
    frames[10] = [b.wildcard(0.0)]
    frames[11] = [b.blank()]                 # no such kind: a blank bubble keeps bad data visible
    frames[12] = [b.soap(0.0)]
    frames[13] = [b.container(True)]
    frames[28] = [b.piercing()]
    frames[36] = [b.special(0)]
    frames[37] = [b.popup("ribbon_a")]
    frames[38] = [b.popup("ribbon_b")]
    frames[39] = [b.ghost()]
    frames[40] = [b.container(False)]
    frames[FRAME_HOLDER] = [b.holder()]
    frames[FRAME_HIDDEN] = [b.hidden()]
    frames[FRAME_NO_HIDE] = [b.no_hide()]
    frames[FRAME_SPECIAL_1] = [b.special(1)]
    frames[FRAME_SPECIAL_2] = [b.special(2)]
    frames[FRAME_BIG_HIDDEN] = [b.hidden(big=True)]
    frames[FRAME_ANCHOR_MARK] = [b.anchor_mark()]
    for f in range(BUBBLE_FRAMES):
        s.frame(frames.get(f, []))           # 44 and 55..61 are not drawn by the game
    extra = {}

    def more(name, pieces):
        extra[name] = s.frame(pieces)
        return extra[name]
    more("bomb spark", [b.bomb(45)])
    for k in range(7):
        more(f"colour bomb spark {k}", [b.colour_bomb(k, 45)])
    for i in range(1, 4):
        more(f"wildcard {i}", [b.wildcard(i / 4 / 7)])
    more("soap", [b.soap(1.0)])
    for i in range(4):
        more(f"hub {i}", [b.wheel_hub(i * 11.25)])
    for i, sc in enumerate((0.3, 0.55, 0.8, 1.0)):
        more(f"float start {i}", [b.floater(sc, i * 15)])
    for i in range(3):
        more(f"float {i}", [b.floater(1.0 - 0.06 * (i % 2), 15 * i)])
    more("special pulse", [b.special(1)])

    for kind in range(32):
        if kind == ANIM_WHEEL_HUB:
            continue
        if kind == 7:
            s.set_anim(7, [(7, t_spark), (extra["bomb spark"], t_spark)])
        elif 14 <= kind <= 20:
            s.set_anim(kind, [(kind, t_spark), (extra[f"colour bomb spark {kind - 14}"], t_spark)])
        elif kind == 10:
            s.set_anim(10, [(10, t_wild)] + [(extra[f"wildcard {i}"], t_wild) for i in range(1, 4)])
        elif kind == 12:
            s.set_anim(12, [(12, t_soap), (extra["soap"], t_soap)])
        else:
            s.set_anim(kind, [(kind, 1)])
    s.set_anim(ANIM_WHEEL_HUB, [(extra[f"hub {i}"], t_hub) for i in range(4)])
    s.set_anim(33, [(33, 1)])
    s.set_anim(ANIM_FLOAT_LOOP, [(extra[f"float {i}"], t_float) for i in range(3)])
    s.set_anim(ANIM_FLOAT_START, [(extra[f"float start {i}"], 1) for i in range(4)])
    s.set_anim(36, [(36, t_special), (extra["special pulse"], t_special)])
    # One animation per kind up to 43, as for the kinds below; 44 (no such kind) the blank
    # bubble, 45 the special bubble charged once.
    for kind in range(37, 44):
        s.set_anim(kind, [(kind, 1)])
    s.set_anim(44, [(11, 1)])
    s.set_anim(45, [(FRAME_SPECIAL_1, 1)])
    s.set_anim(ANIM_CUTSCENE_THROW, _cutscene_throw())
    return s


def _cutscene_throw():
    """Animation 46, played once by the bubble of the cutscene's second scene as its character
    hops: the piercing bubble (what animation 28 shows) flies in an arc from the launcher's spot
    at (302, 616) to the stand at (100, 240) and is gone (the empty frame 44) when it gets there."""
    steps = 14
    dx, dy, arc = 100 - 302, 240 - 616, 60
    path = []
    for i in range(steps + 1):
        t = i / steps
        path.append((28, 1, round(dx * t), round(dy * t - arc * math.sin(math.pi * t))))
    path.append((44, 1, dx, dy))
    return path


# ---- the look-change overlay (sprite 39) ----

def build_overlay(defn, what):
    d = recipe.value(defn, "bubble_diameter", what)
    big = recipe.value(defn, "big_diameter", what)
    steps = recipe.value(defn, "steps", what, int)
    if steps < 10:
        raise ContentError(f"{what}: the look change shows steps up to 9, so 'steps' must be >= 10")
    flash = _rgb(defn.get("flash", "#ffffff"), what)
    sparkle = _rgb(defn.get("sparkle", "#fff2a0"), what)
    marker = _rgb(defn.get("marker", "#ffb020"), what)
    t_marker = recipe.timing(defn, "marker", what)
    t_flash = recipe.timing(defn, "flash", what)
    s = DrawnSprite("overlay")

    def flash_pic(i, diameter):
        box = int(math.ceil(diameter * 1.5)) + 4
        c = box / 2
        r = diameter / 2
        k = 1.0 - abs(i - (steps - 1) / 2) / ((steps - 1) / 2)     # 0 at both ends, 1 midway
        img = paint.canvas(box, box)
        img = paint.glow(img, c, c, r * (0.9 + 0.35 * k), flash, 0.25 + 0.95 * k)
        img = paint.disc(img, c, c, r * 0.98, flash + (int(200 * k ** 1.5),))
        img = paint.ring(img, c, c, r * (0.55 + 0.6 * i / steps), max(1.0, r * 0.08),
                       flash + (int(90 + 150 * k),))
        for j in range(4):
            a = math.radians(25 * i + 90 * j)
            rr = r * (0.7 + 0.5 * i / steps)
            img = paint.spark(img, c + math.cos(a) * rr, c + math.sin(a) * rr, r * (0.18 + 0.16 * k),
                            sparkle, 4, 10 * i, alpha=0.5 + 0.5 * k)
        return (paint.reduce(img), -box // 2, -box // 2)

    small = [s.frame([flash_pic(i, d)]) for i in range(steps)]
    large = [s.frame([flash_pic(i, big)]) for i in range(steps)]

    def marker_pic(i):
        box = int(d) + 30
        c = box / 2
        img = paint.canvas(box, box + 24)
        r = d / 2 + 2 + i
        img = paint.ring(img, c, c + 24, r, 3.2, (60, 30, 0, 200))
        img = paint.ring(img, c, c + 24, r, 2.0, marker + (255,))
        y = c + 24 - r - 6 - 3 * (i % 2)
        arrow = [(c, y), (c - 7, y - 8), (c - 3, y - 8), (c - 3, y - 15), (c + 3, y - 15),
                 (c + 3, y - 8), (c + 7, y - 8)]
        img = paint.polygon(img, arrow, marker + (255,), outline=(60, 30, 0, 255), width=1.0)
        return (paint.reduce(img), -box // 2, -box // 2 - 24)

    markers = [s.frame([marker_pic(i)]) for i in range(3)]
    s.set_anim(0, [(f, t_flash) for f in small])
    # Animation 1 (not read by the game): the same flash in the order a look change shows it.
    s.set_anim(1, [(f, t_flash) for f in reversed(small[1:])])
    s.set_anim(2, [(f, t_marker) for f in markers])
    # Animation 3 (not read by the game): the big flash in the order a look change shows it.
    s.set_anim(3, [(f, t_flash) for f in reversed(large[1:])])
    s.set_anim(4, [(f, t_flash) for f in large])
    return s


# ---- pop bursts and puffs (sprite 35) ----

def build_pops(defn, what):
    d = recipe.value(defn, "bubble_diameter", what)
    n_pop = recipe.value(defn, "pop_frames", what, int)
    n_blast = recipe.value(defn, "blast_frames", what, int)
    n_puff = recipe.value(defn, "puff_frames", what, int)
    ring_c = _rgb(defn.get("ring", "#ffffff"), what)
    blast_c = _rgb(defn.get("blast", "#ffb030"), what)
    smoke = _rgb(defn.get("smoke", "#9aa0aa"), what)
    s = DrawnSprite("pops")
    r0 = d / 2

    def pop(i):
        t = (i + 0.5) / n_pop
        box = int(d * 2.4)
        c = box / 2
        img = paint.canvas(box, box)
        fade = (1 - t) ** 0.8
        if i < 2:
            img = paint.glow(img, c, c, r0 * 1.2, ring_c, 1.4 - 0.6 * i)
            img = paint.disc(img, c, c, r0 * (0.8 + 0.2 * i), ring_c + (170 - 90 * i,))
        img = paint.ring(img, c, c, r0 * (0.75 + 0.65 * t), max(1.0, 4.0 * (1 - t) + 1.0),
                       ring_c + (int(255 * fade),))
        for j in range(8):
            a = math.radians(22.5 + 45 * j)
            rr = r0 * (0.95 + 1.1 * t)
            x, y = c + math.cos(a) * rr, c + math.sin(a) * rr
            tail = r0 * 0.45 * (1 - t) + 1.5
            img = paint.line(img, [(x - math.cos(a) * tail, y - math.sin(a) * tail), (x, y)],
                           ring_c + (int(240 * fade),), 2.4 - 1.2 * t)
        return (paint.reduce(img), -box // 2, -box // 2)

    def blast(i):
        t = (i + 0.5) / n_blast
        box = int(d * 3)
        c = box / 2
        img = paint.canvas(box, box)
        fade = (1 - t) ** 0.7
        hot = paint.lighter(blast_c, 0.75)
        img = paint.glow(img, c, c, r0 * (1.1 + 0.8 * t), blast_c, 2.2 * fade)
        img = paint.disc(img, c, c, r0 * (0.85 - 0.55 * t), blast_c + (int(255 * fade),))
        img = paint.disc(img, c, c, r0 * (0.6 - 0.45 * t), hot + (int(255 * fade),))
        img = paint.ring(img, c, c, r0 * (0.8 + 1.1 * t), max(1.0, 4 * (1 - t) + 1),
                       paint.lighter(blast_c, 0.5) + (int(255 * fade),))
        for j in range(6):
            a = math.radians(60 * j + 12 * i)
            rr = r0 * (0.6 + 1.2 * t)
            img = paint.spark(img, c + math.cos(a) * rr, c + math.sin(a) * rr, 5.5 * (1 - t) + 2,
                            (255, 236, 160), 4, 20 * i, alpha=fade)
        return (paint.reduce(img), -box // 2, -box // 2)

    def puff(i):
        t = (i + 0.5) / n_puff
        box = int(d * 2.4)
        c = box / 2
        img = paint.canvas(box, box)
        fade = (1 - t) ** 0.9
        for j in range(7):
            a = math.radians(51.4 * j + 20)
            rr = r0 * (0.2 + 0.6 * t) * (0 if j == 6 else 1)
            x, y = c + math.cos(a) * rr, c + math.sin(a) * rr - 5 * t
            rad = r0 * (0.38 + 0.32 * t)
            img = paint.disc(img, x, y, rad, paint.lighter(smoke, 0.25) + (int(190 * fade),))
            img = paint.disc(img, x - rad * 0.25, y - rad * 0.3, rad * 0.55,
                           paint.lighter(smoke, 0.55) + (int(150 * fade),))
        return (paint.reduce(img), -box // 2, -box // 2)

    s.set_anim(0, [(s.frame([pop(i)]), 1) for i in range(n_pop)])
    s.set_anim(1, [(s.frame([blast(i)]), 1) for i in range(n_blast)])
    s.set_anim(2, [(s.frame([puff(i)]), 1) for i in range(n_puff)])
    return s


# ---- wall hits (sprite 38) ----

def build_wall_hits(defn, what):
    n = recipe.value(defn, "frames", what, int)
    height = recipe.value(defn, "splash_height", what)
    colour = _rgb(defn.get("colour", "#bff0ff"), what)
    s = DrawnSprite("wall hits")

    def splash(i):
        t = (i + 0.5) / n
        w, h = 48, int(height) + 8
        img = paint.canvas(w, h)
        c, m = w / 2, h / 2
        layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        dr = ImageDraw.Draw(layer)
        for k in range(10):
            u = 1 - k / 10
            ew = (7 + 14 * t) * u * SS
            eh = height / 2 * (0.6 + 0.4 * t) * u * SS
            dr.ellipse([c * SS - ew, m * SS - eh, c * SS + ew, m * SS + eh],
                       fill=colour + (int(255 * (1 - t) * 0.3),))
        img = Image.alpha_composite(img, layer)
        img = paint.line(img, [(c, m - height / 2 * (0.5 + 0.5 * t)), (c, m + height / 2 * (0.5 + 0.5 * t))],
                       (255, 255, 255, int(255 * (1 - t) ** 0.6)), 3.0)
        return (paint.reduce(img), -w // 2, -h // 2)

    def star(i):
        t = (i + 0.5) / n
        box = 30
        img = paint.canvas(box, box)
        img = paint.glow(img, box / 2, box / 2, 12 * (1 - t) + 3, colour, 1.5 * (1 - t))
        img = paint.spark(img, box / 2, box / 2, 13 * (1 - t) + 2, colour, 4, 30 * i, alpha=1 - 0.7 * t)
        img = paint.spark(img, box / 2, box / 2, 6 * (1 - t) + 1, (255, 255, 255), 4, 30 * i + 45,
                        alpha=1 - 0.7 * t)
        return (paint.reduce(img), -box // 2, -box // 2)

    s.set_anim(0, [(s.frame([splash(i)]), 1) for i in range(n)])
    s.set_anim(1, [(s.frame([star(i)]), 1) for i in range(n)])
    return s


# ---- the hook of hanging clusters (sprite 23) ----

def build_hook(defn, what):
    knob_y = recipe.value(defn, "knob_y", what, int)
    rope_top = recipe.value(defn, "rope_top", what, int)
    r_bubble = recipe.value(defn, "bubble_diameter", what) / 2
    rope = _rgb(defn.get("rope", "#b08850"), what)
    metal = _rgb(defn.get("metal", "#aeb6c2"), what)
    lamp = _rgb(defn.get("lamp", "#ff3b30"), what)
    tints = defn.get("tints", [])
    if not 1 <= len(tints) <= 16:
        raise ContentError(f"{what}: give 1..16 tints (the palette of kind k is tint k)")
    t_blink = recipe.timing(defn, "blink", what)
    t_move = recipe.timing(defn, "move", what)
    s = DrawnSprite("hook")
    s.tints = [_rgb(t, f"{what} tint {k}") for k, t in enumerate(tints)]

    # the rope from above the screen down to the top of the knob
    rw = 8
    hpx = (knob_y - 14) - rope_top
    if hpx < 8:
        raise ContentError(f"{what}: rope_top must lie above knob_y")
    rimg = paint.canvas(rw, hpx)
    rimg = paint.line(rimg, [(rw / 2, 0), (rw / 2, hpx)], paint.darker(rope, 0.45) + (255,), 5.0)
    rimg = paint.line(rimg, [(rw / 2, 0), (rw / 2, hpx)], rope + (255,), 3.4)
    for y in range(0, hpx, 6):
        rimg = paint.line(rimg, [(rw / 2 - 1.5, y), (rw / 2 + 1.5, y + 3)], paint.darker(rope, 0.35) + (255,), 0.9)
    rope_piece = (paint.reduce(rimg), -rw // 2, rope_top)

    def chain(open_claw):
        w, top, bottom = 34, knob_y + 12, int(-r_bubble) + 6
        h = bottom - top + 6
        img = paint.canvas(w, h)
        c = w / 2
        for k, y in enumerate(range(2, h - 12, 8)):
            if k % 2 == 0:
                img = paint.ring(img, c, y + 4, 3.6, 2.4, paint.darker(metal, 0.4) + (255,))
                img = paint.ring(img, c, y + 4, 3.6, 1.3, metal + (255,))
            else:
                img = paint.line(img, [(c, y), (c, y + 8)], paint.darker(metal, 0.4) + (255,), 3.4)
                img = paint.line(img, [(c, y), (c, y + 8)], metal + (255,), 1.8)
        cy = h - 6
        spread = 13 if open_claw else 8
        for sgn in (-1, 1):
            pts = [(c, cy - 8), (c + sgn * spread * 0.6, cy - 3), (c + sgn * spread, cy + 3),
                   (c + sgn * (spread - 3), cy + 5)]
            img = paint.line(img, pts, paint.darker(metal, 0.45) + (255,), 3.8)
            img = paint.line(img, pts, metal + (255,), 2.2)
        return (paint.reduce(img), -w // 2, top)

    def knob():
        box = 34
        img = paint.canvas(box, box)
        c = box / 2
        img = paint.sphere(img, c, c, 15, metal, rim=0.5)
        img = paint.ring(img, c, c, 12.5, 1.4, paint.darker(metal, 0.5) + (255,))
        return (paint.reduce(img), -box // 2, knob_y - box // 2)

    def gem():
        box = 22
        img = paint.canvas(box, box)
        c = box / 2
        img = paint.sphere(img, c, c, 9, (200, 200, 200), rim=0.45)
        return (paint.reduce(img), -box // 2, knob_y - box // 2, 0, True)

    def lamps(lit, bright):
        w, h = 40, 16
        img = paint.canvas(w, h)
        for k, (x, y) in enumerate(((7, 10), (20, 6), (33, 10))):
            on = k < lit
            col = paint.lighter(lamp, 0.35 if bright else 0.0) if on else (70, 40, 40)
            if on:
                img = paint.glow(img, x, y, 7 if bright else 5.5, lamp, 1.0)
            img = paint.sphere(img, x, y, 3.4, col, gloss=0.8, rim=0.5)
        return (paint.reduce(img), -w // 2, knob_y - 15 - h)

    base = [rope_piece, chain(False), knob(), gem()]
    f = [s.frame(base + [lamps(n, False)]) for n in range(4)]
    f_blink = s.frame(base + [lamps(3, True)])
    f_open = s.frame([rope_piece, chain(True), knob(), gem(), lamps(0, False)])
    s.set_anim(0, [(f[0], 1)])
    s.set_anim(1, [(f[1], t_blink * 2)])
    s.set_anim(2, [(f[2], t_blink), (f[2], t_blink)])
    s.set_anim(3, [(f[3], t_blink), (f_blink, t_blink)])
    s.set_anim(4, [(f[0], t_move, 0, dy) for dy in (3, 8, 11, 8, 4, 1)])
    s.set_anim(5, [(f_open, t_move, 0, dy) for dy in (0, -6, -18, -40, -75, -120, -180, -260)])
    s.set_anim(6, [(f[0], t_move, dx, 0) for dx in (2, 5, 6, 4, 1, -1, 0)])
    s.set_anim(7, [(f[0], t_move, dx, 0) for dx in (-2, -5, -6, -4, -1, 1, 0)])
    return s


# ---- the field frame (sprite 56) ----

def slot_box(slot, what):
    """The box drawn around a HUD slot: its 'box' when given (a box that holds an icon beside
    the text), else the text's own rectangle."""
    box = slot.get("box", slot.get("rect"))
    if not (isinstance(box, list) and len(box) == 4):
        raise ContentError(f"{what}: 'box' and 'rect' are [x, y, w, h]")
    x, y, w, h = box
    rx, ry, rw, rh = slot["rect"]
    if rx < x or ry < y or rx + rw > x + w or ry + rh > y + h:
        raise ContentError(f"{what}: the text's rectangle {slot['rect']} leaves its box {box}")
    return x, y, w, h


def hud_box(size, box, fill, trim):
    """A layer of size (canvas units) with one HUD box (screen pixels): a dark rounded slot
    with a thin trim."""
    x, y, w, h = box
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).rounded_rectangle([x * SS, y * SS, (x + w) * SS, (y + h) * SS], radius=6 * SS,
                                            fill=fill + (255,), outline=paint.darker(trim, 0.35) + (255,),
                                            width=SS)
    return layer


def build_field_frame(defn, what):
    sw, sh = recipe.value(defn, "screen", what, list)
    ceiling = recipe.value(defn, "ceiling", what, int)
    left = recipe.value(defn, "left_margin", what, int)
    right = recipe.value(defn, "right_margin", what, int)
    field_bottom = recipe.value(defn, "field_bottom", what, int)
    slots = defn.get("slot", [])
    if len(slots) != 4:
        raise ContentError(f"{what}: give four [[slot]] rectangles (HUD rectangles 1..4)")
    bar_top = _rgb(defn.get("bar_top", "#2b3f73"), what)
    bar_bottom = _rgb(defn.get("bar_bottom", "#162345"), what)
    trim = _rgb(defn.get("trim", "#f0c24a"), what)
    rail = _rgb(defn.get("rail", "#5a6d9c"), what)
    slot_c = _rgb(defn.get("slot_colour", "#0c1530"), what)
    s = DrawnSprite("field frame")

    bar = paint.canvas(sw, ceiling)
    grad = paint.vertical_gradient(sw * SS, ceiling * SS, [(0.0, bar_top), (1.0, bar_bottom)])
    bar = Image.alpha_composite(bar, grad)
    rects = [(0, 0, sw, ceiling)]
    for k, sl in enumerate(slots):
        x, y, w, h = recipe.value(sl, "rect", f"{what} slot {k + 1}", list)
        rects.append((x, y, w, h))
        if not sl.get("drawn", True):
            continue      # a box that only some levels show: the HUD's own animation draws it
        bx, by, bw, bh = slot_box(sl, f"{what} slot {k + 1}")
        bar = Image.alpha_composite(bar, hud_box(bar.size, (bx, by, bw, bh), slot_c, trim))
    bar = paint.line(bar, [(0, ceiling - 1.5), (sw, ceiling - 1.5)], trim + (255,), 2.2)
    bar = paint.line(bar, [(0, 0.6), (sw, 0.6)], paint.lighter(bar_top, 0.3) + (255,), 1.0)
    # A side without a margin keeps its rail as a thin post at the end of the bar: the field
    # below runs to the screen's edge, where the bubbles of a full row touch it.
    for side, width in ((0, left), (1, right)):
        if width == 0:
            x = 1.5 if side == 0 else sw - 1.5
            bar = paint.line(bar, [(x, 0), (x, ceiling)], paint.lighter(rail, 0.2) + (255,), 3.0)
    bar_piece = (paint.reduce(bar), 0, 0)

    def rail_pic(w, flip):
        h = field_bottom - ceiling
        img = Image.new("RGBA", (w, h))
        px = img.load()
        for x in range(w):
            u = (x + 0.5) / w
            u = 1 - u if flip else u
            light = 0.25 + 0.75 * math.sin(math.pi * min(1.0, u * 1.3))
            c = paint.mix(paint.darker(rail, 0.6), paint.lighter(rail, 0.35), light)
            for y in range(h):
                px[x, y] = c + (255,)
        return img

    pieces = [bar_piece]
    if left > 0:
        pieces.append((rail_pic(left, False), 0, ceiling))
    if right > 0:
        pieces.append((rail_pic(right, True), sw - right, ceiling))
    rects += [(0, ceiling, left, field_bottom - ceiling), (sw - right, ceiling, right, field_bottom - ceiling)]
    s.frame([bar_piece])
    s.frame(pieces, rects)
    s.set_anim(0, [(1, 1)])
    del sh
    return s


# ---- the launcher (sprite 36) and the aim-guide dots (sprite 29) ----

def _aim_degrees(frame, frames, limit_steps):
    """The aim of a launcher frame in degrees, positive to the left: frame 0 straight up,
    1..h aiming right, h+1..frames-1 aiming left (h = frames // 2), as the game picks them."""
    h = frames // 2
    step = limit_steps / h * 360.0 / 1024.0
    if frame == 0:
        return 0.0
    if frame < h:
        return -(frame + 0.5) * step          # the middle of the angles the frame stands for
    if frame == h:
        return -h * step                      # only the right limit itself
    return (frame - h - 1 + 0.5) * step


def build_launcher(defn, what):
    frames = recipe.value(defn, "frames", what, int)
    if frames < 3 or frames % 2 == 0:
        raise ContentError(f"{what}: 'frames' must be odd and at least 3")
    limit = recipe.value(defn, "aim_limit_steps", what)
    ring_r = recipe.value(defn, "ring_radius", what)
    reach = recipe.value(defn, "pointer_reach", what)
    metal = _rgb(defn.get("metal", "#aeb6c2"), what)
    body = _rgb(defn.get("body", "#3a6fb8"), what)
    pointer = _rgb(defn.get("pointer", "#ffc93a"), what)
    s = DrawnSprite("launcher")

    # The cradle: a pedestal below the loaded bubble and the ring it sits in; it does not turn.
    w, h = 120, 96
    img = paint.canvas(w, h)
    cx, cy = w / 2, ring_r + 6
    foot = [(cx - 54, h - 2), (cx + 54, h - 2), (cx + 34, cy + 14), (cx - 34, cy + 14)]
    img = paint.polygon(img, foot, paint.darker(body, 0.25) + (255,), outline=(25, 30, 45, 255), width=1.4)
    img = paint.polygon(img, [(cx - 46, h - 8), (cx + 46, h - 8), (cx + 30, cy + 20), (cx - 30, cy + 20)],
                      body + (255,))
    img = paint.line(img, [(cx - 44, h - 14), (cx + 44, h - 14)], paint.lighter(body, 0.35) + (255,), 2.0)
    for k in (-1, 1):
        img = paint.sphere(img, cx + k * 30, h - 24, 5, metal, rim=0.5)
    img = paint.ring(img, cx, cy, ring_r + 2.5, 5.0, (25, 30, 45, 255))
    img = paint.ring(img, cx, cy, ring_r + 2.5, 3.2, metal + (255,))
    img = paint.ring(img, cx, cy, ring_r + 1.2, 0.8, (255, 255, 255, 170))
    cradle = (paint.reduce(img), -int(cx), -int(cy))

    def arrow(deg):
        box = int(2 * (reach + 8))
        im = paint.canvas(box, box)
        c = box / 2
        a = math.radians(deg)
        ux, uy = -math.sin(a), -math.cos(a)      # the aim direction on the screen
        px, py = -uy, ux                          # across it
        r0, r1, head = ring_r + 5, reach - 9, 9
        def at(r, side):
            return (c + ux * r + px * side, c + uy * r + py * side)
        shaft = [at(r0, -3.2), at(r1, -2.4), at(r1, 2.4), at(r0, 3.2)]
        im = paint.polygon(im, shaft, pointer + (255,), outline=paint.darker(pointer, 0.6) + (255,), width=1.0)
        tip = [at(reach, 0), at(r1 - 1, -7), at(r1 + 2, 0), at(r1 - 1, 7)]
        im = paint.polygon(im, tip, pointer + (255,), outline=paint.darker(pointer, 0.6) + (255,), width=1.1)
        im = paint.line(im, [at(r0 + 1, -0.8), at(r1, -0.8)], paint.lighter(pointer, 0.6) + (230,), 1.0)
        im = paint.glow(im, *at(reach - 2, 0), 7, paint.lighter(pointer, 0.4), 0.8)
        return (paint.reduce(im), -box // 2, -box // 2)

    s.set_anim(0, [(s.frame([cradle, arrow(_aim_degrees(f, frames, limit))]), 1)
                   for f in range(frames)])
    return s


def build_scene_prop(defn, what):
    """The stage the scene's figures stand on (scene actor 4, drawn behind them all): a wooden
    deck along the ground under the launcher and its two characters, its top edge lit, the front
    of its planks darker with the joints between them. The origin is the anchor on the ground,
    at the deck's middle; animation 0 shows it."""
    half = recipe.value(defn, "half_width", what, int)
    height = recipe.value(defn, "height", what, int)
    plank = recipe.value(defn, "plank", what, int)
    wood = _rgb(defn.get("wood", "#b07a45"), what)
    if not (40 <= half <= 240 and 6 <= height <= 40 and 8 <= plank <= half):
        raise ContentError(f"{what}: half_width 40..240, height 6..40 and plank 8..half_width")
    s = DrawnSprite("scene prop")
    w, h = 2 * half + 4, height + 4
    img = paint.canvas(w, h)
    x0, x1, top, bottom = 2, w - 2, 2, h - 1
    lip = max(3, height // 3)
    edge = (60, 38, 20, 255)
    img = paint.polygon(img, [(x0 + 4, top), (x1 - 4, top), (x1, top + lip), (x0, top + lip)],
                      paint.lighter(wood, 0.25) + (255,), outline=edge, width=1.0)
    img = paint.polygon(img, [(x0, top + lip), (x1, top + lip), (x1, bottom), (x0, bottom)],
                      paint.darker(wood, 0.2) + (255,), outline=edge, width=1.0)
    img = paint.line(img, [(x0 + 5, top + 1.2), (x1 - 5, top + 1.2)], paint.lighter(wood, 0.55) + (230,), 1.0)
    for x in range(x0 + plank, x1 - 4, plank):
        img = paint.line(img, [(x, top + lip + 1), (x, bottom - 1)], paint.darker(wood, 0.5) + (255,), 1.0)
        img = paint.sphere(img, x - plank / 2, top + lip + (bottom - top - lip) / 2, 1.3, (150, 150, 160), rim=0.4)
    deck = (paint.reduce(img), -w // 2, -h)
    s.set_anim(0, [(s.frame([deck]), 1)])
    return s


def build_aim_dots(defn, what):
    size = recipe.value(defn, "dot_size", what)
    tints = [_rgb(v, f"{what} tints") for v in defn.get("tints", [])]
    if len(tints) < 7:
        raise ContentError(f"{what}: 'tints' needs at least the seven colours")
    pulse = recipe.timing(defn, "pulse", what)
    s = DrawnSprite("aim dots")
    s.tints = tints

    def dot(scale):
        box = int(size * 2 + 6)
        img = paint.canvas(box, box)
        c, r = box / 2, size / 2 * scale
        img = paint.glow(img, c, c, r * 2.0, (200, 200, 200), 0.9)
        img = paint.disc(img, c, c, r + 0.9, (60, 60, 60, 235))
        img = paint.sphere(img, c, c, r, (190, 190, 190), rim=0.35)
        return (paint.reduce(img), -box // 2, -box // 2, 0, True)

    still = s.frame([dot(1.0)])
    s.set_anim(0, [(still, 1)])
    s.set_anim(1, [(still, pulse), (s.frame([dot(1.15)]), pulse), (still, pulse),
                   (s.frame([dot(0.88)]), pulse)])
    return s


RECIPES = {
    "bubbles": build_bubbles,
    "overlay": build_overlay,
    "pops": build_pops,
    "wall_hits": build_wall_hits,
    "hook": build_hook,
    "field_frame": build_field_frame,
    "launcher": build_launcher,
    "scene_prop": build_scene_prop,
    "aim_dots": build_aim_dots,
    "descent_edge": build_descent_edge,
    # The level mechanics' sprites (mechanics_art.py).
    **mechanics_art.RECIPES,
}


def build(defn, what):
    """The DrawnSprite of a drawn-sprite source."""
    recipe = defn.get("recipe")
    if recipe not in RECIPES:
        raise ContentError(f"{what}: recipe {recipe!r} is not one of {', '.join(RECIPES)}")
    return RECIPES[recipe](defn, what)
