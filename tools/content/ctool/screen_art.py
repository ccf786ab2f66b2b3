"""The sprites of the screens around play: the splash logo, the touch bar, the loading picture
and its bar, the loading marker, the message-box frame, the grade stars, the character pictures of the choice cells and message boxes, and the world
icons.

Everything is painted with Pillow at twice its size and scaled down, so edges and shading are
smooth; each sprite's pictures share one palette of at most 255 colours (index 0 is the
transparent key), quantized together. Pictures larger than one module may be are cut into bands.
The source (content/screens/screens.toml) holds what a designer tunes: colours, sizes, the logo's
words and the characters' colours; this module holds how each picture is drawn. Every sprite is
encoded with the sprite writer and read back with its reader before it is accepted.
"""

import math

from PIL import Image, ImageDraw, ImageFilter, ImageFont

from . import images, module_pieces, sprite
from .errors import ContentError

SCALE = 2
_ALPHA_CUT = 8


def _rgb(value, what):
    if not isinstance(value, str) or len(value) != 7 or value[0] != "#":
        raise ContentError(f"{what}: colour {value!r} is not #rrggbb")
    return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))


def _shade(rgb, f):
    return tuple(max(0, min(255, int(c * f))) for c in rgb)


def _mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def _canvas(w, h):
    return Image.new("RGBA", (w * SCALE, h * SCALE), (0, 0, 0, 0))


def _down(img):
    return img.resize((img.width // SCALE, img.height // SCALE), Image.LANCZOS)


def _font(size, what):
    return ImageFont.truetype(images.find_font("DejaVuSans-Bold.ttf", what), size * SCALE)


def _ball(img, cx, cy, r, rgb):
    """A shaded bubble (all in canvas units) with a rim and a highlight."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    steps = max(8, int(r))
    for i in range(steps, 0, -1):
        t = i / steps
        colour = _mix(_shade(rgb, 1.25), _shade(rgb, 0.55), t)
        rr = r * t
        ox, oy = -r * 0.25 * (1 - t), -r * 0.3 * (1 - t)
        d.ellipse((cx + ox - rr, cy + oy - rr, cx + ox + rr, cy + oy + rr), fill=colour + (255,))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=_shade(rgb, 0.4) + (255,),
              width=max(2, int(r * 0.08)))
    hr = r * 0.28
    hx, hy = cx - r * 0.38, cy - r * 0.42
    d.ellipse((hx - hr, hy - hr * 0.7, hx + hr, hy + hr * 0.7), fill=(255, 255, 255, 190))
    img.alpha_composite(layer)


def _pill(img, box, rgb, outline, radius=None):
    x0, y0, x1, y1 = box
    radius = radius if radius is not None else (y1 - y0) // 2
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(box, radius, fill=outline + (255,))
    inset = max(2, (y1 - y0) // 14)
    inner = (x0 + inset, y0 + inset, x1 - inset, y1 - inset)
    h = inner[3] - inner[1]
    grad = Image.new("RGBA", img.size, (0, 0, 0, 0))
    gd = ImageDraw.Draw(grad)
    for i in range(h):
        t = i / max(1, h - 1)
        colour = _mix(_shade(rgb, 1.3), _shade(rgb, 0.7), t)
        gd.line((inner[0], inner[1] + i, inner[2], inner[1] + i), fill=colour + (255,))
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(inner, max(1, radius - inset), fill=255)
    img.paste(grad, (0, 0), mask)
    gloss = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(gloss).rounded_rectangle(
        (inner[0] + inset * 2, inner[1] + inset, inner[2] - inset * 2, inner[1] + h * 0.42),
        max(1, radius // 2), fill=(255, 255, 255, 70))
    img.alpha_composite(gloss)


def _text(img, xy, text, size, fill, outline, what, anchor="mm"):
    d = ImageDraw.Draw(img)
    d.text(xy, text, font=_font(size, what), fill=fill + (255,), anchor=anchor,
           stroke_width=max(1, size * SCALE // 12), stroke_fill=outline + (255,))


def _arrow(img, cx, cy, size, direction, rgb):
    d = ImageDraw.Draw(img)
    s = size
    shapes = {"left": [(cx - s, cy), (cx + s * 0.6, cy - s), (cx + s * 0.6, cy + s)],
              "right": [(cx + s, cy), (cx - s * 0.6, cy - s), (cx - s * 0.6, cy + s)],
              "up": [(cx, cy - s), (cx - s, cy + s * 0.6), (cx + s, cy + s * 0.6)]}
    pts = shapes[direction]
    d.polygon([(x + 3 * SCALE, y + 3 * SCALE) for x, y in pts], fill=(0, 0, 0, 110))
    d.polygon(pts, fill=rgb + (255,), outline=_shade(rgb, 0.5) + (255,))


class _Builder:
    """Modules, frames and animations of one sprite, its pictures quantized together."""

    def __init__(self, what, keep=()):
        self.what = what
        self.keep = [tuple(c) for c in keep]   # opaque RGB colours the palette holds exactly
        self.pictures = []      # (image, module index)
        self.modules = []
        self.frames = []
        self.anims = []

    def picture(self, img, x, y):
        """Frame modules placing img (RGBA, final size) with its top-left at (x, y)."""
        img = img.convert("RGBA")
        bbox = img.getchannel("A").point(lambda a: 255 if a >= _ALPHA_CUT else 0).getbbox()
        if not bbox:
            return []
        img = img.crop(bbox)
        x, y = x + bbox[0], y + bbox[1]
        band = max(1, sprite.MAX_MODULE_PIXELS // img.width)
        placed = []
        for top in range(0, img.height, band):
            part = img.crop((0, top, img.width, min(img.height, top + band)))
            self.pictures.append((part, len(self.modules)))
            self.modules.append(None)
            placed.append(sprite.FrameModule(len(self.modules) - 1, x, y + top))
        return placed

    def rect(self, w, h, argb):
        self.modules.append(sprite.Module("filled_rect", w, h, colour=argb))
        return len(self.modules) - 1

    def frame(self, modules, rects=()):
        self.frames.append(sprite.Frame(list(modules), list(rects)))
        return len(self.frames) - 1

    def anim(self, frames):
        """frames: (frame, time in 40 ms units) pairs."""
        self.anims.append([sprite.AFrame(f, t) for f, t in frames])
        return len(self.anims) - 1

    def build(self, extra_palettes=()):
        palette = [sprite.TRANSPARENT]
        if self.pictures:
            width = max(p.width for p, _ in self.pictures)
            height = sum(p.height for p, _ in self.pictures)
            atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
            y = 0
            for p, _ in self.pictures:
                atlas.paste(p, (0, y))
                y += p.height
            alpha = atlas.getchannel("A")
            solid = atlas.copy()
            solid.putalpha(alpha.point(lambda a: 255 if a >= 250 else a))
            quant = solid.quantize(colors=255 - len(self.keep), method=Image.Quantize.FASTOCTREE,
                                   dither=Image.Dither.NONE)
            raw = quant.getpalette(rawmode="RGBA") or []
            colours = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
            indices = list(quant.getdata())
            alphas = list(alpha.getdata())
            # Kept colours take palette slots of their own (after the quantizer's), so that close
            # shades a picture relies on are not merged into one.
            if self.keep:
                kept = {c + (255,): len(colours) + k for k, c in enumerate(self.keep)}
                colours += [c + (255,) for c in self.keep]
                for k, rgba in enumerate(solid.getdata()):
                    slot = kept.get(rgba)
                    if slot is not None:
                        indices[k] = slot
            used = sorted(set(indices))
            remap = {}
            for old in used:
                r, g, b, a = colours[old] if old < len(colours) else (0, 0, 0, 255)
                if (r, g, b) == (255, 0, 255):
                    b = 254
                remap[old] = len(palette)
                palette.append((max(a, 16) << 24) | (r << 16) | (g << 8) | b)
            y = 0
            for p, m in self.pictures:
                px = []
                for yy in range(p.height):
                    row = (y + yy) * width
                    for xx in range(p.width):
                        k = row + xx
                        px.append(0 if alphas[k] < _ALPHA_CUT else remap[indices[k]])
                self.modules[m] = sprite.Module("image", p.width, p.height, pixels=tuple(px))
                y += p.height
            if len(palette) > 256:
                raise ContentError(f"{self.what}: {len(palette)} colours, more than 256")
        palettes = [palette] + [[palette[0]] + [f(c) for c in palette[1:]] for f in extra_palettes]
        # Pictures with large clear holes are stored as the pieces around them (the game keeps a
        # 16-bit Image of every module's whole rectangle).
        modules, frames = module_pieces.cut_holes(self.modules, self.frames)
        spr = sprite.Sprite(modules, frames, self.anims, palettes,
                            palette_format=0x8888, pixel_format=0x56F2)
        data = sprite.encode(spr, self.what)
        sprite.check_read_back(spr, data, self.what)
        return spr, data


# The screen shows 5 bits of red and blue and 6 of green: a gradient painted in finer steps
# than that comes out in uneven bands where the steps of the channels fall apart. gradient()
# paints rows of exact screen levels, so that each step is one level of one channel, the
# finest the screen can show (a frame holds at most 255 modules, too few for rows of dither).
_LEVEL_STEP = (8, 4, 8)


def _row_colour(rgb):
    return tuple(min(256 // step - 1, int(c / step + 0.5)) * step for c, step in zip(rgb, _LEVEL_STEP))


def gradient(b, w, h, stops, x=0, y=0):
    """Frame modules filling the w x h box at (x, y) with a vertical gradient through stops,
    (position 0..1, rgb) pairs in order, as filled rectangles of exact screen levels (no
    picture: a rectangle costs no pixels). Rows of one colour share one rectangle, and each
    (height, colour) one module."""
    if len(stops) < 2 or stops[0][0] != 0 or stops[-1][0] != 1:
        raise ContentError(f"{b.what}: a gradient runs through stops from 0 to 1")

    def at(v):
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if v <= p1:
                t = 0 if p1 == p0 else (v - p0) / (p1 - p0)
                return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))
        return stops[-1][1]

    rows = [_row_colour(at(r / max(1, h - 1))) for r in range(h)]
    modules, placed, top = {}, [], 0
    for r in range(1, h + 1):
        if r < h and rows[r] == rows[top]:
            continue
        key = (r - top, rows[top])
        if key not in modules:
            red, green, blue = rows[top]
            modules[key] = b.rect(w, r - top, 0xFF000000 | red << 16 | green << 8 | blue)
        placed.append(sprite.FrameModule(modules[key], x, y + top))
        top = r
    return placed


def _grey(argb):
    a = argb >> 24 & 0xFF
    r, g, b = argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF
    v = int((r * 30 + g * 59 + b * 11) / 100 * 0.6)
    return (a << 24) | (v << 16) | (v << 8) | v


# ---- the pictures ----

def splash_logo(d, what):
    w, h = 400, 300
    img = _canvas(w, h)
    colours = [_rgb(c, what) for c in d["bubbles"]]
    # A small cluster as on a playfield: a row of three over a row of two, centred.
    spots = [(-56, 60), (0, 60), (56, 60), (-28, 108), (28, 108)]
    for (dx, y), colour in zip(spots, colours):
        _ball(img, (w / 2 + dx) * SCALE, y * SCALE, 30 * SCALE, colour)
    _text(img, (w * SCALE / 2, 190 * SCALE), d["name"], 56, _rgb(d["name_colour"], what),
          _rgb(d["outline"], what), what)
    _text(img, (w * SCALE / 2, 246 * SCALE), d["tagline"], 24, _rgb(d["tagline_colour"], what),
          (255, 255, 255), what)
    logo = _down(img)
    # The frame starts at its top-left corner, so the splash centres it by its size.
    logo = logo.crop(logo.getchannel("A").getbbox())
    b = _Builder(what)
    b.frame(b.picture(logo, 0, 0))
    return b.build()


def _button_face(size, rgb, ring, pressed, draw_symbol):
    img = _canvas(size, size)
    c = size * SCALE / 2
    r = c - 4 * SCALE
    d = ImageDraw.Draw(img)
    d.ellipse((c - r + 4 * SCALE, c - r + 6 * SCALE, c + r + 4 * SCALE, c + r + 6 * SCALE),
              fill=(0, 0, 0, 120))
    body = _shade(rgb, 0.75) if pressed else rgb
    _ball(img, c, c + (3 * SCALE if pressed else 0), r, body)
    d.ellipse((c - r, c - r + (3 * SCALE if pressed else 0), c + r, c + r + (3 * SCALE if pressed else 0)),
              outline=ring + (255,), width=3 * SCALE)
    draw_symbol(img, c, c + (3 * SCALE if pressed else 0))
    return _down(img)


def touch_bar(d, what):
    bar_top = _rgb(d["bar_top"], what)
    bar_bottom = _rgb(d["bar_bottom"], what)
    ring = _rgb(d["ring"], what)
    img = Image.new("RGBA", (480, 160), (0, 0, 0, 255))
    dr = ImageDraw.Draw(img)
    for y in range(160):
        dr.line((0, y, 480, y), fill=_mix(bar_top, bar_bottom, y / 159) + (255,))
    dr.line((0, 0, 480, 0), fill=_shade(ring, 1.0) + (255,), width=3)
    dr.line((0, 3, 480, 3), fill=(0, 0, 0, 255), width=1)
    for x in range(12, 480, 24):
        dr.ellipse((x - 2, 150, x + 2, 154), fill=_shade(bar_top, 1.6) + (255,))
    b = _Builder(what)
    b.frame(b.picture(img, 0, 0))
    size = 96
    fire = _rgb(d["fire"], what)
    move = _rgb(d["move"], what)

    def up(im, cx, cy):
        _arrow(im, cx, cy - 2 * SCALE, 22 * SCALE, "up", (255, 255, 255))

    def left(im, cx, cy):
        _arrow(im, cx - 2 * SCALE, cy, 22 * SCALE, "left", (255, 255, 255))

    def right(im, cx, cy):
        _arrow(im, cx + 2 * SCALE, cy, 22 * SCALE, "right", (255, 255, 255))

    faces = [(fire, up), (move, left), (move, right)]
    for pressed in (False, True):
        for rgb, symbol in faces:
            face = _button_face(size, rgb, ring, pressed, symbol)
            b.frame(b.picture(face, -size // 2, -size // 2))
    return b.build()


def loading(d, what):
    top, bottom = _rgb(d["sky_top"], what), _rgb(d["sky_bottom"], what)
    b = _Builder(what)
    # The sky is a gradient of filled rectangles in the screen's own levels (a quantized picture
    # would show steps), the bubbles one picture over it.
    sky = gradient(b, 480, 800, [(0.0, top), (1.0, bottom)])
    big = _canvas(480, 800)
    for x, y, r, c in d["bubbles"]:
        _ball(big, x * SCALE, y * SCALE, r * SCALE, _rgb(c, what))
    b.frame(sky + b.picture(_down(big), 0, 0))
    # The bar's trough, drawn at y 230: its rectangle 0 is the part the progress fills.
    rx, ry, rw, rh = d["bar"]
    trough = _canvas(rw + 24, rh + 24)
    _pill(trough, (0, 0, (rw + 24) * SCALE, (rh + 24) * SCALE), _rgb(d["trough"], what),
          _rgb(d["trough_rim"], what))
    ImageDraw.Draw(trough).rounded_rectangle(
        (10 * SCALE, 10 * SCALE, (rw + 14) * SCALE, (rh + 14) * SCALE), rh * SCALE // 2,
        fill=(12, 20, 40, 255))
    b.frame(b.picture(_down(trough), rx - 12, ry - 12), [(rx, ry, rw, rh)])
    return b.build()


def shared_marker(d, what):
    """Sprite slot 9: the loading marker (animation 28) for now; the animations before it show
    the marker until the screens that own them give them their pictures."""
    b = _Builder(what)
    size = 40
    colour = _rgb(d["marker"], what)
    frames = []
    for k in range(8):
        img = _canvas(size, size)
        c = size * SCALE / 2
        _ball(img, c, c, 15 * SCALE, colour)
        a = k * math.pi / 4
        dr = ImageDraw.Draw(img)
        for j in range(3):
            t = a - j * 0.5
            sx, sy = c + math.cos(t) * 17 * SCALE, c + math.sin(t) * 17 * SCALE
            rr = (4 - j) * SCALE
            dr.ellipse((sx - rr, sy - rr, sx + rr, sy + rr), fill=(255, 255, 255, 230 - 60 * j))
        frames.append(b.frame(b.picture(_down(img), -size // 2, -size // 2)))
    for _ in range(28):
        b.anim([(frames[0], 1)])
    b.anim([(f, 2) for f in frames])
    return b.build()


def box_frame(d, what):
    """Sprite slot 12: the border of every box: corners 0..3, edges 4 top, 5 right, 6 left
    (drawn upwards from the bottom-left corner), 7 bottom (leftwards from the bottom-right),
    and the alternative bottom pieces 8, 9, 10. Each edge's rectangle 0 is the band its clip
    allows."""
    gold = _rgb(d["rim"], what)
    dark = _rgb(d["rim_dark"], what)
    alt = _rgb(d["rim_alt"], what)
    b = _Builder(what)
    t = 6
    long = 820

    def corner(rgb):
        img = _canvas(22, 22)
        _ball(img, 11 * SCALE, 11 * SCALE, 9 * SCALE, rgb)
        return b.picture(_down(img), -11, -11)

    def edge(w, h, rgb, x, y):
        outer = b.rect(w, h, 0xFF000000 | dark[0] << 16 | dark[1] << 8 | dark[2])
        inner_w, inner_h = (w, h - 2) if w > h else (w - 2, h)
        inner = b.rect(inner_w, inner_h, 0xFF000000 | rgb[0] << 16 | rgb[1] << 8 | rgb[2])
        ix, iy = (x, y + 1) if w > h else (x + 1, y)
        return [sprite.FrameModule(outer, x, y), sprite.FrameModule(inner, ix, iy)]

    for _ in range(4):
        b.frame(corner(gold))
    b.frame(edge(long, t, gold, 0, -t // 2), [(0, -t // 2, long, t)])
    b.frame(edge(t, long, gold, -t // 2, 0), [(-t // 2, 0, t, long)])
    b.frame(edge(t, long, gold, -t // 2, -long), [(-t // 2, 0, t, long)])
    b.frame(edge(long, t, gold, -long, -t // 2), [(0, -t // 2, long, t)])
    b.frame(corner(alt))
    b.frame(corner(alt))
    b.frame(edge(long, t, alt, -long, -t // 2), [(0, -t // 2, long, t)])
    return b.build()


def grades(d, what):
    """Sprite slot 27: frames 0..2 (and animations 0..2), one to three stars of a finished
    level's grade; animation g shows frame g (the level map's grades, the grade beside the
    results' time bonus)."""
    b = _Builder(what)
    colour = _rgb(d["star"], what)
    for n in range(1, 4):
        img = _canvas(30 * n, 30)
        dr = ImageDraw.Draw(img)
        for k in range(n):
            cx, cy, ro, ri = (15 + 30 * k) * SCALE, 15 * SCALE, 13 * SCALE, 5.5 * SCALE
            pts = [(cx + math.sin(i * math.pi / 5) * (ro if i % 2 == 0 else ri),
                    cy - math.cos(i * math.pi / 5) * (ro if i % 2 == 0 else ri)) for i in range(10)]
            dr.polygon(pts, fill=colour + (255,), outline=_shade(colour, 0.5) + (255,))
        b.frame(b.picture(_down(img), -15 * n, -15))
    # Animations 0..2 show the same grades, for the players of the level map and the results.
    for n in range(3):
        b.anim([(n, 1)])
    return b.build()


def _face_features(img, cx, cy, r, mood):
    """The eyes and the mouth of a face of radius r centred on (cx, cy), on their own."""
    d = ImageDraw.Draw(img)
    ex = r * 0.36
    for sx in (-1, 1):
        x = cx + sx * ex
        y = cy - r * 0.12
        er = r * (0.2 if mood == "surprised" else 0.16)
        d.ellipse((x - er, y - er * 1.2, x + er, y + er * 1.2), fill=(255, 255, 255, 255),
                  outline=(30, 30, 30, 255), width=max(2, int(r * 0.03)))
        pr = er * 0.5
        d.ellipse((x - pr, y - pr, x + pr, y + pr), fill=(20, 20, 30, 255))
    my = cy + r * 0.38
    if mood == "happy":
        d.arc((cx - r * 0.4, my - r * 0.3, cx + r * 0.4, my + r * 0.2), 10, 170,
              fill=(60, 20, 20, 255), width=max(3, int(r * 0.07)))
    elif mood == "talking":
        d.ellipse((cx - r * 0.2, my - r * 0.12, cx + r * 0.2, my + r * 0.16), fill=(90, 20, 30, 255))
    else:
        d.ellipse((cx - r * 0.12, my - r * 0.14, cx + r * 0.12, my + r * 0.14), fill=(90, 20, 30, 255))


def _head(img, cx, cy, r, body, accent):
    """A face's ball with the character's mark on the top of its head, without the features."""
    _ball(img, cx, cy, r, body)
    _ball(img, cx + r * 0.45, cy - r * 0.85, r * 0.28, accent)


def _face(img, cx, cy, r, body, mood, accent):
    _ball(img, cx, cy, r, body)
    _face_features(img, cx, cy, r, mood)
    # The character's mark on the top of its head.
    _ball(img, cx + r * 0.45, cy - r * 0.85, r * 0.28, accent)


# A portrait's foot (the bottom of a face or a speaker's figure) against the origin the message
# box gives it, the panel's top line: a little above it, so that the portraits rest on the panel
# instead of under its frame.
PORTRAIT_FOOT = -2


def characters(d, what):
    """Sprite slot 61: animations 0..3 the choice cells (both characters, then their second
    looks), 4 and 5 the locked cells (shown with palette 1, grey), 6..11 the characters' faces
    in message boxes: 6, 7, 10 the first character happy, talking, surprised, 8, 9, 11 the
    second's. A face's origin is its top-right corner: the box puts it at the screen's right edge
    on the panel's top.

    The pictures are parts shared by the frames: one head per look (its ball and mark), the
    features of each mood and the lock, each one module. The sprite is loaded with both palettes
    for as long as the game runs, so every module counts twice."""
    b = _Builder(what)
    people = d["character"]
    if len(people) != 2:
        raise ContentError(f"{what}: needs two characters")
    r = 56
    size = 2 * r + 28

    def part(paint):
        img = _canvas(size, size)
        paint(img, size * SCALE / 2, size * SCALE / 2)
        return b.picture(_down(img), -size // 2, -size // 2)

    heads = {}
    for look in ("body", "body_alt"):
        for i, p in enumerate(people):
            body, accent = _rgb(p[look], what), _rgb(p["accent"], what)
            heads[(look, i)] = part(lambda img, cx, cy: _head(img, cx, cy, r * SCALE, body, accent))
    features = {mood: part(lambda img, cx, cy: _face_features(img, cx, cy, r * SCALE, mood))
                for mood in ("happy", "talking", "surprised")}

    def lock(img, cx, cy):
        s = SCALE
        dr = ImageDraw.Draw(img)
        top = cy - 6 * s
        dr.rounded_rectangle((cx - 26 * s, top, cx + 26 * s, top + 40 * s), 6 * s,
                             fill=(70, 70, 70, 255), outline=(20, 20, 20, 255), width=2 * s)
        dr.arc((cx - 18 * s, top - 26 * s, cx + 18 * s, top + 14 * s), 180, 360,
               fill=(70, 70, 70, 255), width=6 * s)
    padlock = part(lock)

    def placed(modules, x, y):
        return [sprite.FrameModule(m.module, m.x + x, m.y + y, m.flags) for m in modules]

    # A cell centres its face 6 pixels below the cell's middle; a face in a box stands 12
    # pixels in from the right edge, resting on the panel's top line.
    cells = []
    for look in ("body", "body_alt"):
        for i in range(2):
            cells.append(b.frame(placed(heads[(look, i)] + features["happy"], 0, 6)))
    locked = [b.frame(placed(heads[("body_alt", i)] + features["happy"], 0, 6) + placed(padlock, 0, 6))
              for i in range(2)]
    fx, fy = -12 - size // 2, PORTRAIT_FOOT - r
    faces = {(i, mood): b.frame(placed(heads[("body", i)] + features[mood], fx, fy))
             for i in range(2) for mood in ("happy", "talking", "surprised")}
    for f in cells + locked:
        b.anim([(f, 1)])
    b.anim([(faces[(0, "happy")], 1)])                                   # 6
    b.anim([(faces[(0, "talking")], 5), (faces[(0, "happy")], 3)])       # 7
    b.anim([(faces[(1, "happy")], 1)])                                   # 8
    b.anim([(faces[(1, "talking")], 5), (faces[(1, "happy")], 3)])       # 9
    b.anim([(faces[(0, "surprised")], 1)])                               # 10
    b.anim([(faces[(1, "surprised")], 1)])                               # 11
    _choice_backdrop(b, d, what)                                          # 12
    return b.build(extra_palettes=[_grey])


def _choice_backdrop(b, d, what):
    """Animation 12 of slot 61: the choice screen's backdrop, the evening sky of the menus (a
    gradient of filled rectangles, no picture) with a few light bubbles floating in it, clear of
    the cells, the title and the name (CHOICE_BUBBLES, centres and radii on the screen)."""
    sky = d.get("choice_sky")
    if not isinstance(sky, list) or len(sky) < 2:
        raise ContentError(f"{what}: choice_sky lists the backdrop's colours from top to bottom")
    stops = [(k / (len(sky) - 1), _rgb(c, what)) for k, c in enumerate(sky)]
    modules = gradient(b, 480, 800, stops)
    light = _rgb(d.get("choice_bubble", "#bfe0ff"), what)
    pictures = {}
    for x, y, r in CHOICE_BUBBLES:
        if r not in pictures:
            size = 2 * r + 4
            img = _canvas(size, size)
            dr = ImageDraw.Draw(img)
            c = size * SCALE / 2
            rr = r * SCALE
            dr.ellipse((c - rr, c - rr, c + rr, c + rr), fill=light + (60,), outline=light + (200,),
                       width=2 * SCALE)
            hr = rr * 0.28
            hx, hy = c - rr * 0.4, c - rr * 0.4
            dr.ellipse((hx - hr, hy - hr * 0.7, hx + hr, hy + hr * 0.7), fill=(255, 255, 255, 210))
            pictures[r] = b.picture(_down(img), -size // 2, -size // 2)
        modules += [sprite.FrameModule(fm.module, fm.x + x, fm.y + y) for fm in pictures[r]]
    b.anim([(b.frame(modules), 1)])


# The bubbles of the choice screen's backdrop: (x, y, r) on the screen, outside the four cells
# (56..426 x 134..504), the title's box and the name's box.
CHOICE_BUBBLES = [(28, 60, 16), (440, 40, 22), (30, 560, 20), (450, 620, 14), (90, 690, 26),
                  (400, 700, 18), (240, 720, 12), (20, 300, 10), (460, 420, 12)]


def world_icons(d, what):
    """Sprite slot 60: animation w the speaker of world w, the figure who talks to the player in
    that world's messages and in the closing story (a boss creature, boss_art's figures, in its
    colours); the box puts the origin at the screen's right edge on the panel's top line, and the
    figure stands on that line (PORTRAIT_FOOT), its right edge clear of the frame's corner. The
    table's speakers list one {kind, body, accent} per world (kind thrower, walker,
    jumper or orbiter)."""
    from . import boss_art
    b = _Builder(what)
    size = 110
    speakers = d.get("speakers")
    if not isinstance(speakers, list) or len(speakers) != len(d["worlds"]):
        raise ContentError(f"{what}: give one speaker per world ({len(d['worlds'])})")
    for w, who in enumerate(speakers):
        kind = who.get("kind") if isinstance(who, dict) else None
        if kind not in ("thrower", "walker", "jumper", "orbiter"):
            raise ContentError(f"{what}: speaker {w}: kind {kind!r} is no figure of ours")
        figure = boss_art.speaker_figure(size, _rgb(who["body"], what), _rgb(who["accent"], what), kind)
        # The figure stands on the panel's top line, clear of the frame, as the faces do.
        f = b.frame(b.picture(figure, -size - 24, -size + PORTRAIT_FOOT))
        b.anim([(f, 1)])
    return b.build()


PAINTERS = {
    "splash_logo": splash_logo,
    "touch_bar": touch_bar,
    "loading": loading,
    "loading_marker": shared_marker,
    "box_frame": box_frame,
    "grades": grades,
    "characters": characters,
    "world_icons": world_icons,
}


# Sprites painted from another sprite's table: the mascots and the figures of play wear the
# characters' colours.
SECTIONS = {"mascot_first": "characters", "mascot_second": "characters",
            "character_first": "characters", "character_second": "characters",
            "character_first_alt": "characters", "character_second_alt": "characters"}


def build_screen_sprite(defn, name, what):
    """(entry bytes, check) of the screen sprite name of the source defn."""
    from . import boss_art, character_art, menu_art
    painters = dict(PAINTERS, **menu_art.PAINTERS, **boss_art.PAINTERS, **character_art.PAINTERS)
    if name not in painters:
        raise ContentError(f"{what}: unknown screen sprite {name!r} ({', '.join(painters)})")
    table = SECTIONS.get(name, name)
    section = defn.get(table)
    if not isinstance(section, dict):
        raise ContentError(f"{what}: the source has no [{table}] table")
    spr, data = painters[name](section, f"{what} ({name})")
    menu_art.check_needs(spr, name, f"{what} ({name})")
    boss_art.check_needs(spr, name, f"{what} ({name})")
    character_art.check_needs(spr, name, f"{what} ({name})")

    def check(read, spr=spr):
        sprite.check_read_back(spr, read, f"{what} ({name})")
    return data, check
