"""Painted sprites: artwork drawn with Pillow at four times its size, reduced, reduced to one
palette and written as an 8-bit image sprite (ctool/formats/sprite.py), read back and checked.

A source (TOML) lists the sprites by name; a manifest entry picks one with `sprite = "<name>"`:

    [[sprite]]
    name = "banner"            the painter of that name in PAINTERS
    second_palette = "silver"  optional: the colour variant written as palette 1

Painters:
    collectibles  the level collectibles, one 48 x 48 picture per collectible 0..14 (gems, a
             pearl, a coin, a crown, a star, a key, a ring, a golden apple, crystals, an amulet,
             a heart), then frame 15 a closed treasure chest and frame 16 the chest open. Frame
             and animation k belong together: animation k bobs frame k gently, for ever.
             Palettes: 0 grey (the gallery's look of a collectible not yet found), 1 brighter
             (found: the gallery, the found-collectible popup and play), 2 as painted.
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

from ..errors import ContentError
from ..formats import sprite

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


# ---- the collectibles ----

ITEM = 48
LIGHT = (-0.6, -0.8)  # from the top left


def _canvas():
    n = ITEM * SCALE
    return Image.new("RGBA", (n, n), (0, 0, 0, 0))


def _pts(points):
    """Points given on a 0..48 grid, at the painting scale."""
    return [(x * SCALE, y * SCALE) for x, y in points]


def _outline(draw, pts, rgb):
    draw.line(pts + [pts[0]], fill=_shade(rgb, -0.6) + (255,), width=int(1.5 * SCALE), joint="curve")


def _gem(img, points, rgb, table=0.5):
    """A cut stone: the outline as given, a table inside it and facets lit from the top left."""
    draw = ImageDraw.Draw(img)
    pts = _pts(points)
    cx = sum(p[0] for p in pts) / len(pts)
    cy = sum(p[1] for p in pts) / len(pts)
    inner = [(cx + (x - cx) * table, cy + (y - cy) * table) for x, y in pts]
    for i in range(len(pts)):
        a, b = pts[i], pts[(i + 1) % len(pts)]
        ia, ib = inner[i], inner[(i + 1) % len(pts)]
        mx, my = (a[0] + b[0]) / 2 - cx, (a[1] + b[1]) / 2 - cy
        length = math.hypot(mx, my) or 1
        lit = (mx * LIGHT[0] + my * LIGHT[1]) / length
        draw.polygon([a, b, ib, ia], fill=_shade(rgb, 0.45 * lit if lit > 0 else 0.5 * lit) + (255,))
    draw.polygon(inner, fill=_shade(rgb, 0.18) + (255,))
    # The table's glint.
    gx, gy = cx - (cx - inner[0][0]) * 0.2, cy - 0.3 * abs(cy - min(p[1] for p in inner))
    r = 2.2 * SCALE
    draw.ellipse((gx - r, gy - r, gx + r, gy + r), fill=(255, 255, 255, 230))
    _outline(draw, pts, rgb)


def _sphere(img, cx, cy, r, rgb, shine=True):
    """A ball lit from the top left, with a soft rim and a highlight."""
    cx, cy, r = cx * SCALE, cy * SCALE, r * SCALE
    px = img.load()
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            dx, dy = (x - cx) / r, (y - cy) / r
            d = dx * dx + dy * dy
            if d > 1 or not (0 <= x < img.width and 0 <= y < img.height):
                continue
            z = math.sqrt(1 - d)
            lit = max(0.0, -0.55 * dx - 0.65 * dy + 0.52 * z)
            c = _shade(rgb, min(0.7, lit * 0.9 - 0.35) if lit > 0.39 else (lit - 0.39) * 1.2)
            px[x, y] = c + (255,)
    draw = ImageDraw.Draw(img)
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=_shade(rgb, -0.6) + (255,),
                 width=int(1.5 * SCALE))
    if shine:
        hr = r * 0.22
        hx, hy = cx - r * 0.38, cy - r * 0.42
        draw.ellipse((hx - hr, hy - hr * 0.8, hx + hr, hy + hr * 0.8), fill=(255, 255, 255, 220))


def _polygon_ring(n, cx, cy, rx, ry, phase=0.0):
    return [(cx + rx * math.cos(phase + 2 * math.pi * k / n), cy + ry * math.sin(phase + 2 * math.pi * k / n))
            for k in range(n)]


GOLD = (232, 176, 40)


def _ruby(img): _gem(img, _polygon_ring(6, 24, 24, 19, 17, math.pi / 6), (210, 30, 48))
def _sapphire(img): _gem(img, _polygon_ring(8, 24, 24, 19, 19, math.pi / 8), (40, 86, 214), 0.55)
def _emerald(img): _gem(img, [(15, 5), (33, 5), (40, 12), (40, 36), (33, 43), (15, 43), (8, 36), (8, 12)], (24, 170, 84), 0.6)


def _topaz(img):
    pts = [(24, 3)] + [(24 + 17 * math.sin(a), 29 - 15 * math.cos(a))
                       for a in (math.pi * k / 6 for k in range(2, 11))]
    _gem(img, pts, (240, 180, 30), 0.5)


def _amethyst(img):
    pts = [(24 + 20 * math.cos(a), 24 + 11 * math.sin(a) * (1 - 0.3 * abs(math.cos(a))))
           for a in (2 * math.pi * k / 12 for k in range(12))]
    pts = [(x, y) for x, y in pts]
    img2 = _canvas()
    _gem(img2, pts, (150, 60, 200), 0.5)
    img.alpha_composite(img2.rotate(-35, resample=Image.BICUBIC, center=(24 * SCALE, 24 * SCALE)))


def _pearl(img):
    _sphere(img, 24, 25, 16, (236, 226, 236))
    draw = ImageDraw.Draw(img)
    r = 9 * SCALE
    draw.arc((24 * SCALE - r, 25 * SCALE - r, 24 * SCALE + r, 25 * SCALE + r), 200, 260,
             fill=(255, 220, 240, 255), width=SCALE)


def _coin(img):
    draw = ImageDraw.Draw(img)
    c, r = 24 * SCALE, 19 * SCALE
    draw.ellipse((c - r, c - r + 2 * SCALE, c + r, c + r + 2 * SCALE), fill=_shade(GOLD, -0.5) + (255,))
    _sphere(img, 24, 24, 19, GOLD, shine=False)
    draw = ImageDraw.Draw(img)
    ri = 14 * SCALE
    draw.ellipse((c - ri, c - ri, c + ri, c + ri), outline=_shade(GOLD, -0.35) + (255,), width=2 * SCALE)
    _star(draw, c, c, 9 * SCALE, _shade(GOLD, 0.45) + (255,), _shade(GOLD, -0.45) + (255,))


def _crown(img):
    pts = [(6, 38), (6, 16), (15, 26), (24, 9), (33, 26), (42, 16), (42, 38)]
    _gem(img, pts, GOLD, 0.75)
    draw = ImageDraw.Draw(img)
    draw.rectangle((6 * SCALE, 36 * SCALE, 42 * SCALE, 42 * SCALE), fill=_shade(GOLD, -0.2) + (255,),
                   outline=_shade(GOLD, -0.6) + (255,), width=int(1.5 * SCALE))
    for x, y, rgb in ((6, 15, (210, 30, 48)), (24, 8, (40, 86, 214)), (42, 15, (24, 170, 84))):
        _sphere(img, x, y, 3.5, rgb)
    _sphere(img, 24, 30, 4, (210, 30, 48))


def _star_gem(img):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = 21 if k % 2 == 0 else 9
        pts.append((24 + rr * math.cos(a), 26 + rr * math.sin(a)))
    _gem(img, pts, (250, 206, 60), 0.35)


def _key(img):
    draw = ImageDraw.Draw(img)
    s = SCALE
    dark = _shade(GOLD, -0.6) + (255,)
    draw.rectangle((20 * s, 20 * s, 27 * s, 44 * s), fill=GOLD + (255,), outline=dark, width=int(1.5 * s))
    draw.rectangle((27 * s, 34 * s, 34 * s, 38 * s), fill=GOLD + (255,), outline=dark, width=int(1.5 * s))
    draw.rectangle((27 * s, 40 * s, 32 * s, 44 * s), fill=GOLD + (255,), outline=dark, width=int(1.5 * s))
    draw.line((22 * s, 22 * s, 22 * s, 42 * s), fill=_shade(GOLD, 0.5) + (255,), width=s)
    _sphere(img, 23.5, 13, 10, GOLD, shine=True)
    draw = ImageDraw.Draw(img)
    r = 4.5 * s
    draw.ellipse((23.5 * s - r, 13 * s - r, 23.5 * s + r, 13 * s + r), fill=(0, 0, 0, 0), outline=dark,
                 width=int(1.5 * s))


def _ring(img):
    draw = ImageDraw.Draw(img)
    s = SCALE
    for w, rgb in ((7, _shade(GOLD, -0.55)), (5, GOLD), (2, _shade(GOLD, 0.5))):
        draw.ellipse((9 * s, 19 * s, 39 * s, 45 * s), outline=rgb + (255,), width=w * s)
    _gem(img, _polygon_ring(8, 24, 14, 10, 9, math.pi / 8), (200, 235, 255), 0.55)


def _apple(img):
    _sphere(img, 24, 28, 16, GOLD)
    draw = ImageDraw.Draw(img)
    s = SCALE
    draw.line((24 * s, 13 * s, 26 * s, 6 * s), fill=(110, 70, 30, 255), width=2 * s)
    leaf = [(26 * s, 8 * s), (36 * s, 3 * s), (40 * s, 9 * s), (30 * s, 12 * s)]
    draw.polygon(leaf, fill=(60, 160, 60, 255), outline=(20, 80, 30, 255))
    draw.line((27 * s, 9 * s, 38 * s, 7 * s), fill=(140, 210, 120, 255), width=s)


def _crystals(img):
    for cx, top, w, rgb in ((15, 14, 7, (120, 200, 230)), (33, 12, 7, (150, 120, 230)),
                            (24, 4, 9, (110, 230, 210))):
        _gem(img, [(cx, top), (cx + w, top + 8), (cx + w, 40), (cx, 44), (cx - w, 40), (cx - w, top + 8)],
             rgb, 0.45)


def _amulet(img):
    draw = ImageDraw.Draw(img)
    s = SCALE
    draw.arc((8 * s, -6 * s, 40 * s, 24 * s), 20, 160, fill=_shade(GOLD, -0.3) + (255,), width=2 * s)
    _sphere(img, 24, 28, 15, GOLD, shine=False)
    _gem(img, _polygon_ring(8, 24, 28, 9, 9, math.pi / 8), (40, 110, 220), 0.55)


def _heart(img):
    pts = []
    for k in range(24):
        t = 2 * math.pi * k / 24
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((24 + x * 1.15, 24 - y * 1.15))
    _gem(img, pts, (236, 80, 150), 0.5)


def _chest(img, open_):
    draw = ImageDraw.Draw(img)
    s = SCALE
    wood = (150, 86, 40)
    dark = (70, 36, 14, 255)
    body = (5 * s, 22 * s, 43 * s, 44 * s)
    draw.rectangle(body, fill=wood + (255,), outline=dark, width=int(1.5 * s))
    for y in (28, 34, 40):
        draw.line((6 * s, y * s, 42 * s, y * s), fill=_shade(wood, -0.3) + (255,), width=s)
    if open_:
        glow = Image.new("RGBA", img.size, (0, 0, 0, 0))
        ImageDraw.Draw(glow).ellipse((6 * s, 4 * s, 42 * s, 30 * s), fill=(255, 230, 120, 200))
        img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(4 * s)))
        draw = ImageDraw.Draw(img)
        draw.polygon([(5 * s, 22 * s), (10 * s, 6 * s), (38 * s, 6 * s), (43 * s, 22 * s)],
                     fill=_shade(wood, -0.35) + (255,), outline=dark)
        for x in (14, 24, 34):
            _sphere(img, x, 21, 4, GOLD)
    else:
        draw.rounded_rectangle((5 * s, 10 * s, 43 * s, 24 * s), radius=6 * s, fill=_shade(wood, 0.15) + (255,),
                               outline=dark, width=int(1.5 * s))
    draw = ImageDraw.Draw(img)
    for x in (11, 35):
        draw.rectangle(((x - 2) * s, (10 if not open_ else 22) * s, (x + 2) * s, 44 * s),
                       fill=GOLD + (255,), outline=_shade(GOLD, -0.6) + (255,), width=s)
    draw.rectangle((21 * s, 21 * s, 27 * s, 29 * s), fill=GOLD + (255,), outline=_shade(GOLD, -0.6) + (255,),
                   width=s)


COLLECTIBLES = (_ruby, _sapphire, _emerald, _topaz, _amethyst, _pearl, _coin, _crown, _star_gem, _key,
                _ring, _apple, _crystals, _amulet, _heart, lambda img: _chest(img, False),
                lambda img: _chest(img, True))


def paint_collectibles():
    """The pictures of frames 0..16, each RGBA at ITEM x ITEM."""
    out = []
    for painter in COLLECTIBLES:
        img = _canvas()
        painter(img)
        out.append(img.resize((ITEM, ITEM), Image.LANCZOS))
    return out


def _grey(rgb):
    v = int(round(0.3 * rgb[0] + 0.55 * rgb[1] + 0.15 * rgb[2]))
    v = 60 + v * 120 // 255
    return (v, v, v + 8)


def build_collectibles(variant):
    if variant is not None:
        raise ContentError(f"collectibles: no second palette is given, it has three")
    pictures = paint_collectibles()
    atlas = Image.new("RGBA", (ITEM * len(pictures), ITEM))
    for k, p in enumerate(pictures):
        atlas.paste(p, (k * ITEM, 0))
    rgbs, pixels = _indexed(atlas, "collectibles")
    width = atlas.width
    modules = []
    for k in range(len(pictures)):
        rows = [pixels[y * width + k * ITEM: y * width + (k + 1) * ITEM] for y in range(ITEM)]
        modules.append(sprite.Module("image", ITEM, ITEM, pixels=tuple(v for r in rows for v in r)))
    frames = [sprite.Frame([sprite.FrameModule(k, -ITEM // 2, -ITEM // 2)]) for k in range(len(pictures))]
    bob = [0, -1, -2, -3, -2, -1]
    anims = [[sprite.AFrame(k, 2, 0, y) for y in bob] for k in range(len(pictures))]
    palettes = [_argb([_grey(c) for c in rgbs]), _argb([_shade(c, 0.25) for c in rgbs]), _argb(rgbs)]
    return sprite.Sprite(modules, frames, anims, palettes)


PAINTERS["collectibles"] = build_collectibles
