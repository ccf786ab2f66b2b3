"""Painted sprites: artwork drawn with Pillow at four times its size, reduced, reduced to one
palette and written as an 8-bit image sprite (ctool/sprite.py), read back and checked.

A source (TOML) lists the sprites by name; a manifest entry picks one with `sprite = "<name>"`:

    [[sprite]]
    name = "banner"            the painter of that name in PAINTERS
    second_palette = "silver"  optional: the colour variant written as palette 1

Painters:
    banner   the intro banner of a level: a gold plaque with ribbon tails and stars, 400 x 96,
             centred on the actor's position. Animation 0 shows it; animation 1 drops it in from
             above the screen with a small bounce and ends (the intro waits for that end);
             animation 2 lifts it out past the top of the screen.

Pixels whose alpha falls below one half are transparent (index 0, the key colour); the others
are opaque, so every edge inside the artwork keeps its smoothing from the reduction.
"""

import colorsys
import math

from PIL import Image, ImageDraw, ImageFilter

from . import sprite
from .errors import ContentError

SCALE = 4
MAX_COLOURS = 255


def _shade(rgb, t):
    """rgb lightened (t > 0) or darkened (t < 0) by |t| (0..1)."""
    if t >= 0:
        return tuple(int(round(c + (255 - c) * t)) for c in rgb)
    return tuple(int(round(c * (1 + t))) for c in rgb)


def _vertical_gradient(size, stops):
    """An RGBA image of size with a vertical gradient through stops [(y 0..1, rgb), ...]."""
    w, h = size
    img = Image.new("RGBA", size)
    px = img.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for (y0, c0), (y1, c1) in zip(stops, stops[1:]):
            if y0 <= t <= y1:
                u = (t - y0) / max(1e-9, y1 - y0)
                c = tuple(int(round(a + (b - a) * u)) for a, b in zip(c0, c1))
                break
        else:
            c = stops[-1][1]
        for x in range(w):
            px[x, y] = c + (255,)
    return img


def _star(draw, cx, cy, r, fill, outline):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    draw.polygon(pts, fill=fill, outline=outline, width=max(1, int(r / 6)))


def paint_banner():
    """The banner at its final size (RGBA, 400 x 96)."""
    w, h = 400 * SCALE, 96 * SCALE
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    s = SCALE
    gold = (238, 178, 48)
    dark = (140, 82, 18)
    ribbon = (196, 40, 44)
    ribbon_dark = (120, 18, 26)

    # Ribbon tails behind the plaque: a fold, then a notched end on each side.
    draw = ImageDraw.Draw(img)
    for side in (-1, 1):
        cx = w / 2
        inner = cx + side * 150 * s
        outer = cx + side * 198 * s
        fold = [(inner, 30 * s), (inner + side * 24 * s, 40 * s), (inner + side * 24 * s, 78 * s),
                (inner, 70 * s)]
        draw.polygon(fold, fill=ribbon_dark + (255,))
        tail = [(inner + side * 22 * s, 38 * s), (outer, 38 * s), (outer - side * 18 * s, 58 * s),
                (outer, 78 * s), (inner + side * 22 * s, 78 * s)]
        draw.polygon(tail, fill=ribbon + (255,))
        draw.line([(inner + side * 22 * s, 44 * s), (outer - side * 8 * s, 44 * s)],
                  fill=_shade(ribbon, 0.35) + (255,), width=2 * s)
        draw.line([(inner + side * 22 * s, 74 * s), (outer - side * 4 * s, 74 * s)],
                  fill=ribbon_dark + (255,), width=2 * s)

    # The plaque: a dark rim, then a gold face with a bevel and a shine.
    box = (52 * s, 8 * s, w - 52 * s, 88 * s)
    shadow = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).rounded_rectangle((box[0] + 3 * s, box[1] + 5 * s, box[2] + 3 * s,
                                              box[3] + 4 * s), radius=22 * s, fill=(40, 20, 8, 170))
    shadow = shadow.filter(ImageFilter.GaussianBlur(3 * s))
    img = Image.alpha_composite(shadow, img)
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle(box, radius=22 * s, fill=dark + (255,))
    face_box = (box[0] + 4 * s, box[1] + 4 * s, box[2] - 4 * s, box[3] - 4 * s)
    fw, fh = face_box[2] - face_box[0], face_box[3] - face_box[1]
    face = _vertical_gradient((fw, fh), [(0.0, _shade(gold, 0.55)), (0.45, gold),
                                         (0.55, _shade(gold, -0.12)), (1.0, _shade(gold, -0.38))])
    mask = Image.new("L", (fw, fh), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, fw - 1, fh - 1), radius=18 * s, fill=255)
    img.paste(face, (face_box[0], face_box[1]), mask)
    draw = ImageDraw.Draw(img)
    # An inner groove a little inside the face's edge.
    inset = (face_box[0] + 7 * s, face_box[1] + 7 * s, face_box[2] - 7 * s, face_box[3] - 7 * s)
    draw.rounded_rectangle(inset, radius=12 * s, outline=_shade(gold, -0.45) + (255,), width=2 * s)
    draw.rounded_rectangle((inset[0] + 2 * s, inset[1] + 2 * s, inset[2] + 2 * s, inset[3] + 2 * s),
                           radius=12 * s, outline=_shade(gold, 0.6) + (200,), width=1 * s)
    # The shine across the upper half.
    shine = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(shine).ellipse((face_box[0] + 20 * s, face_box[1] - 28 * s, face_box[2] - 20 * s,
                                   face_box[1] + 26 * s), fill=(255, 250, 230, 70))
    img = Image.alpha_composite(img, shine)
    draw = ImageDraw.Draw(img)
    # Stars on the rim's ends and small studs along the groove.
    for side in (-1, 1):
        _star(draw, w / 2 + side * 142 * s, 48 * s, 15 * s, _shade(gold, 0.75) + (255,),
              dark + (255,))
    for k in range(-5, 6):
        x = w / 2 + k * 22 * s
        for y in (inset[1] + 8 * s, inset[3] - 8 * s):
            draw.ellipse((x - 2 * s, y - 2 * s, x + 2 * s, y + 2 * s),
                         fill=_shade(gold, -0.3) + (255,))
            draw.ellipse((x - 1 * s, y - 2 * s, x + 1 * s, y), fill=_shade(gold, 0.7) + (255,))
    return img.resize((400, 96), Image.LANCZOS)


def _silver(rgb):
    """The colour moved to a cool silver-blue of the same lightness."""
    h, light, sat = colorsys.rgb_to_hls(*(c / 255 for c in rgb))
    r, g, b = colorsys.hls_to_rgb(0.6, light, sat * 0.35)
    return tuple(int(round(c * 255)) for c in (r, g, b))


def _indexed(image, what):
    """Palette (ARGB list, index 0 transparent) and index rows of an RGBA image."""
    alpha = image.getchannel("A")
    rgb = image.convert("RGB")
    quant = rgb.quantize(colors=MAX_COLOURS, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = quant.getpalette()[: 3 * MAX_COLOURS]
    colours = [tuple(pal[i:i + 3]) for i in range(0, len(pal), 3)]
    indices = []
    a = alpha.load()
    q = quant.load()
    w, h = image.size
    for y in range(h):
        for x in range(w):
            indices.append(0 if a[x, y] < 128 else q[x, y] + 1)
    used = sorted(set(indices) - {0})
    if not used:
        raise ContentError(f"{what}: the artwork is empty")
    remap = {0: 0}
    for n, v in enumerate(used, start=1):
        remap[v] = n
    rgbs = [colours[v - 1] for v in used]
    # Opaque magenta is the key colour: move any such colour by one step.
    rgbs = [(r, g ^ 1, b) if (r, g, b) == (255, 0, 255) else (r, g, b) for r, g, b in rgbs]
    return rgbs, [remap[v] for v in indices]


def _argb(rgbs):
    return [sprite.TRANSPARENT] + [0xFF000000 | r << 16 | g << 8 | b for r, g, b in rgbs]


def build_banner(variant):
    image = paint_banner()
    what = "banner"
    rgbs, pixels = _indexed(image, what)
    palettes = [_argb(rgbs)]
    if variant == "silver":
        palettes.append(_argb([_silver(c) for c in rgbs]))
    elif variant is not None:
        raise ContentError(f"{what}: unknown second palette {variant!r}")
    w, h = image.size
    module = sprite.Module("image", w, h, pixels=tuple(pixels))
    frame = sprite.Frame([sprite.FrameModule(0, -w // 2, -h // 2)])
    drop_in = [-460, -330, -210, -110, -40, 10, 16, 6, 0]
    lift_out = [0, 8, 0, -40, -120, -240, -380, -520]
    anims = [[sprite.AFrame(0, 1)],
             [sprite.AFrame(0, 1, 0, y) for y in drop_in],
             [sprite.AFrame(0, 1, 0, y) for y in lift_out]]
    return sprite.Sprite([module], [frame], anims, palettes)


PAINTERS = {"banner": build_banner}


def build(defn, name, what):
    """[(data, check)] of the sprite called name in the source."""
    for entry in defn.get("sprite", []):
        if entry.get("name") != name:
            continue
        painter = PAINTERS.get(name)
        if painter is None:
            raise ContentError(f"{what}: no painter for sprite {name!r}")
        built = painter(entry.get("second_palette"))
        data = sprite.encode(built, f"{what} ({name})")

        def check(read, built=built):
            sprite.check_read_back(built, read, f"{what} ({name})")
        return [(data, check)]
    raise ContentError(f"{what}: no sprite named {name!r}")
