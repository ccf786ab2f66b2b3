"""The painting kit of the screen sprites: a canvas at twice the final size and its reduction,
colours and shading, shaded balls, pills, arrows and outlined text, faces, the screen-level
gradient, and the builder that turns pictures into a sprite's modules, frames and animations.

Every picture is painted with Pillow at SCALE times its size and scaled down, so edges and
shading are smooth; a builder quantizes all the pictures of one sprite together into one palette
of at most 255 colours (index 0 is the transparent key), cuts pictures larger than one module
into bands, encodes the sprite with the sprite writer and reads it back before it is accepted.
"""

from PIL import Image, ImageDraw, ImageFont

from . import images, module_pieces
from ..errors import ContentError
from ..formats import sprite

SCALE = 2
_ALPHA_CUT = 8


def rgb(value, what):
    """The (r, g, b) of a "#rrggbb" source colour."""
    if not isinstance(value, str) or len(value) != 7 or value[0] != "#":
        raise ContentError(f"{what}: colour {value!r} is not #rrggbb")
    return tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))


def shade(rgb, f):
    """rgb with every channel scaled by f (below 1 darker, above 1 lighter), clamped."""
    return tuple(max(0, min(255, int(c * f))) for c in rgb)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def canvas(w, h):
    """A transparent canvas SCALE times w x h."""
    return Image.new("RGBA", (w * SCALE, h * SCALE), (0, 0, 0, 0))


def down(img):
    """A canvas reduced to its final size, smoothly."""
    return img.resize((img.width // SCALE, img.height // SCALE), Image.LANCZOS)


def font(size, what):
    """DejaVu Sans Bold at size final pixels, for a canvas."""
    return ImageFont.truetype(images.find_font("DejaVuSans-Bold.ttf", what), size * SCALE)


def ball(img, cx, cy, r, rgb):
    """A shaded bubble (all in canvas units) with a rim and a highlight."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    steps = max(8, int(r))
    for i in range(steps, 0, -1):
        t = i / steps
        colour = mix(shade(rgb, 1.25), shade(rgb, 0.55), t)
        rr = r * t
        ox, oy = -r * 0.25 * (1 - t), -r * 0.3 * (1 - t)
        d.ellipse((cx + ox - rr, cy + oy - rr, cx + ox + rr, cy + oy + rr), fill=colour + (255,))
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=shade(rgb, 0.4) + (255,),
              width=max(2, int(r * 0.08)))
    hr = r * 0.28
    hx, hy = cx - r * 0.38, cy - r * 0.42
    d.ellipse((hx - hr, hy - hr * 0.7, hx + hr, hy + hr * 0.7), fill=(255, 255, 255, 190))
    img.alpha_composite(layer)


def pill(img, box, rgb, outline, radius=None):
    """A glossy rounded bar filling box (canvas units) with an outline."""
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
        colour = mix(shade(rgb, 1.3), shade(rgb, 0.7), t)
        gd.line((inner[0], inner[1] + i, inner[2], inner[1] + i), fill=colour + (255,))
    mask = Image.new("L", img.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(inner, max(1, radius - inset), fill=255)
    img.paste(grad, (0, 0), mask)
    gloss = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(gloss).rounded_rectangle(
        (inner[0] + inset * 2, inner[1] + inset, inner[2] - inset * 2, inner[1] + h * 0.42),
        max(1, radius // 2), fill=(255, 255, 255, 70))
    img.alpha_composite(gloss)


def text(img, xy, text, size, fill, outline, what, anchor="mm"):
    """text at xy (canvas units) in font(size), with an outline."""
    d = ImageDraw.Draw(img)
    d.text(xy, text, font=font(size, what), fill=fill + (255,), anchor=anchor,
           stroke_width=max(1, size * SCALE // 12), stroke_fill=outline + (255,))


def arrow(img, cx, cy, size, direction, rgb):
    """A shaded arrow pointing left, right or up, with its shadow."""
    d = ImageDraw.Draw(img)
    s = size
    shapes = {"left": [(cx - s, cy), (cx + s * 0.6, cy - s), (cx + s * 0.6, cy + s)],
              "right": [(cx + s, cy), (cx - s * 0.6, cy - s), (cx - s * 0.6, cy + s)],
              "up": [(cx, cy - s), (cx - s, cy + s * 0.6), (cx + s, cy + s * 0.6)]}
    pts = shapes[direction]
    d.polygon([(x + 3 * SCALE, y + 3 * SCALE) for x, y in pts], fill=(0, 0, 0, 110))
    d.polygon(pts, fill=rgb + (255,), outline=shade(rgb, 0.5) + (255,))


def _quantize(solid, budget):
    """(colours, index of each pixel) of an RGBA picture in at most budget colours. Opaque and
    translucent pixels are quantized apart: a colour the two shared would come out slightly
    translucent, and the game keeps every module holding such a colour in a 16-bit format with
    4 bits a channel, which cuts smooth shades into bands."""
    pixels = list(solid.getdata())
    opaque = [k for k, p in enumerate(pixels) if p[3] >= 250]
    translucent = [k for k, p in enumerate(pixels) if _ALPHA_CUT <= p[3] < 250]
    shades = len({pixels[k] for k in translucent[:200000]})
    room = min(shades, 48, budget // 4) if opaque else budget
    colours, indices = [], [0] * len(pixels)
    for group, count, mode in ((opaque, budget - room, "RGB"), (translucent, room, "RGBA")):
        if not group or count < 1:
            continue
        part = Image.new(mode, (len(group), 1))
        part.putdata([pixels[k][:3] if mode == "RGB" else pixels[k] for k in group])
        quant = part.quantize(colors=count, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        raw = quant.getpalette(rawmode="RGBA") or []
        base = len(colours)
        found = [tuple(raw[i:i + 4]) for i in range(0, len(raw), 4)]
        colours += [c[:3] + (255,) for c in found] if mode == "RGB" else found
        for k, q in zip(group, quant.getdata()):
            indices[k] = base + q
    return colours, indices


class Builder:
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
            colours, indices = _quantize(solid, 255 - len(self.keep))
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


def along(stops, v):
    """The colour (unrounded) at position v of stops, (position 0..1, rgb) pairs in order."""
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if v <= p1:
            t = 0 if p1 == p0 else (v - p0) / (p1 - p0)
            return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))
    return stops[-1][1]


def gradient(b, w, h, stops, x=0, y=0):
    """Frame modules filling the w x h box at (x, y) with a vertical gradient through stops,
    (position 0..1, rgb) pairs in order, as filled rectangles of exact screen levels (no
    picture: a rectangle costs no pixels). Rows of one colour share one rectangle, and each
    (height, colour) one module."""
    if len(stops) < 2 or stops[0][0] != 0 or stops[-1][0] != 1:
        raise ContentError(f"{b.what}: a gradient runs through stops from 0 to 1")
    rows = [_row_colour(along(stops, r / max(1, h - 1))) for r in range(h)]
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


def grey(argb):
    """The dimmed grey of an ARGB colour: the palette of a locked picture."""
    a = argb >> 24 & 0xFF
    r, g, b = argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF
    v = int((r * 30 + g * 59 + b * 11) / 100 * 0.6)
    return (a << 24) | (v << 16) | (v << 8) | v


def face_features(img, cx, cy, r, mood):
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


def head(img, cx, cy, r, body, accent):
    """A face's ball with the character's mark on the top of its head, without the features."""
    ball(img, cx, cy, r, body)
    ball(img, cx + r * 0.45, cy - r * 0.85, r * 0.28, accent)


def face(img, cx, cy, r, body, mood, accent):
    """A character's face: its ball, eyes and mouth for the mood, and the mark on its head."""
    ball(img, cx, cy, r, body)
    face_features(img, cx, cy, r, mood)
    # The character's mark on the top of its head.
    ball(img, cx + r * 0.45, cy - r * 0.85, r * 0.28, accent)
