"""The level effects of every theme (content/level_effects.toml) and the sprites they draw.

Level-effect entry (one per theme, entry index = theme id), little-endian records until the
end of the entry, drawn in order (record i at depth i + 1):
    u8 kind, s16 x, s16 y, then
    kind 1, 2, 3: s16 sprite, s16 animation, s16 palette     (1 an own sprite of the backdrop
                  pack, 2 the glimmer sprite, 3 the scenery sprite; 2 and 3 have sprite 0)
    kind 4:       s16 w, s16 h, s16 colour index, s16 colour index   (a gradient)

The sprites are painted here with Pillow: every shape is drawn four times larger with its own
shading (a light from the upper left), then scaled down, which gives soft edges through a
per-pixel alpha (pixel format 0xA256). A pixel keeps a material (glow, orb, leaf, stem, cloud)
and a shade 0..15, and its palette index is 1 + 16 * material slot + shade; palette p holds
the colour ramps of theme p's look, so one drawing serves every world in its own colours.
"""

import math
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from ..errors import ContentError
from ..formats import sprite as sp

THEMES = 12
REQUIRED_THEMES = range(0, 8)          # rows levels draw a theme of worlds 0..7; 6 the cutscene
SCREEN_COLOURS = 14
MATERIALS = ("glow", "orb", "leaf", "stem", "cloud")
SHADES = 16
SCALE = 4
PLAY_AREA = (480, 640)  # the game area during play, under the HUD and over the touch bar
KIND_NUMBERS = {"unique": 1, "glimmer": 2, "scenery": 3, "gradient": 4}
UNIQUE_SPRITES = 2                     # backdrop pack entries 0 and 1; entry 2 is the menu's
GLIMMER_ANIMS = 2
SCENERY_ANIMS = 2
FRAME_TIME = 3


# ---- sources ----

def _hex(value, what):
    if not isinstance(value, str) or len(value) != 6 or any(c not in "0123456789abcdefABCDEF" for c in value):
        raise ContentError(f"{what}: {value!r} is not an RRGGBB colour")
    return int(value, 16)


def _int(value, lo, hi, what):
    if not isinstance(value, int) or isinstance(value, bool) or not lo <= value <= hi:
        raise ContentError(f"{what}: {value!r} is not a whole number in {lo}..{hi}")
    return value


def load_themes(defn, what):
    """{id: (ramps {material: (dark, light)}, records [(kind, values...)])}, checked."""
    themes = {}
    for i, t in enumerate(defn.get("theme", [])):
        tw = f"{what} theme {i}"
        tid = _int(t.get("id"), 0, THEMES - 1, f"{tw} id")
        if tid in themes:
            raise ContentError(f"{tw}: theme {tid} is defined twice")
        ramps = {}
        for m in MATERIALS:
            pair = t.get(m)
            if not isinstance(pair, list) or len(pair) != 2:
                raise ContentError(f"{tw}: {m} needs a dark and a light colour")
            ramps[m] = (_hex(pair[0], f"{tw} {m}"), _hex(pair[1], f"{tw} {m}"))
        records = []
        uniques = 0
        for k, r in enumerate(t.get("records", [])):
            rw = f"{tw} record {k}"
            kind = KIND_NUMBERS.get(r.get("kind"))
            if kind is None:
                raise ContentError(f"{rw}: kind must be one of {', '.join(KIND_NUMBERS)}")
            x = _int(r.get("x"), -480, 960, f"{rw} x")
            y = _int(r.get("y"), -800, 1600, f"{rw} y")
            if kind == 4:
                w = _int(r.get("w"), 1, 480, f"{rw} w")
                h = _int(r.get("h"), 1, 800, f"{rw} h")
                records.append((4, x, y, w, h, _int(r.get("from"), 0, SCREEN_COLOURS - 1, f"{rw} from"),
                                _int(r.get("to"), 0, SCREEN_COLOURS - 1, f"{rw} to")))
                continue
            if kind == 1:
                uniques += 1
                if uniques > 1:
                    raise ContentError(f"{rw}: a theme has at most one unique actor")
                s = _int(r.get("sprite"), 0, UNIQUE_SPRITES - 1, f"{rw} sprite")
                anim = _int(r.get("anim"), 0, 0, f"{rw} anim")
            else:
                s = 0
                anim = _int(r.get("anim"), 0, (GLIMMER_ANIMS if kind == 2 else SCENERY_ANIMS) - 1, f"{rw} anim")
            records.append((kind, x, y, s, anim, tid))
        # Nothing else paints behind the board: without a first gradient over the whole play
        # area, every frame of play would leave its moving pictures behind on the screen.
        if not records or records[0][:5] != (4, 0, 0, PLAY_AREA[0], PLAY_AREA[1]):
            raise ContentError(f"{tw}: the first record must be a gradient at 0,0 of "
                               f"{PLAY_AREA[0]} x {PLAY_AREA[1]}, the play area's backdrop")
        themes[tid] = (ramps, records)
    missing = [t for t in list(REQUIRED_THEMES) + [6] if t not in themes]
    if missing:
        raise ContentError(f"{what}: themes {missing} are needed (random themes 0..7, the cutscene's 6)")
    if sorted(themes) != list(range(len(themes))):
        raise ContentError(f"{what}: theme ids must run 0..{len(themes) - 1} without a gap")
    return themes


def check_theme_list(defn, theme_ids, what):
    """Every theme the levels may name (theme_ids, from the theme list) has its effects."""
    ours = {t.get("id") for t in defn.get("theme", [])}
    missing = sorted(set(theme_ids) - ours)
    if missing:
        raise ContentError(f"{what}: themes {missing} of the theme list have no level effects")


def effect_entry(records):
    out = bytearray()
    for r in records:
        out += struct.pack("<Bhh", r[0], r[1], r[2])
        out += struct.pack("<hhhh", *r[3:7]) if r[0] == 4 else struct.pack("<hhh", *r[3:6])
    return bytes(out)


def read_effect_entry(data):
    """The records of an entry, read as the game reads them (the check of the build)."""
    records, pos = [], 0
    while pos < len(data):
        kind, x, y = struct.unpack_from("<Bhh", data, pos)
        pos += 5
        if kind in (1, 2, 3):
            records.append((kind, x, y, *struct.unpack_from("<hhh", data, pos)))
            pos += 6
        elif kind == 4:
            records.append((kind, x, y, *struct.unpack_from("<hhhh", data, pos)))
            pos += 8
        else:
            records.append((kind, x, y))
    return records


# ---- painting ----

class Canvas:
    """A drawing four times larger than the sprite: a shade, a material and an alpha layer."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        size = (w * SCALE, h * SCALE)
        self.shade = Image.new("L", size, 0)
        self.material = Image.new("L", size, 0)
        self.alpha = Image.new("L", size, 0)

    def put(self, material, mask, shade, opacity=None):
        """Lays a shape (mask: L image, 255 inside) with its shade (L image) of a material;
        opacity (L image) sets its alpha where it is not fully opaque."""
        self.shade.paste(shade, (0, 0), mask)
        self.material.paste(material + 1, (0, 0), mask)
        self.alpha = ImageChops.lighter(self.alpha, ImageChops.multiply(mask, opacity) if opacity else mask)

    def mask(self):
        return Image.new("L", self.shade.size, 0)

    def sphere(self, cx, cy, r, lift=0.0):
        """The shade of a ball at (cx, cy) of radius r (big pixels) lit from the upper left."""
        s = SCALE
        grad = Image.radial_gradient("L").resize((int(4 * r * s) or 1, int(4 * r * s) or 1))
        out = Image.new("L", self.shade.size, 255)
        out.paste(grad, (int((cx - 0.35 * r - 2 * r) * s), int((cy - 0.4 * r - 2 * r) * s)))
        out = Image.eval(out, lambda v: max(0, min(255, int((255 - v * 1.15) + lift * 255))))
        return out

    def vertical(self, top, bottom, lo=0.2, hi=1.0):
        """A shade falling from hi at row top to lo at row bottom (big pixels)."""
        out = Image.new("L", self.shade.size, 0)
        d = ImageDraw.Draw(out)
        h = self.shade.size[1]
        for y in range(h):
            t = min(1.0, max(0.0, (y / SCALE - top) / max(1e-6, bottom - top)))
            d.line([(0, y), (self.shade.size[0], y)], fill=int(255 * (hi + (lo - hi) * t)))
        return out

    def flat(self, level):
        return Image.new("L", self.shade.size, int(255 * level))

    def halo(self, cx, cy, r, strength):
        """A soft round opacity, strength at the centre, 0 at radius r."""
        s = SCALE
        grad = Image.radial_gradient("L").resize((int(2 * r * s), int(2 * r * s)))
        grad = Image.eval(grad, lambda v: int(max(0.0, 1 - v / 128) * 255 * strength) if v < 128 else 0)
        out = Image.new("L", self.shade.size, 0)
        out.paste(grad, (int((cx - r) * s), int((cy - r) * s)))
        return out

    def finish(self, slots):
        """(w, h, palette indices, alpha) of the drawing at its real size."""
        w, h = self.w, self.h
        alpha = self.alpha.resize((w, h), Image.BOX)
        weighted = ImageChops.multiply(self.shade, self.alpha).resize((w, h), Image.BOX)
        mat = self.material.filter(ImageFilter.MaxFilter(2 * SCALE - 1))
        mats = mat.load()
        a_px, s_px = alpha.load(), weighted.load()
        indices, alphas = [], []
        for y in range(h):
            for x in range(w):
                a = a_px[x, y]
                if a < 10:
                    indices.append(0)
                    alphas.append(0)
                    continue
                votes = {}
                for j in range(SCALE):
                    for i in range(SCALE):
                        m = mats[x * SCALE + i, y * SCALE + j]
                        if m:
                            votes[m] = votes.get(m, 0) + 1
                m = max(votes, key=votes.get) - 1 if votes else 0
                if MATERIALS[m] not in slots:
                    raise ContentError(f"material {MATERIALS[m]} is not in this sprite's palette")
                shade = min(255, s_px[x, y] * 255 // a)
                indices.append(1 + SHADES * slots.index(MATERIALS[m]) + round(shade * (SHADES - 1) / 255))
                alphas.append(255 if a > 245 else (a // 17) * 17)
        return w, h, tuple(indices), tuple(alphas)


def _draw(w, h):
    c = Canvas(w, h)
    return c, c.mask(), ImageDraw.Draw


def _poly(points, cx, cy):
    return [((cx + x) * SCALE, (cy + y) * SCALE) for x, y in points]


def _ellipse_mask(c, box):
    m = c.mask()
    ImageDraw.Draw(m).ellipse([v * SCALE for v in box], fill=255)
    return m


def _poly_mask(c, points):
    m = c.mask()
    ImageDraw.Draw(m).polygon(points, fill=255)
    return m


def star(size):
    """A four-pointed twinkle with a soft glow, size 0..1 of its full reach."""
    c = Canvas(40, 40)
    cx = cy = 20
    c.put(0, Image.new("L", c.shade.size, 255), c.flat(0.9), c.halo(cx, cy, 8 + 10 * size, 0.6))
    outer, inner = 6 + 13 * size, 1.6 + 1.6 * size
    pts = []
    for k in range(8):
        a = math.pi / 4 * k - math.pi / 2
        r = outer if k % 2 == 0 else inner
        pts.append((r * math.cos(a), r * math.sin(a)))
    m = _poly_mask(c, _poly(pts, cx, cy))
    c.put(0, m, c.sphere(cx, cy, outer * 0.7, 0.35))
    core = _ellipse_mask(c, (cx - 2 - size, cy - 2 - size, cx + 2 + size, cy + 2 + size))
    c.put(0, core, c.flat(1.0))
    return c


def bubble():
    """A floating soap bubble: a clear body, a bright rim and a highlight."""
    c = Canvas(34, 34)
    cx = cy = 17
    body = _ellipse_mask(c, (cx - 14, cy - 14, cx + 14, cy + 14))
    c.put(1, body, c.sphere(cx, cy, 14, 0.1), c.halo(cx, cy, 14.5, 0.2))
    rim = c.mask()
    d = ImageDraw.Draw(rim)
    d.ellipse([v * SCALE for v in (cx - 14, cy - 14, cx + 14, cy + 14)], outline=255, width=int(1.6 * SCALE))
    c.put(1, rim, c.sphere(cx, cy, 14, 0.25))
    glint = _ellipse_mask(c, (cx - 9, cy - 10, cx - 3, cy - 5))
    c.put(1, glint, c.flat(1.0))
    dot = _ellipse_mask(c, (cx + 5, cy + 5, cx + 8, cy + 8))
    c.put(1, dot, c.flat(0.9))
    return c


def frond(tilt):
    """A plant of five leaves on a curved stem, rooted at the bottom centre; tilt in degrees."""
    c = Canvas(56, 72)
    base_x, base_y = 28, 71
    lean = math.radians(tilt)
    pts = []
    for k in range(21):
        t = k / 20
        pts.append((base_x + math.sin(lean) * 60 * t * t, base_y - 60 * t))
    stem = c.mask()
    ImageDraw.Draw(stem).line([(x * SCALE, y * SCALE) for x, y in pts], fill=255, width=int(2.4 * SCALE))
    leaves = []
    for k, (t, side) in enumerate(((0.3, -1), (0.45, 1), (0.6, -1), (0.75, 1), (1.0, 0))):
        x, y = pts[int(t * 20)]
        angle = (-90 + side * 55 + tilt * (1 + t)) if side else (-90 + tilt * 2)
        length = 20 if side else 16
        leaves.append((x, y, math.radians(angle), length))
    for x, y, a, length in leaves:
        pts_leaf = []
        for k in range(17):
            t = k / 16
            along = length * t
            across = 5.5 * math.sin(math.pi * t)
            pts_leaf.append((along, across))
        outline = pts_leaf + [(p, -q) for p, q in reversed(pts_leaf)]
        rot = [(x + p * math.cos(a) - q * math.sin(a), y + p * math.sin(a) + q * math.cos(a)) for p, q in outline]
        m = _poly_mask(c, [(px * SCALE, py * SCALE) for px, py in rot])
        mid = (x + length * 0.45 * math.cos(a), y + length * 0.45 * math.sin(a))
        c.put(2, m, c.sphere(mid[0], mid[1], length * 0.6, 0.1))
        vein = c.mask()
        ImageDraw.Draw(vein).line([(x * SCALE, y * SCALE),
                                   ((x + length * 0.85 * math.cos(a)) * SCALE, (y + length * 0.85 * math.sin(a)) * SCALE)],
                                  fill=255, width=SCALE)
        c.put(2, vein, c.flat(0.25))
    c.put(3, stem, c.vertical(10, 72, 0.25, 0.85))
    return c


def cloud():
    """A soft cloud of five puffs, lighter on top."""
    c = Canvas(90, 44)
    puffs = ((22, 28, 12), (38, 20, 15), (56, 18, 13), (70, 27, 11), (46, 30, 13))
    for x, y, r in puffs:
        m = _ellipse_mask(c, (x - r, y - r, x + r, y + r))
        c.put(4, m, c.sphere(x, y, r, 0.3))
    base = _ellipse_mask(c, (12, 27, 80, 41))
    c.put(4, base, c.vertical(27, 41, 0.35, 0.7))
    return c


def sun(turn):
    """A sun with twelve rays, turned by turn (0..1 of a ray's step), in a warm glow."""
    c = Canvas(110, 110)
    cx = cy = 55
    c.put(0, Image.new("L", c.shade.size, 255), c.flat(0.85), c.halo(cx, cy, 54, 0.6))
    for k in range(12):
        a = 2 * math.pi * (k + turn) / 12
        long = 48 if k % 2 == 0 else 40
        pts = [(28 * math.cos(a - 0.16), 28 * math.sin(a - 0.16)), (long * math.cos(a), long * math.sin(a)),
               (28 * math.cos(a + 0.16), 28 * math.sin(a + 0.16))]
        c.put(0, _poly_mask(c, _poly(pts, cx, cy)), c.sphere(cx, cy, 44, 0.05))
    disc = _ellipse_mask(c, (cx - 30, cy - 30, cx + 30, cy + 30))
    c.put(0, disc, c.sphere(cx, cy, 30, 0.2))
    return c


def lantern(glow):
    """A floating paper lantern with a cap, ribs and a tassel, its light pulsing with glow."""
    c = Canvas(70, 96)
    cx, cy = 35, 44
    c.put(0, Image.new("L", c.shade.size, 255), c.flat(0.9), c.halo(cx, cy, 28 + 6 * glow, 0.45 + 0.3 * glow))
    body = _ellipse_mask(c, (cx - 20, cy - 24, cx + 20, cy + 24))
    c.put(1, body, c.sphere(cx, cy, 24, 0.1 + 0.25 * glow))
    for k in (-12, 0, 12):
        rib = c.mask()
        ImageDraw.Draw(rib).arc([v * SCALE for v in (cx + k * 0.9 - 8 + abs(k) * 0.3, cy - 24, cx + k * 0.9 + 8 - abs(k) * 0.3, cy + 24)],
                                 start=-90 if k > 0 else 90, end=90 if k > 0 else 270, fill=255, width=SCALE)
        if k == 0:
            ImageDraw.Draw(rib).line([(cx * SCALE, (cy - 23) * SCALE), (cx * SCALE, (cy + 23) * SCALE)], fill=255, width=SCALE)
        c.put(1, ImageChops.multiply(rib, body), c.flat(0.3))
    heart = _ellipse_mask(c, (cx - 7, cy - 9, cx + 7, cy + 9))
    c.put(0, heart, c.halo(cx, cy, 9, 0.6 + 0.4 * glow), ImageChops.multiply(heart, c.halo(cx, cy, 11, 0.7 + 0.3 * glow)))
    for top, bottom in ((cy - 30, cy - 22), (cy + 22, cy + 29)):
        cap = c.mask()
        ImageDraw.Draw(cap).rounded_rectangle([v * SCALE for v in (cx - 10, top, cx + 10, bottom)], radius=2 * SCALE, fill=255)
        c.put(3, cap, c.vertical(top, bottom, 0.3, 0.9))
    cord = c.mask()
    ImageDraw.Draw(cord).line([(cx * SCALE, (cy + 29) * SCALE), (cx * SCALE, (cy + 44) * SCALE)], fill=255, width=int(1.5 * SCALE))
    tassel = _poly_mask(c, _poly([(-3, 0), (3, 0), (5, 11), (-5, 11)], cx, cy + 40))
    c.put(3, cord, c.flat(0.5))
    c.put(3, tassel, c.vertical(cy + 40, cy + 51, 0.2, 0.8))
    return c


# ---- sprites ----

def _palettes(themes, slots):
    palettes = []
    for tid in range(len(themes)):
        ramps = themes[tid][0]
        colours = [sp.TRANSPARENT]
        for m in slots:
            dark, light = ramps[m]
            for s in range(SHADES):
                t = s / (SHADES - 1)
                rgb = [round(((dark >> sh) & 255) * (1 - t) + ((light >> sh) & 255) * t) for sh in (16, 8, 0)]
                value = rgb[0] << 16 | rgb[1] << 8 | rgb[2]
                if value == sp.KEY_RGB:
                    value ^= 1
                colours.append(0xFF000000 | value)
        palettes.append(colours)
    return palettes


def _sprite(themes, slots, drawings, anims, anchors):
    """A sprite of one image module per drawing, one frame per module placed at its anchor
    ((0.5, 0.5) centred, (0.5, 1) standing on its point), and the given animations."""
    modules, frames = [], []
    for k, (drawing, anchor) in enumerate(zip(drawings, anchors)):
        w, h, pixels, alpha = drawing.finish(slots)
        modules.append(sp.Module("image", w, h, pixels=pixels, alpha=alpha))
        frames.append(sp.Frame([sp.FrameModule(k, -round(w * anchor[0]), -round(h * anchor[1]), 0)]))
    return sp.Sprite(modules, frames, [[sp.AFrame(*a) for a in anim] for anim in anims],
                     _palettes(themes, slots), pixel_format=0xA256)


def glimmer_sprite(themes):
    """The shared sprite of kind 2: animation 0 a twinkling star, 1 a bobbing bubble."""
    drawings = [star(s) for s in (0.35, 0.7, 1.0)] + [bubble()]
    anims = [[(0, FRAME_TIME, 0, 0, 0), (1, FRAME_TIME, 0, 0, 0), (2, FRAME_TIME + 2, 0, 0, 0),
              (1, FRAME_TIME, 0, 0, 0), (0, FRAME_TIME * 3, 0, 0, 0)],
             [(3, FRAME_TIME * 2, 0, dy, 0) for dy in (0, -1, -3, -4, -3, -1)]]
    return _sprite(themes, ("glow", "orb"), drawings, anims, [(0.5, 0.5)] * 4)


def scenery_sprite(themes):
    """The shared sprite of kind 3: animation 0 a frond swaying in the wind, 1 a drifting cloud."""
    drawings = [frond(t) for t in (-7, 0, 7)] + [cloud()]
    anims = [[(1, FRAME_TIME * 2, 0, 0, 0), (2, FRAME_TIME * 3, 0, 0, 0), (1, FRAME_TIME * 2, 0, 0, 0),
              (0, FRAME_TIME * 3, 0, 0, 0)],
             [(3, FRAME_TIME * 4, dx, 0, 0) for dx in (0, 2, 4, 6, 8, 6, 4, 2)]]
    return _sprite(themes, ("leaf", "stem", "cloud"), drawings, anims,
                   [(0.5, 1.0)] * 3 + [(0.5, 0.5)])


def unique_sprites(themes):
    """The own sprites of kind 1: entry 0 a turning sun, entry 1 a glowing lantern."""
    turning = [(k, FRAME_TIME + 1, 0, 0, 0) for k in range(4)]
    sun_sprite = _sprite(themes, ("glow",), [sun(k / 4) for k in range(4)], [turning], [(0.5, 0.5)] * 4)
    pulses = (0.0, 0.5, 1.0)
    lantern_sprite = _sprite(themes, ("glow", "orb", "stem"), [lantern(g) for g in pulses],
                             [[(0, 4, 0, 0, 0), (1, 4, 0, -2, 0), (2, 6, 0, -3, 0), (1, 4, 0, -2, 0)]],
                             [(0.5, 0.5)] * 3)
    return [sun_sprite, lantern_sprite]


def _checked(spr, what):
    data = sp.encode(spr, what)

    def check(read):
        sp.check_read_back(spr, read, what)
    check(data)
    return data, check


def build(defn, part, what, extra_backdrop_entries=()):
    """[(entry bytes, check)] of one part of the level-effect content:
    "effects" the level-effect pack, "glimmer" / "scenery" the shared sprites, "unique" the
    own sprites (backdrop pack entries 0 and 1)."""
    themes = load_themes(defn, what)
    if part == "effects":
        out = []
        for tid in range(len(themes)):
            records = themes[tid][1]
            data = effect_entry(records)

            def check(read, records=records, tid=tid):
                back = read_effect_entry(read)
                if back != [tuple(r) for r in records]:
                    raise ContentError(f"{what}: theme {tid} records read back differ")
            out.append((data, check))
        return out
    if part == "glimmer":
        return [_checked(glimmer_sprite(themes), f"{what} glimmer sprite")]
    if part == "scenery":
        return [_checked(scenery_sprite(themes), f"{what} scenery sprite")]
    if part == "unique":
        return [_checked(s, f"{what} unique sprite {k}") for k, s in enumerate(unique_sprites(themes))]
    raise ContentError(f"{what}: unknown part {part!r} (effects, glimmer, scenery, unique)")


def preview(spr, palette, scale=2, background=(40, 40, 48)):
    """A picture of every frame of spr in one palette side by side (for looking at the art)."""
    imgs = []
    for m in spr.modules:
        img = Image.new("RGBA", (m.width, m.height))
        px = []
        for idx, a in zip(m.pixels, m.alpha):
            c = spr.palettes[palette][idx]
            px.append(((c >> 16) & 255, (c >> 8) & 255, c & 255, a if idx else 0))
        img.putdata(px)
        imgs.append(img)
    w = sum(i.width for i in imgs) + 8 * (len(imgs) + 1)
    h = max(i.height for i in imgs) + 16
    out = Image.new("RGBA", (w, h), background + (255,))
    x = 8
    for i in imgs:
        out.alpha_composite(i, (x, 8))
        x += i.width + 8
    return out.resize((w * scale, h * scale), Image.NEAREST)


# ---- the two screen sprites that share these packs ----

def _lerp_rgb(a, b, t):
    return 0xFF000000 | sum(round(((a >> s) & 255) * (1 - t) + ((b >> s) & 255) * t) << s for s in (16, 8, 0))


BACKDROP_BANDS = 40
BACKDROP_BUBBLES = ((60, 700, 22), (150, 420, 14), (260, 620, 30), (350, 260, 18), (430, 520, 24),
                    (200, 120, 12), (90, 200, 16), (400, 760, 12))
BACKDROP_FRAMES = 8
BACKDROP_RISE = 100                  # px a bubble rises over one loop of the animation


def menu_backdrop():
    """The menus' backdrop (backdrop pack entry 2): a full-screen sky from deep blue to dawn,
    with bubbles rising through it, one loop of eight frames."""
    band = 800 // BACKDROP_BANDS
    modules = [sp.Module("filled_rect", 480, band, colour=_lerp_rgb(0x1B2F6B, 0xF6C79A, k / (BACKDROP_BANDS - 1)))
               for k in range(BACKDROP_BANDS)]
    sizes = sorted({r for _, _, r in BACKDROP_BUBBLES})
    first_bubble = len(modules)
    for r in sizes:
        modules.append(sp.Module("filled_arc", 2 * r, 2 * r, colour=0xFFA8D8F0, params=(0, 360)))
        modules.append(sp.Module("filled_arc", 2 * r - 6, 2 * r - 6, colour=0xFF6FA8D8, params=(0, 360)))
        modules.append(sp.Module("filled_arc", max(2, r // 2), max(2, r // 3), colour=0xFFFFFFFF, params=(0, 360)))
    frames = []
    for f in range(BACKDROP_FRAMES):
        fms = [sp.FrameModule(k, 0, k * band, 0) for k in range(BACKDROP_BANDS)]
        for x, y, r in BACKDROP_BUBBLES:
            yy = (y - f * BACKDROP_RISE // BACKDROP_FRAMES - r) % 800
            m = first_bubble + 3 * sizes.index(r)
            fms += [sp.FrameModule(m, x - r, yy, 0), sp.FrameModule(m + 1, x - r + 3, yy + 3, 0),
                    sp.FrameModule(m + 2, x - r // 2, yy + r // 3, 0)]
        frames.append(sp.Frame(fms))
    anims = [[sp.AFrame(f, FRAME_TIME * 2, 0, 0, 0) for f in range(BACKDROP_FRAMES)]]
    return sp.Sprite(modules, frames, anims, [[sp.TRANSPARENT, 0xFFFFFFFF]], images=False)


# The world map's eight world spots (frame 0 rectangles 0..7: where each world's picture
# stands) and the figure's standing points beside them (rectangles 8..15).
WORLD_SPOTS = ((40, 500, 120, 110), (250, 450, 120, 110), (330, 330, 120, 110), (110, 300, 120, 110),
               (30, 170, 120, 110), (250, 170, 120, 110), (330, 30, 120, 110), (90, 20, 120, 110))


def world_map():
    """The world map (entry 0 of the world-map pack): frame 0 a sea with an island under each
    world spot, and its 16 layout rectangles (spots, then the figure's standing points)."""
    modules = [sp.Module("filled_rect", 480, 80, colour=_lerp_rgb(0x2A6FB0, 0x7FC8E8, k / 9)) for k in range(10)]
    modules.append(sp.Module("filled_arc", 150, 90, colour=0xFFE8D49A, params=(0, 360)))
    modules.append(sp.Module("filled_arc", 124, 70, colour=0xFF6CB04A, params=(0, 360)))
    fms = [sp.FrameModule(k, 0, k * 80, 0) for k in range(10)]
    rects = []
    for x, y, w, h in WORLD_SPOTS:
        fms += [sp.FrameModule(10, x - 15, y + 30, 0), sp.FrameModule(11, x - 2, y + 38, 0)]
        rects.append((x, y, w, h))
    rects += [(x + w // 2 - 10, y + h - 10, 20, 20) for x, y, w, h in WORLD_SPOTS]
    return sp.Sprite(modules, [sp.Frame(fms, rects)], [[sp.AFrame(0, 1, 0, 0, 0)]],
                     [[sp.TRANSPARENT, 0xFFFFFFFF]], images=False)


def screen_sprite(name, what):
    if name == "menu_backdrop":
        return [_checked(menu_backdrop(), f"{what} menu backdrop")]
    if name == "world_map":
        return [_checked(world_map(), f"{what} world map")]
    raise ContentError(f"{what}: unknown screen sprite {name!r} (menu_backdrop, world_map)")
